/*
 * Print dialog for one customisation table's list over every country. The constructor builds two
 * radio pairs, for presentation and orientation, plus a printer checkbox. Activation opens the
 * CUSTARTG rows for the group and table. Preview and print both go through render, which reads the
 * widgets into options and passes them with the open rows to the program's report registry.
 * Because the options are read from the widgets each time, a change shows in the next preview or
 * print without reopening the rows.
 */
#include "customers/coding/forms/CustomisationListDialog.h"

#include "customers/coding/core/CustomisationTables.h"
#include "customers/coding/forms/CustomisationListReport.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/report/DatasetRowSource.h"
#include "shell/print/SessionListFooter.h"
#include "platform/report/PreviewWindow.h"
#include "platform/report/ReportRegistry.h"
#include "platform/report/ReportError.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>

namespace kv::customers {

const QString CustomisationListDialog::kClassName = QStringLiteral("TORCFSPR032CUSTCOD");

CustomisationListDialog::CustomisationListDialog(kv::shell::FormContext& context, QString group, QString table,
                                                 QString title, QWidget* parent)
    : Form(parent, 1), m_context(context), m_group(std::move(group)), m_table(std::move(table)),
      m_title(std::move(title)), m_rows(std::make_unique<kv::db::Dataset>(QStringLiteral("CUSTARTG")))
{
    setObjectName(QStringLiteral("ORCSPR032CUSTCOD"));
    setWindowTitle(QStringLiteral("Listagem Tabela de Customização de Artigos"));
    m_rows->setConnection(context.invoicing());
    // The statement is fixed at construction; activation only binds its group and table
    // parameters.
    m_rows->setSql(CustomisationTables::valuesSql(CustomisationTables::Rows::EveryCountryByCountry));

    auto* grid = new QGridLayout(body());
    // Each pair puts its two buttons in a QButtonGroup owned by its box, so each pair is exclusive
    // on its own. The created buttons come back through the reference arguments, and the caption
    // label and box come back for placing in the grid.
    const auto pair = [this](const QString& caption, QRadioButton*& first, const QString& firstText,
                             QRadioButton*& second, const QString& secondText) {
        auto* box = new QWidget;
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(0, 0, 0, 0);
        first = new QRadioButton(firstText);
        second = new QRadioButton(secondText);
        auto* buttons = new QButtonGroup(box);
        buttons->addButton(first);
        buttons->addButton(second);
        row->addWidget(first);
        row->addWidget(second);
        row->addStretch(1);
        return std::pair{new QLabel(caption), box};
    };
    const auto [presentation, presentationBox] = pair(QStringLiteral("Apresentação : "), RadQualidade,
                                                      QStringLiteral("Qualidade"), RadNormal, QStringLiteral("Normal"));
    RadQualidade->setObjectName(QStringLiteral("RadQualidade"));
    RadNormal->setObjectName(QStringLiteral("RadNormal"));
    // The defaults are Normal presentation, Vertical paper and the printer chosen by dialog.
    RadNormal->setChecked(true);
    const auto [orientation, orientationBox] =
        pair(QStringLiteral("Orientação Papel : "), RadVertical, QStringLiteral("Vertical"), RadHorizontal,
             QStringLiteral("Horizontal"));
    RadVertical->setObjectName(QStringLiteral("RadVertical"));
    RadHorizontal->setObjectName(QStringLiteral("RadHorizontal"));
    RadVertical->setChecked(true);
    CheckImpressora = new QCheckBox(QStringLiteral("Seleccionar a Impressora"));
    CheckImpressora->setObjectName(QStringLiteral("CheckImpressora"));
    CheckImpressora->setChecked(true);
    grid->addWidget(presentation, 0, 0);
    grid->addWidget(presentationBox, 0, 1);
    grid->addWidget(orientation, 1, 0);
    grid->addWidget(orientationBox, 1, 1);
    grid->addWidget(CheckImpressora, 2, 1);

    kv::ui::ButtonBar buttons(*this);
    // Each button is added to the bar, and its click is wired to the given handler.
    const auto button = [&](const QString& caption, const QString& name, auto handler) {
        connect(buttons.add(name, caption), &kv::ui::GlyphButton::clicked, this, handler);
    };
    button(QStringLiteral("&Preview"), QStringLiteral("BotPreview"), [this] { previewList(); });
    button(QStringLiteral("&Imprimir"), QStringLiteral("BotImprimir"), [this] { printList(); });
    button(QStringLiteral("&Terminar"), QStringLiteral("BitTerminar"), [this] { accept(); });
}

CustomisationListDialog::~CustomisationListDialog() = default;

void CustomisationListDialog::setUpOnActivation()
{
    // Group and table are bound at each activation. When the dialog is opened by its class name,
    // both are empty.
    m_rows->setParam(QStringLiteral("WTabGrupo"), m_group);
    m_rows->setParam(QStringLiteral("WTabCod"), m_table);
    // A failed open leaves the rows closed, and render then returns an empty document.
    kv::ui::guarded([&] { m_rows->open(); });
    EnableEvents();
}

void CustomisationListDialog::cleanUpOnClose() { m_rows->close(); }

CustomisationListReport::Options CustomisationListDialog::options() const
{
    // Horizontal maps to Landscape and anything else to Portrait; Qualidade turns on the logo.
    CustomisationListReport::Options options = CustomisationListReport::codingFormList(
        m_title, RadQualidade->isChecked(),
        RadHorizontal->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    // The logo is the session's logo path plus ".Bmp". The list uses it only in the Qualidade
    // presentation.
    options.logo = m_context.state().WPathFotosLogo + QStringLiteral(".Bmp");
    return options;
}

kv::report::Document CustomisationListDialog::render()
{
    // With closed rows there is nothing to list, so render returns an empty document instead of
    // querying the registry.
    if (!m_rows->isOpen())
        return {};
    const CustomisationListReport::Options list = options();
    const kv::report::ListFooter footer = kv::shell::sessionListFooter(m_context);
    kv::report::DatasetRowSource rows(*m_rows);
    // The registry picks the builder by the options' report class, here TORCFPR032CUSTCOD, and
    // gets the footer and rows through the context.
    return kv::report::ReportRegistry::program().render(CustomisationListReport::key(list), list,
                                                        kv::report::ReportContext().withFooter(footer).withRows(rows));
}

void CustomisationListDialog::previewList()
{
    // Preview failures reach the user through the message service.
    kv::report::ReportRegistry::preview(render(), options().title, this,
                                        [](const QString& text) { kv::ui::messages().fail(text); });
}

void CustomisationListDialog::printList()
{
    QPrinter printer(QPrinter::HighResolution);
    // The orientation is put on the printer before the dialog, so the dialog opens with the chosen
    // paper layout.
    printer.setPageOrientation(RadHorizontal->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    // With the checkbox off, the list goes straight to the printer object's current printer
    // without asking.
    if (CheckImpressora->isChecked()) {
        QPrintDialog dialog(&printer, this);
        dialog.setWindowTitle(QStringLiteral("Imprimir"));
        // Cancelling the printer dialog prints nothing.
        if (dialog.exec() != QDialog::Accepted)
            return;
    }
    print(printer);
}

void CustomisationListDialog::print(QPrinter& printer)
{
    try {
        kv::report::PreviewWindow::printDocument(render(), printer);
    } catch (const kv::report::ReportError& error) {
        kv::ui::messages().fail(error.text());
    }
}

} // namespace kv::customers
