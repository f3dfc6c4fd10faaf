/*
 * Serves the article field of a costing table form. The article lists, built over the invoicing
 * connection, open and close with the form. Insert and Ctrl+Insert run a numeric or an alphabetic
 * lookup whose chosen code is written into the row. Leaving the field checks the typed code
 * against the lists and, only on a new row outside a save's check, copies the spec's columns from
 * the located article. articleLink wraps a spec in a factory, so each opening of a form gets its
 * own ArticleLink.
 */
#include "costing/forms/ArticleLink.h"

#include "platform/ui/Guarded.h"
#include "platform/ui/FieldLookup.h"
#include "shell/tableforms/DescribedTableForm.h"

#include "platform/db/DbError.h"

#include <QKeySequence>
#include <QLineEdit>

namespace kv::costing {

using kv::db::DbError;
using kv::ui::GridColumn;

namespace {

const QString CodeColumn = QStringLiteral("CODIGO");

} // namespace

// The lists are built here but opened only in opened(). m_form is held by reference, so the form
// must outlive this behaviour.
ArticleLink::ArticleLink(DescribedTableForm& form, ArticleLinkSpec spec)
    : m_form(form), m_spec(std::move(spec)),
      m_lists(std::make_unique<ArticleLists>(form.context().invoicing(), m_spec.lists))
{
}

kv::tableforms::Behaviour articleLink(ArticleLinkSpec spec)
{
    // The spec is captured by value and copied into every ArticleLink the factory makes.
    return [spec = std::move(spec)](DescribedTableForm& form) -> std::unique_ptr<kv::tableforms::TableBehaviour> {
        return std::make_unique<ArticleLink>(form, spec);
    };
}

ArticleLink::~ArticleLink() = default;

bool ArticleLink::attach(const kv::tableforms::FieldDescription& spec, QWidget* field)
{
    // False tells the caller that this behaviour took no part in the field.
    if (spec.name != m_spec.field)
        return false;
    m_form.showHint(field, kv::ui::numericAlphabeticHint());
    kv::ui::addFieldAction(field, QStringLiteral("Procura Numérica"), QKeySequence(Qt::Key_Insert),
                           [this] { lookup(false); });
    kv::ui::addFieldAction(field, QStringLiteral("Procura Alfabética"),
                           QKeySequence(Qt::ControlModifier | Qt::Key_Insert), [this] { lookup(true); });
    return true;
}

void ArticleLink::opened() { m_lists->open(); }

void ArticleLink::closed() { m_lists->close(); }

bool ArticleLink::fieldPassed(const kv::tableforms::FieldDescription& spec, QWidget* field)
{
    // Every field other than the article one passes unchecked.
    if (spec.name != m_spec.field)
        return true;
    auto* edit = qobject_cast<QLineEdit*>(field);
    // A widget that is not a QLineEdit is checked as an empty text.
    const QString typed = edit ? edit->text() : QString();
    if (!m_lists->locate(typed)) {
        m_form.refuse(unknownArticleMessage(typed));
        return false;
    }
    // A save's check leaves what the user typed after the article as typed.
    if (!m_form.inserting() || m_form.checkingBeforeSave())
        return true;
    // A new row takes the article's designation and cost, once.
    try {
        // A DbError stops the copy part way: columns already set keep their values, and the exit
        // is refused with the error's text.
        for (const auto& [column, value] : m_lists->copiedValues(m_spec.copied))
            m_form.table().setValue(column, value);
    } catch (const DbError& error) {
        m_form.refuse(error.text());
        return false;
    }
    return true;
}

void ArticleLink::lookup(bool alphabetic)
{
    // The same dataset is shown in the lookup and read after OK.
    kv::db::Dataset& list = alphabetic ? m_lists->alphabetic() : m_lists->numeric();
    kv::db::Dataset& table = m_form.table();
    // With the form not open, the keys do nothing.
    if (!list.isOpen() || !table.isOpen())
        return;
    // The alphabetic lookup puts the designation first. The numeric one adds the article type.
    const std::vector<GridColumn> columns =
        alphabetic ? std::vector<GridColumn>{{QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40, {}},
                                             {CodeColumn, QStringLiteral("Artigo Nº"), 16, {}}}
                   : std::vector<GridColumn>{{CodeColumn, QStringLiteral("Artigo Nº"), 16, {}},
                                             {QStringLiteral("DESIGNACAO"), QStringLiteral("Designação"), 40, {}},
                                             {QStringLiteral("TIPOARTIGO"), QStringLiteral("Tipo artigo"), 2, {}}};
    // Cancel, or an empty list, leaves the row as it was.
    if (!kv::ui::runLookup(list, columns, &m_form) || list.isEmpty())
        return;
    kv::ui::guarded([&] {
        if (table.state() == kv::db::DatasetState::Browse)
            table.edit();
        // A browsed row is put into edit first. The code goes into the column the member's
        // description binds to the spec's field.
        table.setValue(m_form.member().field(m_spec.field)->column, list.value(CodeColumn));
    });
}

} // namespace kv::costing
