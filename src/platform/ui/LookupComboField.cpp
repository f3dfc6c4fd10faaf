/*
 * Shows a bound dataset column in a read-only line edit and changes it only through a
 * LookupDialog. The FieldLink calls refresh whenever the shown value must be redrawn. execute
 * opens the list and puts its cursor on the row that holds the current value. It then runs the
 * dialog and writes the chosen row's lookup column back through the link. A printable key typed in
 * the edit starts execute with that key as the search text. Nothing happens until setLookup has
 * given a list.
 */
#include "platform/ui/LookupComboField.h"

#include "platform/db/Dataset.h"
#include "platform/db/DbError.h"
#include "platform/ui/ButtonBar.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/FieldLink.h"
#include "platform/ui/FieldText.h"
#include "platform/ui/LookupDialog.h"
#include "platform/ui/MessageService.h"
#include "platform/ui/GlyphButton.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

namespace kv::ui {

LookupComboField::LookupComboField(QWidget* parent)
    : QWidget(parent), m_link(new FieldLink([this] { refresh(); }, this))
{
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit"));
    m_edit->setReadOnly(true);
    // The filter turns typed characters into a lookup, since the read-only edit takes no text
    // itself.
    m_edit->installEventFilter(this);
    m_button = lookupButton(QStringLiteral("Button"), QString(), this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_button);
    // Focus given to the field goes to the edit, which is the control the caption and the key
    // filter watch.
    setFocusProxy(m_edit);
    setFocusPolicy(Qt::StrongFocus);
    connect(m_button, &GlyphButton::clicked, this, [this] { execute(); });
    // The form's caption names the edit the focus reaches, or the field whole.
    m_link->setCaption([this] {
        const QString caption = fieldCaption(m_edit);
        return caption.isEmpty() ? fieldCaption(this) : caption;
    });
}

// The link outlives the field by a moment: it no longer asks the field's caption.
LookupComboField::~LookupComboField() { m_link->setCaption({}); }

void LookupComboField::setField(kv::db::Dataset* dataset, const QString& fieldName)
{
    m_link->setField(dataset, fieldName);
}

void LookupComboField::setLookup(kv::db::Dataset* list, const QString& lookupField, std::vector<GridColumn> columns)
{
    m_list = list;
    m_lookupField = lookupField;
    m_columns = std::move(columns);
    // For example, setLookup(list, "Codigo") with no columns shows one column, Codigo, with an
    // empty title and width 0.
    if (m_columns.empty())
        m_columns.push_back(GridColumn{lookupField, {}, 0, {}});
}

QString LookupComboField::text() const { return m_edit->text(); }

void LookupComboField::refresh()
{
    const kv::db::FieldDef* def = m_link->fieldDef();
    // A field that is not bound, or has no definition, shows an empty text.
    m_edit->setText(def ? fieldText(def->type, m_link->value()) : QString());
    // The start of a long value stays in view while the user is not in the field.
    if (!m_edit->hasFocus())
        m_edit->setCursorPosition(0);
}

bool LookupComboField::execute(const QString& search)
{
    if (!m_list || !isEnabled())
        return false;
    try {
        // The list is opened on demand. A null or invalid current value leaves the list's cursor
        // where it is. A database error is reported and no dialog opens.
        if (!m_list->isOpen())
            m_list->open();
        const QVariant current = m_link->value();
        if (!current.isNull() && current.isValid())
            m_list->locate(m_lookupField, current);
    } catch (const kv::db::DbError& e) {
        messages().fail(e.text());
        return false;
    }
    // This takes the last column whose field equals the lookup field, ignoring case, or 0 when
    // none does. For columns Nome, Codigo and lookup "codigo" the result is 1.
    int searchColumn = 0;
    for (int i = 0; i < static_cast<int>(m_columns.size()); ++i) {
        if (m_columns[static_cast<std::size_t>(i)].field.compare(m_lookupField, Qt::CaseInsensitive) == 0)
            searchColumn = i;
    }
    LookupDialog dialog(*m_list, m_columns, window(), m_caption);
    dialog.setSearchColumn(searchColumn);
    if (!search.isEmpty())
        dialog.setSearchText(search);
    // m_list is checked again because the QPointer turns null if the dataset is destroyed while
    // the dialog runs. An empty list writes nothing.
    if (dialog.exec() != QDialog::Accepted || !m_list || m_list->isEmpty())
        return false;
    QString error;
    // When the write fails, its error text is shown and the edit is not redrawn.
    if (!m_link->write(m_list->value(m_lookupField), &error)) {
        messages().fail(error);
        return false;
    }
    refresh();
    return true;
}

bool LookupComboField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        // Shift is allowed, so capitals count. Ctrl and Alt combinations pass through as
        // shortcuts.
        const bool printable =
            !typed.isEmpty() && typed.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (printable) {
            execute(typed);
            // The key is consumed: it becomes the dialog's search text and never reaches the edit.
            return true;
        }
    }
    // Every other key goes to the read-only edit, so Delete or Backspace cannot clear the value.
    return QWidget::eventFilter(watched, event);
}

} // namespace kv::ui
