/*
 * Holds the field checks of the costing tables, each paired with the message the form shows for
 * it. The checks cover the general-parameters row, yes/no flags, subcontract units, transport
 * codes, destinations and customer numbers. Checks return verdicts or KeyChecks, and a separate
 * function turns each verdict into its text.
 */
#include "costing/core/CostTableChecks.h"

#include "platform/text/NumberText.h"

namespace kv::costing {

// When row 1 is found, locate leaves the dataset positioned on it.
bool generalParametersDefined(kv::db::Dataset& parameters)
{
    if (!parameters.isOpen())
        parameters.open();
    return parameters.locate(QStringLiteral("CODIGO"), 1);
}

QString parametersUndefinedMessage() { return QStringLiteral("Parâmetros Gerais não estão Definidos !!"); }

QStringList yesNo() { return {QStringLiteral("S"), QStringLiteral("N")}; }

QString fixedCostFlagMessage() { return QStringLiteral("Digite [S] ou [N] !!!"); }

QString accessoryFlagMessage() { return QStringLiteral("Digite S ou N "); }

const QStringList& subcontractUnits()
{
    static const QStringList units{QStringLiteral("UN"), QStringLiteral("UND"), QStringLiteral("MIL"),
                                   QStringLiteral("M2"), QStringLiteral("KG")};
    return units;
}

UnitVerdict checkSubcontractUnit(const QString& unit, const QString& consumption)
{
    // The KG test runs before list membership, so "KG" with no consumption is NoConsumption even
    // though KG is in the list. Matching is case-sensitive, so "kg" is Unknown.
    if (unit == QLatin1String("KG") && consumption.isEmpty())
        return UnitVerdict::NoConsumption;
    return subcontractUnits().contains(unit, Qt::CaseSensitive) ? UnitVerdict::Accepted : UnitVerdict::Unknown;
}

QString unitVerdictMessage(UnitVerdict verdict)
{
    switch (verdict) {
    case UnitVerdict::NoConsumption: return QStringLiteral("Não inseriu o consumo p/ M2");
    case UnitVerdict::Unknown: return QStringLiteral("Insira a unidade de cálculo para o subcontrato ...");
    case UnitVerdict::Accepted: break;
    }
    // Accepted has no message and returns an empty string.
    return {};
}

KeyCheck checkTransportCode(const QString& text, const std::function<bool(qint64)>& exists)
{
    // The range is the full 32-bit signed range, and existence is checked through the caller's
    // callback.
    KeyCheck check = checkKey(text, {-2147483648LL, 2147483647LL}, kv::db::FieldType::Int32, exists);
    // A parsed code of 0, whatever its verdict, is replaced by a default-constructed KeyCheck;
    // Empty and Invalid are returned unchanged.
    if (check.verdict != KeyVerdict::Empty && check.verdict != KeyVerdict::Invalid && check.code == 0)
        return {};
    return check;
}

QString unknownDestinationMessage(Destination destination)
{
    switch (destination) {
    case Destination::Country: return QStringLiteral("País Inexistente !!!");
    case Destination::Region: return QStringLiteral("Região Inexistente !!!");
    case Destination::Province: break;
    }
    // Province falls through to this return, so every enum value gets a message.
    return QStringLiteral("Província Inexistente !!!");
}

QString missingCountryMessage() { return QStringLiteral("Insira o País !!!"); }

// No range and no existence callback are passed, so whether the customer exists is left to the
// caller.
KeyCheck checkCustomerNumber(const QString& text) { return checkKey(text, {}, kv::db::FieldType::Int32, {}); }

QString unknownCustomerMessage() { return QStringLiteral("Cliente Inexistente ... "); }

QString customerArticleTakenMessage() { return QStringLiteral("Este artigo já existe para o cliente !!! "); }

} // namespace kv::costing
