#include "platform/ui/NumberEdit.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace kv::ui {

void acceptNumbersOnly(QLineEdit& edit, bool wholeNumber)
{
    static const QRegularExpression integer(QStringLiteral("^\\s*[-+]?\\d*\\s*$"));
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?[\\d.,]*\\s*$"));
    edit.setValidator(new QRegularExpressionValidator(wholeNumber ? integer : number, &edit));
}

} // namespace kv::ui
