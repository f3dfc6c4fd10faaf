#include "platform/ui/NumberEdit.h"

#include "platform/text/NumberText.h"
#include "platform/ui/CharacterLimit.h"
#include "platform/ui/FieldCaption.h"
#include "platform/ui/Form.h"
#include "platform/ui/MessageService.h"

#include <QLineEdit>
#include <QValidator>

namespace kv::ui {

namespace {

const QString CheckName = QStringLiteral("kv_figureCheck");

// QLineEdit's own "no limit".
constexpr int Unlimited = 32767;

class FigureCheck : public QObject {
public:
    FigureCheck(QLineEdit& edit, bool wholeNumber) : QObject(&edit), m_edit(edit), m_wholeNumber(wholeNumber)
    {
        setObjectName(CheckName);
    }

    void setRule(bool wholeNumber, std::optional<std::pair<qint64, qint64>> range, std::function<QString()> caption)
    {
        m_wholeNumber = wholeNumber;
        m_range = range;
        m_caption = std::move(caption);
    }

    QString refusal(bool typedOnly) const
    {
        const QString text = m_edit.text();
        if (text.trimmed().isEmpty())
            return {};
        // A range the field declares is no rule of the form's own: it is
        // checked before anything reads the figure.
        if (typedOnly && writtenAsANumber(text) && !m_range)
            return {};
        const QString caption = m_caption ? m_caption() : fieldCaption(&m_edit);
        if (!m_wholeNumber)
            return kv::text::parseNumber(text) ? QString() : kv::text::notANumberMessage(text, caption);
        const auto value = kv::text::parseInteger(text);
        if (!value)
            return kv::text::notAnIntegerMessage(text, caption);
        if (m_range && (*value < m_range->first || *value > m_range->second))
            return kv::text::outOfRangeMessage(text, caption, m_range->first, m_range->second);
        return {};
    }

private:
    // Only what a number is written with (digits, sign, blanks and, for a
    // figure with decimals, "." and ","), or a number however written.
    bool writtenAsANumber(const QString& text) const
    {
        for (const QChar ch : text)
            if (!ch.isDigit() && !ch.isSpace() && ch != QLatin1Char('-') && ch != QLatin1Char('+')
                && (m_wholeNumber || (ch != QLatin1Char('.') && ch != QLatin1Char(','))))
                return m_wholeNumber ? kv::text::parseInteger(text).has_value()
                                     : kv::text::parseNumber(text).has_value();
        return true;
    }

    QLineEdit& m_edit;
    bool m_wholeNumber;
    std::optional<std::pair<qint64, qint64>> m_range;
    std::function<QString()> m_caption;
};

FigureCheck* checkOf(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    return dynamic_cast<FigureCheck*>(widget->findChild<QObject*>(CheckName, Qt::FindDirectChildrenOnly));
}

void makeFigure(QLineEdit& edit, bool wholeNumber, std::optional<std::pair<qint64, qint64>> range,
                std::function<QString()> caption)
{
    FigureCheck* check = checkOf(&edit);
    if (!check) {
        // The characters a number is typed with were all the edit took: a
        // letter went unheard and "12a" read as 12. Any character but a
        // control one is kept now, for the check on leaving to refuse.
        const int characters = edit.maxLength() < Unlimited
                                   ? edit.maxLength()
                                   : (wholeNumber ? kv::text::MaxIntegerTextLength : kv::text::MaxNumberTextLength);
        delete const_cast<QValidator*>(edit.validator());
        edit.setValidator(nullptr);
        limitCharacters(&edit, characters);
        check = new FigureCheck(edit, wholeNumber);
    }
    check->setRule(wholeNumber, range, std::move(caption));
}

} // namespace

void acceptNumbersOnly(QLineEdit& edit, bool wholeNumber, std::function<QString()> caption)
{
    makeFigure(edit, wholeNumber, std::nullopt, std::move(caption));
}

void acceptWholeNumbers(QLineEdit& edit, qint64 low, qint64 high) { makeFigure(edit, true, std::pair{low, high}, {}); }

bool isFigureField(const QWidget* widget) { return checkOf(widget) != nullptr; }

QString figureRefusal(const QWidget& field, bool typedOnly)
{
    const FigureCheck* check = checkOf(&field);
    return check ? check->refusal(typedOnly) : QString();
}

bool figuresHold(Form& form, QWidget* root)
{
    for (QLineEdit* edit : (root ? root : &form)->findChildren<QLineEdit*>()) {
        const QString refusal = figureRefusal(*edit);
        if (refusal.isEmpty())
            continue;
        messages().beep();
        messages().error(refusal);
        form.focusField(edit);
        return false;
    }
    return true;
}

} // namespace kv::ui
