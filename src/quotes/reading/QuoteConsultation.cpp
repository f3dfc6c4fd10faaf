#include "quotes/reading/QuoteConsultation.h"

#include "domain/CostClass.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"
#include "platform/db/NamedRows.h"

#include <QDateTime>

namespace kv::quotes {

ConsultationSelection ConsultationSelection::defaults(const QDate& workingDate)
{
    ConsultationSelection s;
    s.dateFrom = workingDate;
    s.dateTo = workingDate;
    return s;
}

QString ConsultationSelection::approvalWording() const
{
    switch (approval) {
    case Approval::Approved: return QStringLiteral("Só Aprovados");
    case Approval::NotApproved: return QStringLiteral("Só não Aprovados");
    case Approval::Both: break;
    }
    return QStringLiteral("Aprovados e não Aprovados");
}

const QStringList& QuoteConsultation::listColumns()
{
    static const QStringList columns{
        QStringLiteral("CODIGO"),    QStringLiteral("DATEMI"),      QStringLiteral("CLINRO"),
        QStringLiteral("NOME"),      QStringLiteral("VNDNRO"),      QStringLiteral("NOSREF"),
        QStringLiteral("DESIGN1"),   QStringLiteral("MARGEMPRC"),   QStringLiteral("PRECOADJUD"),
        QStringLiteral("APROVADO"),  QStringLiteral("MANUAL_AUTO"), QStringLiteral("UNDVND"),
        QStringLiteral("QTDORC1"),   QStringLiteral("PRECOCLI1"),   QStringLiteral("QTDORC2"),
        QStringLiteral("PRECOCLI2"), QStringLiteral("QTDORC3"),     QStringLiteral("PRECOCLI3"),
        QStringLiteral("PRCCOM3")};
    return columns;
}

namespace {

enum class Driver { Number, Date, Customer, Salesman, Article };

// The limit whose index reads the fewest rows. PostgreSQL chooses from its
// statistics; an SQLite database has none, and would walk the summary rows
// in number order through the whole table for one customer.
Driver driverOf(const ConsultationSelection& s)
{
    if (s.customerTo - s.customerFrom < 1000)
        return Driver::Customer;
    if (s.numberTo - s.numberFrom < 10000)
        return Driver::Number;
    if (s.dateFrom.daysTo(s.dateTo) <= 366)
        return Driver::Date;
    if (!s.articleFrom.isEmpty())
        return Driver::Article;
    if (s.salesmanTo - s.salesmanFrom < 10)
        return Driver::Salesman;
    return Driver::Number;
}

} // namespace

QString QuoteConsultation::where(const ConsultationSelection& s, kv::db::Dialect dialect)
{
    const Driver driver = driverOf(s);
    // A column written "+COL" keeps its value and collation but not its index.
    auto column = [&](const char* name, Driver its) {
        return (dialect == kv::db::Dialect::Sqlite && its != driver ? QStringLiteral("+") : QString())
               + QLatin1String(name);
    };
    const QString number = column("CODIGO", Driver::Number);
    const QString date = column("DATEMI", Driver::Date);
    const QString customer = column("CLINRO", Driver::Customer);
    const QString salesman = column("VNDNRO", Driver::Salesman);
    const QString article = column("NOSREF", Driver::Article);
    // A quote for a new product has no article code until its approval codes
    // one: a range that starts at the empty text takes it in, or it could
    // never be found, consulted or approved.
    const QString articleRange = s.articleFrom.isEmpty()
                                     ? QStringLiteral("(%1 IS NULL OR %1 >= :ArtNro1 AND %1 <= :ArtNro2)")
                                     : QStringLiteral("%1 >= :ArtNro1 AND %1 <= :ArtNro2");
    // A quote for someone not yet a customer is stored with customer 0 (and
    // was stored without one before): a range that starts empty takes both in.
    const QString customerRange = s.customerFrom <= 0
                                      ? QStringLiteral("(%1 IS NULL OR %1 >= :CliNro1 AND %1 <= :CliNro2)")
                                      : QStringLiteral("%1 >= :CliNro1 AND %1 <= :CliNro2");
    // A quote closed without a salesman is stored without one: a range that
    // takes in salesman 0 takes it in too. The default range starts at 1 and
    // leaves both out.
    const QString salesmanRange = s.salesmanFrom <= 0
                                      ? QStringLiteral("(%1 IS NULL OR %1 >= :VndNro1 AND %1 <= :VndNro2)")
                                      : QStringLiteral("%1 >= :VndNro1 AND %1 <= :VndNro2");
    QString text = QStringLiteral("SUBCODIGO = 99 AND %1 >= :OrcNro1 AND %1 <= :OrcNro2 "
                                  "AND %2 >= :Data1 AND %2 < :Data2 AND ")
                       .arg(number, date)
                   + customerRange.arg(customer) + QStringLiteral(" AND ") + salesmanRange.arg(salesman)
                   + QStringLiteral(" AND ") + articleRange.arg(article);
    if (s.origin != ConsultationSelection::Origin::Both)
        text += QStringLiteral(" AND MANUAL_AUTO = :Origem");
    if (s.approval != ConsultationSelection::Approval::Both)
        text += QStringLiteral(" AND APROVADO = :Aprovado");
    return text;
}

QString QuoteConsultation::listSql(const ConsultationSelection& selection, kv::db::Dialect dialect)
{
    using Order = ConsultationSelection::Order;
    QString order = QStringLiteral("CODIGO");
    switch (selection.order) {
    case Order::Number: break;
    case Order::Date: order = QStringLiteral("DATEMI, CODIGO"); break;
    // Quotes without an article first on both engines, as an empty code sorts.
    case Order::Article: order = QStringLiteral("COALESCE(NOSREF, ''), DATEMI"); break;
    // Quotes without a salesman with salesman 0, first on both engines.
    case Order::Salesman: order = QStringLiteral("COALESCE(VNDNRO, 0), CODIGO"); break;
    }
    return QStringLiteral("SELECT %1 FROM ORCMAS WHERE %2 ORDER BY %3")
        .arg(listColumns().join(", "), where(selection, dialect), order);
}

kv::db::Params QuoteConsultation::params(const ConsultationSelection& s)
{
    using Origin = ConsultationSelection::Origin;
    using Approval = ConsultationSelection::Approval;
    kv::db::Params p;
    p.set("OrcNro1", s.numberFrom);
    p.set("OrcNro2", s.numberTo);
    // A day counts whole whatever the time stored with it.
    p.set("Data1", QDateTime(s.dateFrom, QTime(0, 0)));
    p.set("Data2", QDateTime(s.dateTo.addDays(1), QTime(0, 0)));
    p.set("CliNro1", s.customerFrom);
    p.set("CliNro2", s.customerTo);
    p.set("VndNro1", s.salesmanFrom);
    p.set("VndNro2", s.salesmanTo);
    p.set("ArtNro1", s.articleFrom);
    p.set("ArtNro2", s.articleTo);
    if (s.origin != Origin::Both)
        p.set("Origem", s.origin == Origin::Manual ? QStringLiteral("M") : QStringLiteral("A"));
    if (s.approval != Approval::Both)
        p.set("Aprovado", s.approval == Approval::Approved ? QStringLiteral("S") : QStringLiteral("N"));
    return p;
}

void QuoteConsultation::captionColumns(kv::db::Dataset& list)
{
    list.setDisplayLabel(QStringLiteral("NOME"), QStringLiteral("Nome Cliente"));
    list.setDisplayLabel(QStringLiteral("NOSREF"), QStringLiteral("N/Referência"));
    list.setDisplayLabel(QStringLiteral("MANUAL_AUTO"), QStringLiteral("Origem"));
}

void QuoteConsultation::open(kv::db::Dataset& list, const ConsultationSelection& selection)
{
    list.close();
    list.setSql(listSql(selection, list.connection()->dialect()));
    const kv::db::Params p = params(selection);
    for (const QString& name : p.names())
        list.setParam(name, p.value(name));
    list.open();
}

long long QuoteConsultation::count(kv::db::Connection& application, const ConsultationSelection& selection)
{
    return application
        .scalar(QStringLiteral("SELECT COUNT(*) FROM ORCMAS WHERE %1").arg(where(selection, application.dialect())),
                params(selection))
        .toLongLong();
}

std::optional<ViewerParameters> QuoteConsultation::viewerParameters(kv::db::Connection& invoicing, const QString& year)
{
    const kv::db::NamedRows result(invoicing.query(
        QStringLiteral("SELECT PRC_DECIMAIS, PATHFOTO FROM PARGER WHERE ANO = :WAno"), {{"WAno", year}}));
    if (result.isEmpty())
        return std::nullopt;
    return ViewerParameters{static_cast<int>(result[0][QStringLiteral("PRC_DECIMAIS")].toLongLong()),
                            result[0][QStringLiteral("PATHFOTO")].toString()};
}

std::vector<RawMaterialLine> QuoteConsultation::rawMaterialLines(kv::db::Connection& application, int quote)
{
    const kv::db::QueryResult result = application.query(
        QStringLiteral("SELECT TIPOCUSTO, DESIGN, CONSUM1, PRECO, VALQTD1 FROM ORCDET WHERE CODIGO = :Codigo AND "
                       "SUBCODIGO <> 99 AND TIPOCUSTO = :TipoCusto ORDER BY CODIGO, SUBCODIGO, DETAIL"),
        {{"Codigo", quote}, {"TipoCusto", kv::domain::costClassCode(kv::domain::CostClass::RawMaterial)}});
    const kv::db::NamedRows rows(result);
    const kv::db::Column costType = rows.column(QStringLiteral("TIPOCUSTO"));
    const kv::db::Column designation = rows.column(QStringLiteral("DESIGN"));
    const kv::db::Column consumption = rows.column(QStringLiteral("CONSUM1"));
    const kv::db::Column price = rows.column(QStringLiteral("PRECO"));
    const kv::db::Column value = rows.column(QStringLiteral("VALQTD1"));
    std::vector<RawMaterialLine> lines;
    lines.reserve(rows.size());
    for (const kv::db::NamedRows::Row row : rows)
        lines.push_back({row[costType].toString(), row[designation].toString(), row[consumption].toDouble(),
                         row[price].toDouble(), row[value].toDouble()});
    return lines;
}

QString QuoteConsultation::salesmanName(kv::db::Connection& invoicing, qint64 salesman)
{
    return invoicing
        .scalar(QStringLiteral("SELECT NOME FROM VENDEDORES WHERE CODIGO = :Codigo"), {{"Codigo", salesman}})
        .toString();
}

} // namespace kv::quotes
