/*
 * Moves a customer entry between its states as the list is entered or left and a new number is
 * refused, and checks single customer fields by column, where a default verdict means the value
 * passes.
 */
#include "customers/core/CustomerEntry.h"

namespace kv::customers {

void CustomerEntry::leaveList()
{
    // Leaving the list undoes what entering or a refused number set: Guarded goes back to Armed
    // and InsertDropped to Inserting, and any other state stays.
    if (m_state == State::Guarded)
        m_state = State::Armed;
    else if (m_state == State::InsertDropped)
        m_state = State::Inserting;
}

void CustomerEntry::refuseNumber()
{
    if (inserting())
        m_state = State::InsertDropped;
}

bool CustomerEntry::enterList()
{
    // Refusing entry marks the state Guarded, so that a later leaveList can turn it into Armed.
    if (guarded()) {
        m_state = State::Guarded;
        return false;
    }
    return true;
}

FieldVerdict checkCustomerField(const QString& column, const QString& text)
{
    const QString value = text.trimmed();
    // The value is trimmed but compared by case, so " S " passes while "s" gets the message.
    const auto yesNo = [&](const QString& message, bool beep) {
        return value == QLatin1String("S") || value == QLatin1String("N") ? FieldVerdict{}
                                                                          : FieldVerdict{message, beep, true};
    };
    if (column == QLatin1String("IMPPRC") || column == QLatin1String("ISEIVA"))
        return yesNo(QStringLiteral("DIGITE [S] ou [N]"), true);
    if (column == QLatin1String("IMPARTIGO"))
        return yesNo(QStringLiteral("DIGITE <S> ou <N>"), false);
    if (column == QLatin1String("CODPRC")) {
        bool ok = false;
        // An empty or non-numeric value fails toInt, so "", "x" and "5" all get the range message,
        // while "3" passes.
        const int code = value.toInt(&ok);
        return ok && code >= 1 && code <= 4 ? FieldVerdict{}
                                            : FieldVerdict{QStringLiteral("DIGITE de [1...4]"), true, true};
    }
    if (column == QLatin1String("NOME"))
        return value.isEmpty() ? FieldVerdict{QStringLiteral("Nome Inválido !!!"), true, true} : FieldVerdict{};
    if (column == QLatin1String("NIF"))
        return value.isEmpty() ? FieldVerdict{QStringLiteral("Nº Contribuinte Inválido !!!"), true, true}
                               : FieldVerdict{};
    // Any column not named above passes.
    return {};
}

} // namespace kv::customers
