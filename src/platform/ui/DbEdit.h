#pragma once

#include "platform/ui/BoundControl.h"
#include "platform/ui/FieldValidator.h"

#include <QLineEdit>

#include <functional>

namespace kv::db {
class Dataset;
}

namespace kv::ui {

class FieldLink;

// An edit bound to a field of a dataset: shows the current row's value and
// writes what is typed into it (putting the row into edit). Text columns
// limit the length to the column size; numbers and dates accept only their
// characters, and a text that is still not a value keeps the focus in the
// edit with the reason when the user leaves it.
class DbEdit : public QLineEdit, public BoundControl {
    Q_OBJECT
public:
    using CharCase = kv::ui::CharCase;

    explicit DbEdit(QWidget* parent = nullptr);
    ~DbEdit() override;

    void setField(kv::db::Dataset* dataset, const QString& fieldName);
    kv::db::Dataset* dataset() const;
    QString fieldName() const;

    void setCharCase(CharCase charCase);
    // Shows every typed character as `echo` ("#" for passwords); a null
    // character shows the text.
    void setPasswordChar(QChar echo);
    // The field's width in characters; without one, the column's kind and
    // size give it once the dataset is open.
    void setDisplayWidth(int characters);
    // A number field's display format (kv::text::formatted, "#,##0.00"): the
    // value is shown in it; typed text is read as any typed number.
    void setDisplayFormat(const QString& format);

    // The characters an edit without a field takes (the column it stands
    // for); one bound to a text column takes the column's size.
    void setCharacterLimit(int characters);
    // What a refusal of the field names where its caption label says too
    // little ("( % )" over a column of percentages): the caption the user
    // reads for it, asked each time as it may follow other fields.
    void setCaption(std::function<QString()> caption);

    bool commitPending(QString* error) override;

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    void refresh();
    void typed(const QString& text);
    void applyFieldKind();

    FieldLink* m_link;
    std::function<QString()> m_caption;
    CharCase m_charCase = CharCase::Normal;
    int m_displayWidth = 0;
    int m_characterLimit = 0;
    QString m_displayFormat;
    QString m_pendingError;
    // The value shown before the typing began: what the row goes back to
    // while the text typed is not a value.
    QVariant m_shownValue;
    bool m_refreshing = false;
};

} // namespace kv::ui
