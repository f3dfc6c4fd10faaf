/*
 * Supplies the requirements screen with the SQL text for its grids and lookups, plus small reads
 * from the invoicing connection. The query builders only return strings, and callers prepare them
 * and bind the named parameters such as :WUTIL, :ARTIGO or the :E1/:E2 ranges. Each read helper
 * runs one lookup on the connection it is given and turns a missing row into nullopt, an empty
 * string or false. Two of them read one column of the PARGER row for a year through a shared
 * helper.
 */
#include "production/core/RequirementsScreenData.h"

#include "customers/core/CustomerRecord.h"
#include "customers/parts/PostalCodes.h"
#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/text/NumberText.h"

namespace kv::production::RequirementsScreenData {

QString preselection()
{
    return QStringLiteral("SELECT UTIL, CLINRO, ARTIGO, CLISIGLA, DESIGN, COMPRIM, LARGURA, ALTURA, QTDENC, EXIQTD, "
                          "QUANTIDADE, PROCESSAR FROM LOGSELENC WHERE UTIL = :WUTIL ORDER BY UTIL, CLINRO, ARTIGO");
}

QString requirements()
{
    return QStringLiteral("SELECT UTIL, ARTIGO, DESIGN, UNIDADE, QUANTIDADE, TOTEXIQTD, TOTQTDENCFRN, QTDREQINT, "
                          "TOTCONSUMO, QTDENCFRN, EXIQTD, QTDAENC FROM LOGARTIGOS WHERE UTIL = :WUTIL "
                          "ORDER BY UTIL, ARTIGO");
}

// Both :WUTIL and :ARTIGO must be bound, and the article is matched against CODIGOMP.
QString supplierLines()
{
    return QStringLiteral("SELECT CODIGOMP, ENCNRO, ENCDETAIL, DATEMI, DATAENTRG, FRNNRO, FRNNOME, QTDENC, QTDCAR "
                          "FROM LOGFRNENC WHERE UTIL = :WUTIL AND CODIGOMP = :ARTIGO "
                          "ORDER BY CODIGOMP, ENCNRO, ENCDETAIL");
}

// Rows whose PROCESSAR is 'T' are left out, and a NULL PROCESSAR also fails the <> test, so those
// rows are left out too.
QString proposal()
{
    return QStringLiteral("SELECT UTIL, ARTIGO, DESIGN, QUANTIDADE, FORNECEDOR, NOME, PRECO, DESCTO, VOSREF, "
                          "DATAENTRG, PROCESSAR FROM LOGARTGFORN WHERE UTIL = :WUTIL AND PROCESSAR <> 'T' "
                          "ORDER BY UTIL, FORNECEDOR, ARTIGO");
}

// BETWEEN includes both ends, so binding :E1 equal to :E2 selects a single ENCNRO. Only rows with
// TIPOREG 'A' and TOTENT 'N' are listed.
QString limitArticles()
{
    return QStringLiteral("SELECT ENCNRO, DETAIL, ARTIGO, DESIGNACAO FROM ENCCLIDET WHERE ENCNRO BETWEEN :E1 AND :E2 "
                          "AND ARTIGO BETWEEN :A1 AND :A2 AND TIPOREG = 'A' AND TOTENT = 'N' ORDER BY ENCNRO, DETAIL");
}

// The dates form a half-open range: a DATAENTRG equal to :D1 is included, and one equal to :D2 is
// not.
QString openLines()
{
    return QStringLiteral("SELECT ORCNRO, ENCNRO, DATEMI, DATAENTRG, SEMANA, UNVEND, PRECOVENDA, QTDCAR, VALLIQCAR "
                          "FROM ENCCLIDET WHERE CLINRO = :CLINRO AND ARTIGO = :ARTIGO AND ENCNRO BETWEEN :E1 AND :E2 "
                          "AND DATAENTRG >= :D1 AND DATAENTRG < :D2 AND TOTENT = 'N' ORDER BY ENCNRO, DETAIL");
}

QString supplierOrder()
{
    return QStringLiteral("SELECT ENCNRO, DATEMI, FRNNRO, FRNNOM, MORADA1, MORADA2, CODPOSTAL, SIGLA, NIF, CODDES, "
                          "DESFIX, CNDPGT, MOEDA, CAMBIO, VALMERC, VALDESC, VALTOT, VALMERC_EST, VALDESC_EST, "
                          "VALTOT_EST, TOTQTD FROM FRNENCMAS WHERE ENCNRO = :ENCNRO");
}

QString supplierOrderLines()
{
    return QStringLiteral("SELECT ARTIGO, DESIGNACAO, COMPRI, LARGUR, ALTURA, DATAENTRG, QUANTID, UNVEND, "
                          "PRCDESCRI, PRECOVENDA, VALLIQUIDO FROM FRNENCDET WHERE ENCNRO = :ENCNRO "
                          "ORDER BY ENCNRO, DETAIL");
}

QString priceList()
{
    return QStringLiteral("SELECT CODARTG, CODFORN, NOME, PRECO, PRCDESC, DESCQTD1, DESCQTD2, DESCQTD3, DESCQTD4, "
                          "DESCPRCDESC1, DESCPRCDESC2, DESCPRCDESC3, DESCPRCDESC4, VOSREF FROM STKARTGFORN "
                          "WHERE CODARTG = :CODARTG ORDER BY CODARTG, CODFORN");
}

// byName only changes the sort, and both variants return CODIGO and NOME.
QString suppliers(bool byName)
{
    return byName ? QStringLiteral("SELECT CODIGO, NOME FROM FORNECEDORES ORDER BY NOME")
                  : QStringLiteral("SELECT CODIGO, NOME FROM FORNECEDORES ORDER BY CODIGO");
}

// The enumerator's integer value indexes clauses, so value 0 sorts by ENCNRO and value 3 by
// DATEMI, CLINOM, ENCNRO, and the enum order must match the array. The base text ends in a space
// so that the appended clause stays a separate word.
QString openOrders(OrderLookupOrder order)
{
    static const char* const clauses[] = {"ORDER BY ENCNRO", "ORDER BY CLINOM, ENCNRO, DATEMI",
                                          "ORDER BY DATEMI, CLINRO, CLINOM, ENCNRO", "ORDER BY DATEMI, CLINOM, ENCNRO"};
    return QStringLiteral("SELECT ENCNRO, DATEMI, CLINRO, CLINOM FROM ENCCLIMAS WHERE TOTENT = 'N' ")
           + QLatin1String(clauses[static_cast<int>(order)]);
}

namespace {

// column is pasted into the SQL text rather than bound, so only column names written in this file
// are passed to it; the year is bound as :ANO.
QVariant yearValue(kv::db::Connection& invoicing, const QString& column, const QString& year)
{
    return invoicing.scalar(QStringLiteral("SELECT %1 FROM PARGER WHERE ANO = :ANO").arg(column),
                            {{QStringLiteral("ANO"), year}});
}
} // namespace

// Returns nullopt when CustomerRecord::read finds no record, and otherwise the record's name as
// text.
std::optional<QString> customerName(kv::db::Connection& invoicing, int customer)
{
    const std::optional<kv::customers::CustomerRecord> found = kv::customers::CustomerRecord::read(invoicing, customer);
    if (!found)
        return std::nullopt;
    return found->name.toString();
}

// Only the first matching row is used, and no row gives nullopt.
std::optional<QString> supplierName(kv::db::Connection& invoicing, int supplier)
{
    const kv::db::NamedRows rows(invoicing.query(QStringLiteral("SELECT NOME FROM FORNECEDORES WHERE CODIGO = :CODIGO"),
                                                 {{QStringLiteral("CODIGO"), supplier}}));
    if (rows.isEmpty())
        return std::nullopt;
    return rows[0][QStringLiteral("NOME")].toString();
}

// Joins NRDIAS, TIPDOC and DESCRI with single spaces. A space, the discount and a percent sign are
// appended only when PRCDESC is above zero, so PRCDESC 0 gives just the first three parts. No row
// gives an empty string.
QString paymentConditionText(kv::db::Connection& invoicing, int code)
{
    const kv::db::NamedRows rows(
        invoicing.query(QStringLiteral("SELECT NRDIAS, TIPDOC, DESCRI, PRCDESC FROM CNDPGT WHERE CODIGO = :CODIGO"),
                        {{QStringLiteral("CODIGO"), code}}));
    if (rows.isEmpty())
        return {};
    const double discount = rows[0][QStringLiteral("PRCDESC")].toDouble();
    QString text = kv::text::plain(rows[0][QStringLiteral("NRDIAS")].toDouble()) + QLatin1Char(' ')
                   + rows[0][QStringLiteral("TIPDOC")].toString() + QLatin1Char(' ')
                   + rows[0][QStringLiteral("DESCRI")].toString();
    if (discount > 0)
        text += QLatin1Char(' ') + kv::text::plain(discount) + QLatin1Char('%');
    return text;
}

QString locality(kv::db::Connection& invoicing, const QString& postalCode)
{
    return kv::customers::postalLocality(invoicing, postalCode).value_or(QString());
}

QString pictureFolder(kv::db::Connection& invoicing, const QString& year)
{
    return yearValue(invoicing, QStringLiteral("PATHFOTO"), year).toString();
}

// True only when CORESTAMANHOS reads exactly "S"; any other value, including an empty one, gives
// false.
bool printsColoursAndSizes(kv::db::Connection& invoicing, const QString& year)
{
    return yearValue(invoicing, QStringLiteral("CORESTAMANHOS"), year).toString() == QLatin1String("S");
}

} // namespace kv::production::RequirementsScreenData
