/*
 * Builds the fixture for the inks form TORCF002 and two helpers that the costing form tests share.
 * Inks seeds a session with a right, five stock articles and three inks. It opens the form and
 * waits for it, moves the grid into editing, and reads either the current code or the stored
 * TINTAS rows. printList nests two dialog handlers so that the print dialog and then its preview
 * are answered in turn. bandTexts flattens the bands of one kind in a report into their texts.
 */
#include "costing/FormFixtures.h"

#include "platform/report/PreviewWindow.h"

namespace kv::costing::test {

Inks::Inks(Engine engine, const QString& inserir) : session(scenario, engine)
{
    // The second constructor argument becomes the right on "Tintas"; the header defaults it to
    // "S".
    session.grant("Tintas", inserir);
    session.addArticle("TI-CIA01", "Tinta Offset Ciano", "6", 8.95, 9.10);
    session.addArticle("TI-MAG01", "Tinta Offset Magenta", "6", 9.40, 9.40);
    session.addArticle("TI-OUR01", "Tinta Metalizada Ouro", "11", 32.0, 30.0);
    session.addArticle("TI-PRE01", "Tinta Offset Preto", "8", 0.0, 6.85);
    session.addArticle("SV-001", "Serviço de Mistura", "3", 0.0, 0.0);
    session.addInk(10, "TI-CIA01", "Ciano Processo", 1.2, 8.95);
    session.addInk(20, "TI-MAG01", "Magenta Processo", 1.2, 9.40);
    session.addInk(40, "TI-PRE01", "Preto Processo", 1.1, 6.85);
}

kv::test::FormDriver Inks::open()
{
    kv::test::FormDriver form = scenario.open("TORCF002");
    // Waiting before handing the driver back means callers always get a form that has finished
    // opening.
    scenario.wait();
    return form;
}

void Inks::editRow(kv::test::FormDriver& form, int row)
{
    form.clickRow("DBGrid1", row);
    form.focus("Edit_Artigo");
    scenario.wait();
}

QString Inks::currentCode(kv::test::FormDriver& form) const
{
    // The code is read from column 0 of whatever row the grid currently sits on.
    return form.gridCell("DBGrid1", form.gridCurrentRow("DBGrid1"), 0);
}

kv::db::QueryResult Inks::stored(const QString& columns)
{
    // The columns are spliced into the SQL text. Ordering by CODIGO keeps row i on the same ink in
    // every query, here 10, 20 and then 40.
    return session.application()->query(QStringLiteral("SELECT %1 FROM TINTAS ORDER BY CODIGO").arg(columns));
}

QStringList bandTexts(const kv::report::Document& document, kv::report::BandKind kind)
{
    QStringList texts;
    for (const auto& page : document.pages)
        for (const auto& band : page.bands)
            if (band.kind == kind)
                for (const auto& item : band.items)
                    if (!item.text.isEmpty())
                        texts << item.text;
    return texts;
}

kv::report::Document printList(kv::test::Scenario& scenario, kv::test::FormDriver& form, bool alphabetic,
                               const std::function<void(kv::test::FormDriver&)>& inDialog,
                               const std::function<void(kv::test::FormDriver&)>& inPreview)
{
    kv::report::Document document;
    // The outer handler answers the print dialog that BotPrint opens; `inDialog` runs first, so it
    // sees the dialog before the alphabetic order is chosen.
    scenario.onDialog([&](kv::test::FormDriver& dialog) {
        if (inDialog)
            inDialog(dialog);
        if (alphabetic)
            dialog.click("RadAlfabetica");
        // This handler is registered only from inside the dialog handler. It is therefore armed
        // for the window that BitPrint opens next, not for the print dialog itself.
        scenario.onDialog([&](kv::test::FormDriver& preview) {
            // The report is copied into the outer `document` before the preview is closed. The
            // cast takes the preview's window to be a PreviewWindow.
            document = qobject_cast<kv::report::PreviewWindow*>(preview.window())->document();
            if (inPreview)
                inPreview(preview);
            preview.close();
        });
        dialog.click("BitPrint");
        dialog.click("BitTerminar");
    });
    form.click("BotPrint");
    // Waiting lets both handlers run, so `document` holds the preview's report; if no preview ever
    // opened, it comes back default-constructed.
    scenario.wait();
    return document;
}

} // namespace kv::costing::test
