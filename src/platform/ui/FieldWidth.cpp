#include "platform/ui/FieldWidth.h"

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace kv::ui {

namespace {

const char* const CharactersProperty = "kvFieldCharacters";
const char* const PixelsProperty = "kvFieldPixels";
const char* const WidestProperty = "kvFieldWidest";

// Long texts show this much and scroll inside their field.
constexpr int LongestField = 50;

// The height of an edit in that font, which a value box beside edits keeps.
int editHeight(const QFont& font)
{
    QLineEdit edit;
    edit.setFont(font);
    return edit.sizeHint().height();
}

} // namespace

int fieldCharacters(const kv::db::FieldDef& def)
{
    using kv::db::FieldType;
    switch (def.type) {
    case FieldType::Int16: return 6;
    case FieldType::Int32: return 11;
    case FieldType::Int64: return 14;
    case FieldType::Float: return 12; // "-1.234.567,89"
    case FieldType::DateTime: return 10; // "31/12/2024"
    case FieldType::Text: return def.size > 0 ? std::clamp(def.size, 2, LongestField) : 30;
    case FieldType::Memo:
    case FieldType::Blob: return LongestField;
    }
    return 10;
}

namespace {

// The edit's width around `textPixels` of text: its own inner margin of 2
// pixels each side, the cursor, its text margins and its frame. Measured as
// the enabled edit: a field keeps its declared width whatever its state.
int widthAround(const QLineEdit* edit, int textPixels)
{
    const QMargins margins = edit->textMargins();
    const int text = textPixels + margins.left() + margins.right() + 4 + 2;
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.state |= QStyle::State_Enabled;
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QSize size =
        edit->style()->sizeFromContents(QStyle::CT_LineEdit, &option, QSize(text, edit->fontMetrics().height()), edit);
    return size.width();
}

} // namespace

int editWidth(const QLineEdit* edit, int characters)
{
    const QFontMetrics metrics = edit->fontMetrics();
    // The widest of the average character and a digit: numbers are all digits.
    int character = std::max(metrics.averageCharWidth(), metrics.horizontalAdvance(QLatin1Char('0')));
    // A field of a few characters holds a code, in capitals ("UND", "S").
    if (characters <= 4) {
        const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        character = std::max(character, (metrics.horizontalAdvance(capitals) + 25) / 26);
    }
    return widthAround(edit, character * std::max(characters, 1));
}

int editWidthFor(const QLineEdit* edit, const QString& text)
{
    const QFontMetrics metrics = edit->fontMetrics();
    // Half a character of room: a text that reaches the frame reads as cut.
    return widthAround(edit, metrics.horizontalAdvance(text) + (metrics.averageCharWidth() + 1) / 2);
}

void setFieldWidth(QLineEdit* edit, int characters)
{
    edit->setProperty(CharactersProperty, characters);
    edit->setProperty(WidestProperty, QVariant());
    edit->setFixedWidth(editWidth(edit, characters));
}

void setFieldWidth(QLineEdit* edit, int characters, const QString& widest)
{
    setFieldWidth(edit, characters);
    if (widest.isEmpty())
        return;
    edit->setProperty(WidestProperty, widest);
    edit->setFixedWidth(declaredFieldWidth(edit));
}

void setFieldPixels(QLineEdit* edit, int pixels)
{
    edit->setProperty(CharactersProperty, QVariant());
    edit->setProperty(WidestProperty, QVariant());
    edit->setProperty(PixelsProperty, pixels);
    edit->setFixedWidth(pixels);
}

int declaredFieldWidth(const QWidget* edit)
{
    const auto* line = qobject_cast<const QLineEdit*>(edit);
    const QVariant characters = edit->property(CharactersProperty);
    if (!line)
        return 0;
    if (!characters.isValid())
        return edit->property(PixelsProperty).toInt();
    const QString widest = edit->property(WidestProperty).toString();
    const int width = editWidth(line, characters.toInt());
    return widest.isEmpty() ? width : std::max(width, editWidthFor(line, widest));
}

void setValueBox(QLabel* label, Qt::Alignment alignment)
{
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setAlignment(alignment);
    label->setMinimumHeight(editHeight(label->font()));
}

namespace {

// The label's sunken panel: a line of the palette's dark above and to the
// left, of its light below and to the right, nothing filled inside.
QString sunkenBoxRule(const QString& selector, const QString& padding = QStringLiteral("0px 1px"),
                      const QString& more = {})
{
    return selector
           + QStringLiteral(" { background: transparent; border: 1px solid palette(dark);"
                            " border-right-color: palette(light); border-bottom-color: palette(light);"
                            " padding: ")
           + padding + QLatin1Char(';') + more + QStringLiteral(" }");
}

} // namespace

void setValueBox(QLineEdit* edit)
{
    edit->setReadOnly(true);
    edit->setStyleSheet(sunkenBoxRule(QStringLiteral("QLineEdit")));
    edit->setMinimumHeight(editHeight(edit->font()));
    // The frame is no longer the style's: a width given before is worked out again.
    const QVariant characters = edit->property(CharactersProperty);
    if (characters.isValid())
        edit->setFixedWidth(editWidth(edit, characters.toInt()));
}

void setValueBoxWhileDisabled(QLineEdit* edit)
{
    // Its text in the colour of the values beside it, not the disabled grey;
    // the box no wider around it than the style's frame, so that the field
    // keeps its width in both states.
    edit->setStyleSheet(sunkenBoxRule(QStringLiteral("QLineEdit:disabled"), QStringLiteral("0px"),
                                      QStringLiteral(" color: palette(text);")));
    edit->setMinimumHeight(editHeight(edit->font()));
}

} // namespace kv::ui
