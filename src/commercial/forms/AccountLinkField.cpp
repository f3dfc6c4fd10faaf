/*
 * Binds a code edit to a dataset column, with an optional read-only name box, and checks the code
 * against the LookupSet that activate hands it. refresh shows the name of the stored code whenever
 * the field is activated and, if configured, as the text changes. leave, installed as the form's
 * exit handler, refuses unknown or non-posting codes, and verify repeats that check before a save.
 * lookup, reached by Insert or the context menu, writes the code chosen in a dialog. Without a set
 * the field checks nothing and may be read-only.
 */
#include "commercial/forms/AccountLinkField.h"

#include "platform/ui/Guarded.h"
#include "platform/db/Dataset.h"
#include "platform/ui/DbEdit.h"
#include "platform/ui/FieldWidth.h"
#include "platform/ui/Form.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QKeySequence>

namespace kv::commercial {

using kv::ui::GridColumn;

namespace {

std::vector<GridColumn> lookupColumns(LookupSet::Kind kind)
{
    switch (kind) {
    case LookupSet::Kind::Accounts:
        return {{QStringLiteral("CONTA"), QStringLiteral("CONTA Nº"), 20, {}},
                {QStringLiteral("NOME"), QStringLiteral("NOME"), 35, {}},
                {QStringLiteral("TIPO"), QStringLiteral("TIPO"), 1, {}}};
    case LookupSet::Kind::CostCentres:
        return {{QStringLiteral("CODIGO"), QStringLiteral("C.CUSTO"), 8, {}},
                {QStringLiteral("DESIGN"), QStringLiteral("DESIGNAÇÃO"), 40, {}}};
    case LookupSet::Kind::VatCodes:
        return {{QStringLiteral("CODIGO"), QStringLiteral("Cód.Iva"), 10, {}},
                {QStringLiteral("PRCIVA"), QStringLiteral("% IVA"), 10, {}},
                {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição"), 20, {}}};
    }
    // A kind not listed gets no grid columns.
    return {};
}

} // namespace

AccountLinkField::AccountLinkField(kv::ui::Form& form, AccountLinkSpec spec, QWidget* parent)
    : QWidget(parent), m_form(form), m_spec(std::move(spec)), m_edit(new kv::ui::DbEdit(this))
{
    setObjectName(m_spec.editName + QStringLiteral("Link"));
    m_edit->setObjectName(m_spec.editName);
    m_edit->setToolTip(m_spec.hint);
    // The edit's own focus policy is kept so that activate can restore it after turning the field
    // off.
    m_focusPolicy = m_edit->focusPolicy();

    // With labelBelow the name is stacked under the code with 1 pixel of spacing, both aligned
    // left. Otherwise the two sit side by side.
    QBoxLayout* row = m_spec.labelBelow ? static_cast<QBoxLayout*>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    if (m_spec.labelBelow)
        row->setSpacing(1);
    const Qt::Alignment place = m_spec.labelBelow ? Qt::AlignLeft : Qt::Alignment();
    row->addWidget(m_edit, 0, place);
    if (!m_spec.labelName.isEmpty()) {
        // The name: read-only text beside the field, never a stop of the Enter key.
        m_label = new QLineEdit(this);
        m_label->setObjectName(m_spec.labelName);
        m_label->setFocusPolicy(Qt::NoFocus);
        kv::ui::setFieldWidth(m_label, m_spec.labelCharacters);
        kv::ui::setValueBox(m_label);
        row->addWidget(m_label, 0, place);
    }
    row->addStretch(1);

    auto* procurar = new QAction(QStringLiteral("Procurar"), m_edit);
    procurar->setShortcut(QKeySequence(Qt::Key_Insert));
    // The shortcut only fires while this edit has focus, so several link fields on one form do not
    // compete for Insert.
    procurar->setShortcutContext(Qt::WidgetShortcut);
    m_edit->addAction(procurar);
    m_edit->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(procurar, &QAction::triggered, this, [this] { lookup(); });
    // refresh reads the code from the dataset column, not from the typed text.
    connect(m_edit, &QLineEdit::textChanged, this, [this] {
        if (m_spec.refreshOnChange)
            refresh();
    });
}

AccountLinkField::~AccountLinkField() = default;

void AccountLinkField::setField(kv::db::Dataset* dataset, const QString& column)
{
    m_dataset = dataset;
    m_column = column;
    m_edit->setField(dataset, column);
}

void AccountLinkField::activate(LookupSet* set)
{
    m_set = set;
    // A null set turns checking off. The edit becomes read-only and leaves the focus chain unless
    // typedWhileOff is set.
    const bool typed = set || m_spec.typedWhileOff;
    m_edit->setReadOnly(!typed);
    m_edit->setFocusPolicy(typed ? m_focusPolicy : Qt::NoFocus);
    // The handler is cleared in the other cases so that a previous set's check does not linger on
    // the edit.
    if (set && m_spec.exitCheck)
        m_form.setExitHandler(m_edit, [this] { leave(); });
    else
        m_form.setExitHandler(m_edit, {});
    refresh();
}

QString AccountLinkField::storedCode() const
{
    // Without a dataset the typed text is the code. With a dataset that is closed or empty, or
    // with no column, the code is empty.
    if (!m_dataset || m_column.isEmpty() || !m_dataset->isOpen() || m_dataset->isEmpty())
        return m_dataset ? QString() : m_edit->text();
    return m_dataset->value(m_column).toString();
}

QString AccountLinkField::code() const
{
    // truncateTo 3 turns "12345" into "123" before it is checked.
    QString text = m_spec.checksTypedText ? m_edit->text() : storedCode();
    if (m_spec.truncateTo > 0)
        text.truncate(m_spec.truncateTo);
    return text;
}

// Only the two refusing statuses have texts; Empty and Found give an empty string.
QString AccountLinkField::refusal(LinkStatus status) const
{
    switch (status) {
    case LinkStatus::NotFound: return m_spec.notFound;
    case LinkStatus::NotPosting: return m_spec.notPosting;
    case LinkStatus::Empty:
    case LinkStatus::Found: break;
    }
    return {};
}

void AccountLinkField::showName(const QString& code)
{
    if (!m_label)
        return;
    // A code the set does not hold blanks the name.
    const LinkedCode* found = m_set ? m_set->find(code) : nullptr;
    m_label->setText(found ? found->name : QString());
}

// Edit_<Field>Exit: the code stays in the field and in the row whatever the
// outcome; only the focus comes back.
void AccountLinkField::leave()
{
    // A record given up holds no code being left: its name shows as stored.
    if (m_form.givingUp()) {
        refresh();
        return;
    }
    // Clearing first means a refused code leaves no name behind.
    if (m_label)
        m_label->clear();
    if (!m_set)
        return;
    const LinkedCode* found = nullptr;
    // Empty is not refused, so an empty field passes like a found one. m_accepted runs only in
    // those two cases.
    const LinkStatus status = m_set->check(code(), m_spec.postingOnly, &found);
    if (status == LinkStatus::NotFound || status == LinkStatus::NotPosting) {
        m_form.rejectField(refusal(status), m_spec.beep);
        return;
    }
    if (m_label && found)
        m_label->setText(found->name);
    if (m_accepted)
        m_accepted();
}

// Unlike leave, this goes through messages and focusField directly rather than rejectField. The
// code is left in place.
bool AccountLinkField::verify()
{
    if (!m_set || !m_spec.exitCheck)
        return true;
    const LinkStatus status = m_set->check(code(), m_spec.postingOnly);
    if (status != LinkStatus::NotFound && status != LinkStatus::NotPosting)
        return true;
    if (m_label)
        m_label->clear();
    if (m_spec.beep)
        kv::ui::messages().beep();
    kv::ui::messages().error(refusal(status));
    m_form.focusField(m_edit);
    return false;
}

void AccountLinkField::refresh()
{
    if (!m_label)
        return;
    m_label->clear();
    if (!m_set)
        return;
    const QString stored = storedCode();
    // A VAT code of 0 names none.
    if (stored.isEmpty() || (m_set->kind() == LookupSet::Kind::VatCodes && stored.toLongLong() == 0))
        return;
    const LinkedCode* found = nullptr;
    // The posting-only check applies here only when refreshChecksType is also set. Otherwise a
    // non-posting account still shows its name, even though leave refuses it.
    switch (m_set->check(stored, m_spec.refreshChecksType && m_spec.postingOnly, &found)) {
    case LinkStatus::NotFound: m_label->setText(m_spec.labelNotFound); break;
    case LinkStatus::NotPosting: m_label->setText(m_spec.labelNotPosting); break;
    case LinkStatus::Found: m_label->setText(found->name); break;
    case LinkStatus::Empty: break;
    }
}

// MenuPlano<n>Click: the code chosen is written; a lookup left with Cancel
// leaves the field, its column and its label as they were.
bool AccountLinkField::lookup()
{
    if (!m_set)
        return false;
    // The list is placed at the typed text so that the dialog opens near it.
    m_set->position(m_edit->text());
    kv::db::Dataset& list = m_set->list();
    kv::ui::LookupDialog dialog(list, lookupColumns(m_set->kind()), &m_form, m_spec.lookupCaption);
    // Cancel, or an empty list, returns false and changes nothing.
    if (dialog.exec() != QDialog::Accepted || list.isEmpty())
        return false;
    const QVariant chosen = list.value(m_set->codeColumn());
    const bool done = kv::ui::guarded([&] {
        if (m_dataset && !m_column.isEmpty()) {
            // A row in Browse is put into edit first; a row already being inserted or edited is
            // written as it is.
            if (m_dataset->state() == kv::db::DatasetState::Browse)
                m_dataset->edit();
            m_dataset->setValue(m_column, chosen);
        } else {
            m_edit->setText(chosen.toString());
        }
    });
    // The name is shown only after the write has run through.
    if (!done)
        return false;
    showName(chosen.toString());
    return true;
}

} // namespace kv::commercial
