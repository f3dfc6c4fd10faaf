/*
 * Edits one article's designation and four prices per country in a grid over a cached ARTIGOSPAIS
 * dataset, written back by the ARTIGO and PAIS key. Activation binds the article and opens the
 * rows. An event filter writes the current row before a key or a click would move off it, and done
 * writes once more at close. A refused write keeps the form open unless the user agrees to drop
 * the changes. save is the single write path shared by the button, the filter and the close.
 */
#include "customers/coding/forms/ArticleCountriesForm.h"

#include "shell/ShellDataModules.h"

#include "customers/coding/core/ArticleCountries.h"
#include "platform/ui/GridColumn.h"
#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/text/NumberText.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/GlyphButton.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/UpdateErrorDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kv::customers {

using kv::ui::gridColumn;
using kv::ui::notNegative;

// The registry and runArticleCountries both open this form under this name.
const QString ArticleCountriesForm::kClassName = QStringLiteral("TORCF032PAIS");

namespace {

QString priceText(const QVariant& value)
{
    // A null price shows as an empty cell, not as zero.
    return value.isNull() ? QString() : kv::text::formatted(value.toDouble(), QStringLiteral("#,###,###,###.####"));
}

} // namespace

ArticleCountriesForm::ArticleCountriesForm(kv::shell::FormContext& context, QString article, QWidget* parent)
    : Form(parent, 1), m_context(context), m_article(std::move(article)),
      m_rows(std::make_unique<kv::db::Dataset>(QStringLiteral("ARTIGOSPAIS")))
{
    setObjectName(QStringLiteral("ORCF032PAIS"));
    setWindowTitle(QStringLiteral("Designação e Preços por País"));
    m_rows->setConnection(context.invoicing());
    m_rows->setSql(ArticleCountries::rowsSql());
    // In cached mode the edits stay pending until writeTyped sends them through the update
    // statements below. Those statements cover seven columns and are keyed on ARTIGO and PAIS.
    m_rows->setMode(kv::db::DatasetMode::Cached);
    m_rows->setUpdateStatements(kv::db::UpdateStatements::forTable(
        QStringLiteral("ARTIGOSPAIS"),
        {QStringLiteral("ARTIGO"), QStringLiteral("PAIS"), QStringLiteral("DESIGNACAO"), QStringLiteral("PRECO1"),
         QStringLiteral("PRECO2"), QStringLiteral("PRECO3"), QStringLiteral("PRECO4")},
        {QStringLiteral("ARTIGO"), QStringLiteral("PAIS")}));
    kv::shell::ShellDataModules::takeColumnDigits(*m_rows, kv::shell::CompanyDatabase::Invoicing,
                                                  QStringLiteral("ARTIGOSPAIS"));
    m_updateError = new kv::ui::UpdateErrorDialog(this);
    // Writes the database refuses are handed to this dialog, which the form owns.
    m_rows->setErrorHandler(m_updateError->handler());

    auto* layout = new QVBoxLayout(body());
    auto* heading = new QLabel(QStringLiteral("Designação e Preços por País"));
    heading->setObjectName(QStringLiteral("Label_Titulo"));
    layout->addWidget(heading);
    DbgridPais = new kv::ui::DbGrid;
    DbgridPais->setObjectName(QStringLiteral("DbgridPais"));
    DbgridPais->setToolTip(QStringLiteral("Tecla <Insert> para sair"));
    DbgridPais->setDataset(m_rows.get(), {gridColumn(QStringLiteral("PAIS"), QStringLiteral("País"), 23),
                                          gridColumn(QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 47),
                                          notNegative(gridColumn("PRECO1", "Preço I", 11, priceText)),
                                          notNegative(gridColumn("PRECO2", "Preco II", 11, priceText)),
                                          notNegative(gridColumn("PRECO3", "Preço III", 11, priceText)),
                                          notNegative(gridColumn("PRECO4", "Preço IV", 11, priceText))});
    // The country is the row's key: never typed into.
    DbgridPais->setEditableFields({QStringLiteral("DESIGNACAO"), QStringLiteral("PRECO1"), QStringLiteral("PRECO2"),
                                   QStringLiteral("PRECO3"), QStringLiteral("PRECO4")});
    DbgridPais->setTabKeyNavigation(true);
    // The grid is filtered for keys and its viewport for mouse presses, because clicks on lines
    // arrive at the viewport. leavesRow tells the two apart by `watched`.
    DbgridPais->installEventFilter(this);
    DbgridPais->viewport()->installEventFilter(this);
    layout->addWidget(DbgridPais);

    auto* save = kv::ui::ButtonBar(*this).add(QStringLiteral("BotGravar"), QStringLiteral("&Gravar"),
                                              QStringLiteral("Terminar"));
    connect(save, &kv::ui::GlyphButton::clicked, this, [this] {
        if (this->save())
            accept();
    });
}

ArticleCountriesForm::~ArticleCountriesForm() = default;

void ArticleCountriesForm::setUpOnActivation()
{
    setMakerTag(m_context.state().WMarca);
    // The parameter is set again at every activation, before the open, so the rows always belong
    // to m_article.
    m_rows->setParam(QStringLiteral("WMoeArtigo"), m_article);
    // If the open fails, the dataset stays closed; save then reports success and giveUpChanges
    // does nothing.
    kv::ui::guarded([&] { m_rows->open(); });
    EnableEvents();
    focusField(DbgridPais);
}

bool ArticleCountriesForm::save()
{
    // With nothing open there is nothing to write, so this counts as saved and a close can go
    // ahead.
    if (!m_rows->isOpen())
        return true;
    // A cell being typed into counts as typed; a text the row refuses was said by the grid.
    if (!DbgridPais->commitEdit())
        return false;
    return kv::ui::writeTyped(*m_rows);
}

void ArticleCountriesForm::giveUpChanges()
{
    // The in-cell text is discarded before the open check, so it is dropped even when the rows are
    // closed.
    DbgridPais->discardEdit();
    if (!m_rows->isOpen())
        return;
    // cancel drops the current row's edit, and cancelUpdates drops the cached changes not yet
    // written.
    m_rows->cancel();
    kv::ui::guarded([&] { m_rows->cancelUpdates(); });
}

bool ArticleCountriesForm::leavesRow(QObject* watched, QEvent* event) const
{
    // With no rows there is no row to leave, so nothing is written.
    if (!m_rows->isOpen() || m_rows->isEmpty())
        return false;
    if (watched == DbgridPais && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Only these keys count as leaving a row; Enter, Home and End do not trigger a write.
        return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Tab || key == Qt::Key_Backtab
               || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
    }
    if (watched == DbgridPais->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        // indexAt gives -1 for a click below the last line. For example, with row 2 current, a
        // click on row 5 leaves the row, while a click on row 2 or on empty space does not.
        const int row = DbgridPais->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).row();
        return row >= 0 && row != m_rows->currentRow();
    }
    return false;
}

// Before the cursor leaves a row, what was typed in it is written; refused,
// the cursor stays on the row.
bool ArticleCountriesForm::eventFilter(QObject* watched, QEvent* event)
{
    // A row lacking its article or its country is not written. A refused save returns true, which
    // swallows the event so the cursor stays on the row.
    if (leavesRow(watched, event) && !m_rows->value(QStringLiteral("ARTIGO")).toString().isEmpty()
        && !m_rows->value(QStringLiteral("PAIS")).toString().isEmpty() && !save())
        return true;
    return Form::eventFilter(watched, event);
}

void ArticleCountriesForm::done(int result)
{
    // A form that is not visible closes without writing. If the user declines to drop unsaved
    // changes, the return keeps the form open; if they agree, the changes are discarded and the
    // form closes.
    if (isVisible() && !save()) {
        if (!kv::ui::messages().closeUnsaved())
            return;
        giveUpChanges();
    }
    Form::done(result);
}

// Closing the rows here lets the next activation open them fresh for its own parameter.
void ArticleCountriesForm::cleanUpOnClose() { m_rows->close(); }

} // namespace kv::customers
