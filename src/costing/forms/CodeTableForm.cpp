/*
 * A modal table form for one costing code table, shaped by a member description. The constructor
 * builds the layout and the key entry, plus an ArticleLink where the member links stock articles.
 * Each activation sets the buttons from the rights, runs beforeOpen and reopens the table in the
 * member's order together with the article lists. Closing shuts them without applying anything.
 * The buttons lead to the key entry, to the member's deleteRow or the base deletion, and to the
 * print dialog, after which the table is read again with the member's statement. Each field's exit
 * goes through the article check and then the member's onExit.
 */
#include "costing/forms/CodeTableForm.h"

#include "costing/forms/CostingRights.h"

#include "costing/forms/ArticleLink.h"
#include "costing/forms/CodeKeyEntry.h"
#include "costing/forms/CodeTableLayout.h"
#include "platform/ui/FieldLookup.h"
#include "costing/forms/ListPrintDialog.h"
#include "platform/ui/TableButtons.h"

#include "platform/db/DbError.h"
#include "platform/ui/DbGrid.h"
#include "platform/ui/DbNavigator.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"

#include <QLineEdit>
#include <QTimer>

namespace kv::costing {

using kv::db::DbError;

// The base form gets the environment's dataset named by the member, and the environment's
// remembered keys.
CodeTableForm::CodeTableForm(const CodeTableDescription& member, kv::shell::FormContext& environment, QWidget* parent)
    : kv::ui::TableForm(environment.dataset(member.dataset), kv::ui::TableKey{member.keyColumn, {}},
                        environment.rememberedKeys(), parent),
      m_member(member), m_environment(environment)
{
    setObjectName(m_member.formClass);
    setWindowTitle(m_member.caption);
    setModal(true);
    // m_article stays null without an article link, and every use below checks it.
    if (m_member.article)
        m_article = std::make_unique<ArticleLink>(*this, *m_member.article);
    // Must run after m_article is set, because the layout receives it.
    buildLayout();
}

CodeTableForm::~CodeTableForm() = default;

// The code a form returns to is the session's: a new login starts afresh.
ArticleLists* CodeTableForm::articles() const { return m_article ? &m_article->lists() : nullptr; }

// ------------------------------------------------------------------ layout

void CodeTableForm::buildLayout()
{
    m_layout = std::make_unique<CodeTableLayout>(*this, m_article.get());
    m_key = std::make_unique<CodeKeyEntry>(*this, m_layout->Edit_Codigo);
    Edit_Codigo = m_layout->Edit_Codigo;
    m_fields = m_layout->fields;
    std::vector<kv::ui::TableField> checked;
    // m_checked and the list handed to setControls are filled in the same order and skip read-only
    // fields. So the index that fieldEntered and fieldPassed receive picks the same field in both.
    for (const auto& [spec, widget] : m_fields) {
        if (spec->readOnly)
            continue;
        m_checked.emplace_back(spec, widget);
        checked.push_back({widget, &spec->rule, spec->helpPanel});
    }
    setControls(Edit_Codigo, m_layout->DBGrid1, *m_layout->buttons, std::move(checked));
    attachHandlers();
}

void CodeTableForm::showMakerTag() { setStatusText(m_member.makerTagPanel, m_environment.state().WMarca); }

// Every control's exit clears panel 0 of its key hints; where the maker tag
// stands there, it is put back.
void CodeTableForm::controlLeft()
{
    if (m_member.makerTagPanel == 0)
        showMakerTag();
}

QWidget* CodeTableForm::firstField() const
{
    if (!m_member.firstField.isEmpty())
        return control(m_member.firstField);
    // With every field read-only, editing starts in the grid.
    return m_checked.empty() ? static_cast<QWidget*>(grid()) : m_checked.front().second;
}

// ------------------------------------------------------------------ open / close

void CodeTableForm::setUpOnActivation()
{
    if (m_member.makerTagOnOpen)
        showMakerTag();
    const kv::shell::FormRights rights =
        costingRights(m_environment, kv::shell::RightsVariant::R1, m_member.rightsProgram);
    BotInserir->setVisible(rights.showInserir);
    BotCancelar->setVisible(rights.showCancelar);
    BotDelete->setVisible(rights.showDelete);
    BotPrint->setVisible(rights.showPrint);
    // Both marks start cleared on each activation.
    m_insertMark = false;
    m_cancelMark = false;

    // A refusal from beforeOpen rejects the dialog through a zero-delay timer, after the
    // activation has returned.
    if (m_member.beforeOpen && !m_member.beforeOpen(*this)) {
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    try {
        table().close();
        // The statement is set again on every activation.
        table().setSql(tableStatement(m_member.table, m_member.order));
        table().open();
        // Unbound fields are sized only after the table is open.
        m_layout->sizeUnboundFields(table());
        if (m_article)
            m_article->lists().open();
    } catch (const DbError& error) {
        showError(error);
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // Events are enabled only after a successful open.
    EnableEvents();
    showCurrentKey();
    focusField(grid());
}

void CodeTableForm::cleanUpOnClose()
{
    // Nothing is applied: a row still being edited goes with the cache.
    table().close();
    // The table is closed before the member's closed hook runs.
    if (m_article)
        m_article->lists().close();
    if (m_member.closed)
        m_member.closed(*this);
}

// ------------------------------------------------------------------ grid

void CodeTableForm::rowShown()
{
    if (m_member.rowShown)
        m_member.rowShown(*this);
}

// Without a beforeSave hook, the apply goes ahead.
bool CodeTableForm::beforeApply() { return !m_member.beforeSave || m_member.beforeSave(*this); }

// Nothing to edit: an empty table is filled through Inserir.
void CodeTableForm::leftEmptyTable()
{
    // Where Inserir is hidden by the rights, an empty table just sends the focus to the grid.
    if (BotInserir->isVisible())
        insertRecord();
    else
        focusField(grid());
}

// ------------------------------------------------------------------ buttons

void CodeTableForm::insertRecord()
{
    // Only unbound line edits are cleared here.
    for (const auto& [spec, widget] : m_fields)
        if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && !spec->bound)
            edit->clear();
    if (m_member.insertStarted)
        m_member.insertStarted(*this);
    // m_insertMark is set before the key is offered.
    m_insertMark = true;
    m_key->offer();
}

void CodeTableForm::checkKey() { m_key->check(); }

void CodeTableForm::deleteCurrent()
{
    if (!m_member.deleteRow) {
        kv::ui::TableForm::deleteCurrent();
        return;
    }
    // The member deletes the row with what hangs on it, in its own transaction.
    try {
        m_member.deleteRow(*this);
        // The table is reopened so that the grid no longer shows the deleted row.
        table().close();
        table().open();
    } catch (const DbError& error) {
        showError(error);
    }
}

void CodeTableForm::printReport()
{
    if (!m_member.print)
        return;
    showMakerTag();
    {
        kv::report::ReportContext handOver;
        if (m_member.print->handOver)
            m_member.print->handOver(*this, handOver);
        // The dialog lives in its own scope, so it is destroyed before the table is reopened.
        ListPrintDialog dialog(m_member, m_environment, handOver, this);
        dialog.setStatusText(0, m_environment.state().WMarca);
        dialog.exec();
    }
    try {
        table().close();
        // The table is read again with the member's statement and order.
        table().setSql(tableStatement(m_member.table, m_member.order));
        table().open();
    } catch (const DbError& error) {
        showError(error);
    }
}

// ------------------------------------------------------------------ fields

void CodeTableForm::fieldEntered(std::size_t index)
{
    if (const FieldSpec* spec = m_checked[index].first; spec->onEnter)
        spec->onEnter(*this);
}

bool CodeTableForm::fieldPassed(std::size_t index)
{
    const auto& [spec, widget] = m_checked[index];
    // The article check runs first, and a refusal there keeps the member's onExit from running.
    if (m_article && m_article->isField(spec->name) && !m_article->left(widget))
        return false;
    if (spec->onExit)
        return spec->onExit(*this);
    return true;
}

} // namespace kv::costing
