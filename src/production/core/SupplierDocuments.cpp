/*
 * Writes supplier requisitions and purchase orders from the user's ticked proposal rows in
 * LOGARTGFORN on the application database. tickedLines copies those rows to a work table on the
 * invoicing side and joins them to their supplier, article and calendar day there. It checks each
 * row and computes the rounded line values. writeRequisition stores them as one numbered
 * requisition; writePurchaseOrders stores one numbered order per supplier under the user's series
 * counter. Both retry a header number taken by another workstation. The queue methods then put the
 * stored documents into the print queue, once per copy name the year's parameters give.
 */
#include "production/core/SupplierDocuments.h"

#include "domain/CompanyCalendar.h"
#include "platform/db/BulkTransfer.h"
#include "platform/db/Connection.h"
#include "platform/db/NamedRows.h"
#include "platform/db/DbError.h"
#include "platform/db/PrintQueue.h"
#include "platform/notify/MessageSink.h"
#include "platform/text/DecimalRounding.h"
#include "platform/text/NumberText.h"

#include <QDateTime>
#include <QRegularExpression>

namespace kv::production {

using kv::db::Connection;
using kv::db::DbError;
using kv::db::FieldType;
using kv::db::Params;
using kv::db::Transaction;
using kv::text::roundDecimal;

namespace {

// The ticked proposal rows, on the invoicing side to meet their supplier,
// article and calendar day.
const QString DocumentRowsTable = QStringLiteral("KV_REQDOCUMENTO");

// The header is copied from the supplier's row, unloading place 1 and that place's postal code. If
// these inner joins find no row, the statement inserts nothing. The casts give each parameter a
// column type.
const QString OrderHeader =
    QStringLiteral("INSERT INTO FRNENCMAS (ENCNRO, TIPOENC, DATEMI, FRNNRO, FRNNOM, MORADA1, MORADA2, CODPOSTAL, "
                   "PAIS, CNDPGT, NIF, ISEIVA, MOEDA, SIGLA, CAMBIO, DATAABERTURA, HORAABERTURA, VALMERC, VALDESC, "
                   "VALTOT, VALMERC_EST, VALDESC_EST, VALTOT_EST, TIPFAC, TOTQTD, LOCDESCARGA, DESC_MORADA1, "
                   "DESC_MORADA2, DESC_CODPOSTAL, DESC_LOCALIDADE, QTDCAR, TOTENT, ANULA, PRINTE, VALLIQUIDO, "
                   "VALLIQCAR, VALLIQUIDO_EST, VALLIQCAR_EST, VALILIQCAR, VALILIQCAR_EST, QTDENCCV, QTDCARCV, "
                   "CLINRO, ENCCLINRO, UTILIZADOR, ANO, OBSERV1, OBSERV2) "
                   "SELECT CAST(:ENCNRO AS INTEGER), 'M', CAST(:DATEMI AS TIMESTAMP), F.CODIGO, F.NOME, F.MORADA1, "
                   "F.MORADA2, F.CODPOSTAL, F.PAIS, F.CNDPGT, F.NIF, F.ISEIVA, F.MOEDA, F.SIGLANIF, 0, "
                   "CAST(:ABERTURA AS TIMESTAMP), CAST(:HORA AS TIMESTAMP), CAST(:VALMERC AS DOUBLE PRECISION), "
                   "CAST(:VALDESC AS DOUBLE PRECISION), CAST(:VALTOT AS DOUBLE PRECISION), 0, 0, 0, 'N', "
                   "CAST(:TOTQTD AS DOUBLE PRECISION), 1, L.MORADA1, L.MORADA2, L.CODPOSTAL, C.LOCALIDADE, "
                   "CAST(:TOTQTD AS DOUBLE PRECISION), 'N', 'N', 'N', CAST(:VALTOT AS DOUBLE PRECISION), "
                   "CAST(:VALTOT AS DOUBLE PRECISION), 0, 0, 0, 0, 0, 0, 0, 0, CAST(:UTIL AS VARCHAR(15)), "
                   "CAST(:ANO AS VARCHAR(4)), '', '' "
                   "FROM FORNECEDORES F JOIN LOCCARGA L ON L.CODIGO = 1 "
                   "JOIN CODPOSTAL C ON C.CODPOSTAL = L.CODPOSTAL WHERE F.CODIGO = :WFRNNRO");

// SQLite gives a cast to TIMESTAMP numeric affinity, which would store a
// date as its year: there the parameter goes in as bound, as elsewhere.
QString orderHeader(kv::db::Dialect dialect)
{
    // The pattern unwraps each date cast: "CAST(:DATEMI AS TIMESTAMP)" becomes ":DATEMI".
    QString sql = OrderHeader;
    if (dialect == kv::db::Dialect::Sqlite)
        sql.replace(QRegularExpression(QStringLiteral(R"(CAST\((:\w+) AS TIMESTAMP\))")), QStringLiteral("\\1"));
    return sql;
}

const QString NoParameters = QStringLiteral("PARÂMETROS GERAIS DE APROVISIONAMENTO INEXISTENTES !!!");

// A null figure reads as 0, so a missing price or discount counts as zero.
double docNum(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

kv::db::PrintQueueTable supplierQueue()
{
    kv::db::PrintQueueTable table;
    table.table = QStringLiteral("FRNENCIMPR");
    table.document = QStringLiteral("DOCNRO");
    return table;
}

// Requisitions and purchase orders are the queue's document type 1.
kv::db::PrintQueueKind requisitionsAndOrders() { return {QStringLiteral("TIPDOC"), 1}; }

// The check of a delivery date, from its calendar row (`known`, `dayType`).
QString dateProblem(const QDate& date, const QDate& workingDate, bool known, const QString& dayType)
{
    // The checks run in this order and the first failure is returned. A valid date after the
    // working date that is in the calendar but not of type "TB" gets the working-day message.
    if (!date.isValid())
        return QStringLiteral("DATA DE ENTREGA INVALIDA !!!");
    if (date < workingDate)
        return QStringLiteral("A DATA DE ENTREGA NÃO PODE SER INFERIOR À DATA DA ENCOMENDA!!!");
    if (!known)
        return QStringLiteral("Data inexistente no Calendário !!! ") + date.toString(QStringLiteral("dd/MM/yyyy"));
    if (dayType.trimmed() != QLatin1String("TB"))
        return QStringLiteral("Intoduza a Data de um Dia Útil !!!");
    return {};
}

// A document header inserted under a number inside the caller's
// transaction: false when the number's key is taken (another workstation
// stored it meanwhile), with nothing of the attempt left.
bool insertedUnderNumber(Connection& db, const QString& sql, const Params& params)
{
    // On a constraint error the attempt is left uncommitted and false is returned, so the caller
    // retries another number. Any other database error propagates.
    Transaction attempt(db);
    try {
        db.exec(sql, params);
    } catch (const DbError& error) {
        if (error.kind() != DbError::Kind::Constraint)
            throw;
        return false;
    }
    attempt.commit();
    return true;
}

QDate dateOf(const QVariant& value)
{
    if (value.isNull())
        return {};
    // Accepts both date and date-time values; a null gives an invalid date, which dateProblem
    // reports.
    return value.typeId() == QMetaType::QDate ? value.toDate() : value.toDateTime().date();
}

} // namespace

// A ticked proposal row with what the document takes of its supplier,
// article and delivery day, and its values.
struct SupplierDocuments::Line {
    QString article;
    QString designation;
    double quantity = 0;
    int supplier = 0;
    QString supplierName;
    double price = 0;
    double discount = 0;
    QVariant supplierReference;
    QDate delivery;
    QVariant paymentCondition, currency;
    QVariant unit, length, width, height, colour, size;
    QVariant year;
    QString week;
    // gross is quantity times price, discountValue is the percentage of gross, and net is gross
    // less the discount. All three are rounded to 2 places.
    double gross = 0;
    double discountValue = 0;
    double net = 0;
};

// A zero discount gives an empty text; any other gets " %" after the figure.
QString discountText(double discount)
{
    return discount != 0.0 ? kv::text::fixed(discount, 2) + QStringLiteral(" %") : QString();
}

SupplierDocuments::SupplierDocuments(Connection& application, Connection& invoicing, kv::notify::MessageSink& messages,
                                     DocumentContext context)
    : m_app(application), m_inv(invoicing), m_messages(messages), m_context(std::move(context))
{
}

// The three checks return the first problem found: the year's commercial parameters, the ORCPARGER
// row 1, then its purchasing department. An empty text means all are there.
QString SupplierDocuments::parametersProblem() const
{
    if (!m_inv
             .scalar(QStringLiteral("SELECT 1 FROM PARGER WHERE ANO = :ANO"), {{QStringLiteral("ANO"), m_context.year}})
             .isValid())
        return QStringLiteral("Parâmetros Gestão Comercial Inexistentes !!");
    const kv::db::NamedRows general(m_app.query(QStringLiteral("SELECT DEPARTAMENTO FROM ORCPARGER WHERE CODIGO = 1")));
    if (general.isEmpty())
        return QStringLiteral("Parâmentos Gerais Inexistentes ... !");
    if (general[0][QStringLiteral("DEPARTAMENTO")].toString().trimmed().isEmpty())
        return QStringLiteral("Departamento de Compras não está parametrizado ... !");
    return {};
}

// nullopt means the user has no row. Otherwise the result is the trimmed series, possibly empty,
// for orders or requisitions as asked.
std::optional<QString> SupplierDocuments::userSeries(bool purchaseOrders) const
{
    const QString column = purchaseOrders ? QStringLiteral("SERIEFRN") : QStringLiteral("SERIEREQ");
    const kv::db::NamedRows row(m_inv.query(QStringLiteral("SELECT %1 FROM UTILIZADORES WHERE NRO = :UTIL").arg(column),
                                            {{QStringLiteral("UTIL"), m_context.user}}));
    if (row.isEmpty())
        return std::nullopt;
    return row[0][column].toString().trimmed();
}

QString SupplierDocuments::deliveryDateProblem(const QVariant& date) const
{
    const QDate day = dateOf(date);
    QString dayType;
    bool known = false;
    // A day missing from the calendar leaves known false, so dateProblem reports it unless the
    // date is invalid or too early.
    if (const std::optional<kv::domain::CalendarRow> row = kv::domain::calendarDay(m_inv, day)) {
        known = true;
        dayType = row->dayType;
    }
    return dateProblem(day, m_context.workingDate, known, dayType);
}

// Only rows ticked "S" with a non-zero price and a non-empty supplier name are taken. The first
// row that fails a check stops the whole list with a message and nullopt, so no document is
// written.
std::optional<std::vector<SupplierDocuments::Line>> SupplierDocuments::tickedLines()
{
    const kv::db::QueryResult ticked = m_app.query(
        QStringLiteral("SELECT ARTIGO, DESIGN, QUANTIDADE, FORNECEDOR, NOME, PRECO, DESCTO, VOSREF, DATAENTRG "
                       "FROM LOGARTGFORN WHERE UTIL = :UTIL AND PROCESSAR = 'S' AND PRECO <> 0 AND NOME <> ''"),
        {{QStringLiteral("UTIL"), m_context.user}});
    std::vector<std::vector<QVariant>> rows = ticked.rows;
    const std::size_t deliveryColumn = kv::db::NamedRows(ticked).column(QStringLiteral("DATAENTRG")).index;
    for (auto& row : rows) {
        // A delivery date carries no time of day.
        const QDate day = dateOf(row[deliveryColumn]);
        // The time of day is dropped, so the calendar join below compares a day at midnight. An
        // undated row goes in as a null date-time.
        row[deliveryColumn] = day.isValid() ? QVariant(day.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime));
    }
    // The work table's fields follow the order of the select above, because insertRows writes the
    // rows under that select's columns.
    kv::db::prepareWorkTable(m_inv, DocumentRowsTable,
                             {{QStringLiteral("ARTIGO"), FieldType::Text, 16},
                              {QStringLiteral("DESIGN"), FieldType::Text, 40},
                              {QStringLiteral("QUANTIDADE"), FieldType::Float},
                              {QStringLiteral("FORNECEDOR"), FieldType::Int32},
                              {QStringLiteral("NOME"), FieldType::Text, 40},
                              {QStringLiteral("PRECO"), FieldType::Float},
                              {QStringLiteral("DESCTO"), FieldType::Float},
                              {QStringLiteral("VOSREF"), FieldType::Text, 16},
                              {QStringLiteral("DATAENTRG"), FieldType::DateTime}});
    kv::db::insertRows(m_inv, DocumentRowsTable, ticked.columns, rows);
    // The left joins keep rows whose supplier, article or calendar day is missing, with nulls to
    // report. The supplier-then-article order is what writePurchaseOrders relies on to cut one
    // order per supplier.
    const kv::db::QueryResult read = m_inv.query(
        QStringLiteral("SELECT P.ARTIGO, P.DESIGN, P.QUANTIDADE, P.FORNECEDOR, P.NOME, P.PRECO, P.DESCTO, P.VOSREF, "
                       "P.DATAENTRG, F.CODIGO AS FRNCODIGO, F.CNDPGT, F.MOEDA, A.CODIGO AS ARTCODIGO, A.UNVENDA, "
                       "A.COMPRIM, A.LARGURA, A.ALTURA, A.CORDES, A.TAMDES, K.DATA AS DIACALENDARIO, K.ANO, "
                       "K.SEMANA, K.TIPODIA FROM %1 P "
                       "LEFT JOIN FORNECEDORES F ON F.CODIGO = P.FORNECEDOR "
                       "LEFT JOIN ARTIGOSCLS A ON A.CODIGO = P.ARTIGO "
                       "LEFT JOIN CALENDARIO K ON K.DATA = P.DATAENTRG ORDER BY P.FORNECEDOR, P.ARTIGO")
            .arg(DocumentRowsTable));
    const kv::db::NamedRows named(read);
    const kv::db::Column article = named.column(QStringLiteral("ARTIGO"));
    const kv::db::Column designation = named.column(QStringLiteral("DESIGN"));
    const kv::db::Column quantity = named.column(QStringLiteral("QUANTIDADE"));
    const kv::db::Column supplier = named.column(QStringLiteral("FORNECEDOR"));
    const kv::db::Column supplierName = named.column(QStringLiteral("NOME"));
    const kv::db::Column price = named.column(QStringLiteral("PRECO"));
    const kv::db::Column discount = named.column(QStringLiteral("DESCTO"));
    const kv::db::Column reference = named.column(QStringLiteral("VOSREF"));
    const kv::db::Column delivery = named.column(QStringLiteral("DATAENTRG"));
    const kv::db::Column supplierKnown = named.column(QStringLiteral("FRNCODIGO"));
    const kv::db::Column paymentCondition = named.column(QStringLiteral("CNDPGT"));
    const kv::db::Column currency = named.column(QStringLiteral("MOEDA"));
    const kv::db::Column articleKnown = named.column(QStringLiteral("ARTCODIGO"));
    const kv::db::Column unit = named.column(QStringLiteral("UNVENDA"));
    const kv::db::Column length = named.column(QStringLiteral("COMPRIM"));
    const kv::db::Column width = named.column(QStringLiteral("LARGURA"));
    const kv::db::Column height = named.column(QStringLiteral("ALTURA"));
    const kv::db::Column colour = named.column(QStringLiteral("CORDES"));
    const kv::db::Column size = named.column(QStringLiteral("TAMDES"));
    const kv::db::Column calendarDay = named.column(QStringLiteral("DIACALENDARIO"));
    const kv::db::Column year = named.column(QStringLiteral("ANO"));
    const kv::db::Column week = named.column(QStringLiteral("SEMANA"));
    const kv::db::Column dayType = named.column(QStringLiteral("TIPODIA"));
    std::vector<Line> lines;
    for (const auto r : named) {
        Line line;
        line.article = r[article].toString();
        line.designation = r[designation].toString();
        line.quantity = docNum(r[quantity]);
        line.supplier = r[supplier].toInt();
        line.supplierName = r[supplierName].toString();
        line.price = docNum(r[price]);
        line.discount = docNum(r[discount]);
        line.supplierReference = r[reference];
        line.delivery = dateOf(r[delivery]);
        QString problem;
        // Checks run in this order: first the supplier (non-positive or unknown), then the
        // article, then the delivery date.
        if (line.supplier <= 0 || r[supplierKnown].isNull())
            problem = QStringLiteral("FORNECEDOR INEXISTENTE !!!");
        else if (r[articleKnown].isNull())
            problem = QStringLiteral("Artigo Inexistente : ") + line.article;
        else
            problem =
                dateProblem(line.delivery, m_context.workingDate, !r[calendarDay].isNull(), r[dayType].toString());
        if (!problem.isEmpty()) {
            m_messages.fail(
                QStringLiteral("Artigo %1, fornecedor %2: %3").arg(line.article).arg(line.supplier).arg(problem));
            return std::nullopt;
        }
        line.paymentCondition = r[paymentCondition];
        line.currency = r[currency];
        line.unit = r[unit];
        line.length = r[length];
        line.width = r[width];
        line.height = r[height];
        line.colour = r[colour];
        line.size = r[size];
        line.year = r[year];
        // A week of 7 becomes "7"; a day outside the calendar cannot reach here, but a null week
        // gives an empty text.
        line.week = r[week].isNull() ? QString() : QString::number(r[week].toInt());
        // For example, 3 at 2.50 with a 10 discount gives gross 7.50, discount 0.75 and net 6.75.
        // A negative discount counts as 0.
        line.gross = roundDecimal(line.quantity * line.price, 2);
        line.discountValue = line.discount > 0 ? roundDecimal(line.discount * line.gross / 100.0, 2) : 0.0;
        line.net = roundDecimal(line.gross - line.discountValue, 2);
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<int> SupplierDocuments::writeRequisition()
{
    const auto lines = tickedLines();
    if (!lines)
        return std::nullopt;
    // An empty ticked list is a failure here with its own message, and nothing is written.
    if (lines->empty()) {
        m_messages.fail(QStringLiteral("Não Existem Artigos a Requisitar !!"));
        return std::nullopt;
    }
    // The department goes in cut to 20 characters.
    const QString department =
        m_app.scalar(QStringLiteral("SELECT DEPARTAMENTO FROM ORCPARGER WHERE CODIGO = 1")).toString().left(20);
    // The header's merchandise value is the rounded sum of the gross values, before discounts.
    double total = 0;
    for (const Line& line : *lines)
        total += line.gross;
    total = roundDecimal(total, 2);

    Transaction transaction(m_inv);
    const Params user{{QStringLiteral("UTIL"), m_context.user}};
    // Requisition numbers count per user. A user with none starts at 1.
    int number =
        m_inv.scalar(QStringLiteral("SELECT MAX(REQNRO) FROM FRNREQMAS WHERE UTILIZADOR = :UTIL"), user).toInt();
    const QString header = QStringLiteral("INSERT INTO FRNREQMAS (UTILIZADOR, REQNRO, DATEMI, VALMERC, DEPARTAMENTO, "
                                          "ANO, PRINTE, EMAIL) VALUES (:UTIL, :REQNRO, :DATEMI, :VALMERC, "
                                          ":DEPARTAMENTO, :ANO, 'N', 'N')");
    Params values{{QStringLiteral("UTIL"), m_context.user},
                  {QStringLiteral("DATEMI"), m_context.workingDate.startOfDay()},
                  {QStringLiteral("VALMERC"), total},
                  {QStringLiteral("DEPARTAMENTO"), department},
                  {QStringLiteral("ANO"), m_context.year}};
    // A second workstation of the same user may take the number meanwhile.
    do
        values.set(QStringLiteral("REQNRO"), ++number);
    while (!insertedUnderNumber(m_inv, header, values));
    std::vector<std::vector<QVariant>> rows;
    int detail = 0;
    // Lines are numbered from 1 in list order. The values follow the column list given to
    // insertRows below, position by position.
    for (const Line& l : *lines)
        rows.push_back({m_context.user,
                        number,
                        ++detail,
                        l.year,
                        l.week,
                        l.delivery.startOfDay(),
                        l.supplier,
                        l.supplierName,
                        l.paymentCondition,
                        l.currency,
                        l.article,
                        l.designation,
                        l.supplierReference,
                        l.length,
                        l.width,
                        l.height,
                        l.colour,
                        l.size,
                        l.price,
                        l.quantity,
                        l.unit,
                        0,
                        l.discount,
                        discountText(l.discount),
                        l.gross,
                        l.net,
                        QStringLiteral("A"),
                        QStringLiteral("N"),
                        QString(),
                        QString(),
                        0});
    kv::db::insertRows(m_inv, QStringLiteral("FRNREQDET"),
                       {QStringLiteral("UTILIZADOR"),  QStringLiteral("REQNRO"),     QStringLiteral("DETAIL"),
                        QStringLiteral("ANO"),         QStringLiteral("SEMANA"),     QStringLiteral("DATAENTRG"),
                        QStringLiteral("FRNNRO"),      QStringLiteral("FRNNOM"),     QStringLiteral("CNDPGT"),
                        QStringLiteral("MOEDA"),       QStringLiteral("ARTIGO"),     QStringLiteral("DESIGNACAO"),
                        QStringLiteral("VOSREF"),      QStringLiteral("COMPRI"),     QStringLiteral("LARGUR"),
                        QStringLiteral("ALTURA"),      QStringLiteral("CORDES"),     QStringLiteral("TAMDES"),
                        QStringLiteral("PRECOVENDA"),  QStringLiteral("QUANTID"),    QStringLiteral("UNVEND"),
                        QStringLiteral("CODDES"),      QStringLiteral("PRCDESC"),    QStringLiteral("PRCDESCRI"),
                        QStringLiteral("VALILIQUIDO"), QStringLiteral("VALLIQUIDO"), QStringLiteral("TIPOREG"),
                        QStringLiteral("APROVADO"),    QStringLiteral("UTILAPROV"),  QStringLiteral("APROV_NIVEL"),
                        QStringLiteral("ENCNRO")},
                       rows);
    // The header and its lines commit together, and the number returned is the one finally stored.
    transaction.commit();
    return number;
}

PurchaseOrderRun SupplierDocuments::writePurchaseOrders()
{
    const auto lines = tickedLines();
    // A failed ticked list has already reported its problem. An empty list returns an empty run
    // with no message.
    if (!lines || lines->empty())
        return {};
    const std::optional<QString> userSeriesText = userSeries(true);
    if (!userSeriesText) {
        m_messages.fail(QStringLiteral("UTILIZADOR INEXISTENTE !!!"));
        return {};
    }
    const QString series = *userSeriesText;
    // The series must be one character from "1" to "5". An empty or longer series, or "0", is
    // refused before anything is written.
    if (series.size() != 1 || series < QLatin1String("1") || series > QLatin1String("5")) {
        m_messages.fail(QStringLiteral("A série \"%1\" de encomendas a fornecedores do utilizador %2 não é válida: "
                                       "tem de ser de 1 a 5.")
                            .arg(series, m_context.user));
        return {};
    }
    // The header insert joins unloading place 1 and its postal code. Without them it would store
    // no row, so both are required first.
    const kv::db::NamedRows place(m_inv.query(QStringLiteral(
        "SELECT L.CODIGO, C.CODPOSTAL FROM LOCCARGA L LEFT JOIN CODPOSTAL C ON C.CODPOSTAL = L.CODPOSTAL "
        "WHERE L.CODIGO = 1")));
    if (place.isEmpty() || place[0][QStringLiteral("CODPOSTAL")].isNull()) {
        m_messages.fail(place.isEmpty() ? QStringLiteral("LOCAL DE DESCARGA 1 INEXISTENTE !!!")
                                        : QStringLiteral("CÓDIGO POSTAL DO LOCAL DE DESCARGA 1 INEXISTENTE !!!"));
        return {};
    }

    // For example, series "2" uses the counter column EFNRO2 on the year's STKPARGER row.
    const QString counter = QStringLiteral("EFNRO") + series;
    const Params year{{QStringLiteral("ANO"), m_context.year}};
    Transaction transaction(m_inv);
    // Touching the series row first makes another workstation numbering
    // orders wait here until this run is stored.
    if (m_inv.exec(QStringLiteral("UPDATE STKPARGER SET %1 = COALESCE(%1, 0) WHERE ANO = :ANO").arg(counter), year)
        == 0) {
        m_messages.fail(NoParameters);
        return {};
    }
    // The first order takes the stored counter plus 1; a null counter reads as 0.
    int candidate =
        m_inv.scalar(QStringLiteral("SELECT %1 FROM STKPARGER WHERE ANO = :ANO").arg(counter), year).toInt();
    const QDateTime now = QDateTime::currentDateTime();
    const QString header = orderHeader(m_inv.dialect());
    PurchaseOrderRun run;
    // Each run of consecutive lines with the same supplier becomes one order. Suppliers 4, 4, 9
    // give two orders, the first with two lines.
    for (std::size_t first = 0; first < lines->size();) {
        std::size_t end = first;
        double merchandise = 0, discounts = 0, total = 0, quantity = 0;
        while (end < lines->size() && (*lines)[end].supplier == (*lines)[first].supplier) {
            const Line& l = (*lines)[end++];
            merchandise += l.gross;
            discounts += l.discountValue;
            total += l.net;
            quantity += l.quantity;
        }
        // The totals add line values that are already rounded and are rounded again. The quantity
        // stays as summed.
        merchandise = roundDecimal(merchandise, 2);
        discounts = roundDecimal(discounts, 2);
        total = roundDecimal(total, 2);
        const int supplier = (*lines)[first].supplier;
        Params values{{QStringLiteral("DATEMI"), m_context.workingDate.startOfDay()},
                      {QStringLiteral("ABERTURA"), now.date().startOfDay()},
                      {QStringLiteral("HORA"), now},
                      {QStringLiteral("VALMERC"), merchandise},
                      {QStringLiteral("VALDESC"), discounts},
                      {QStringLiteral("VALTOT"), total},
                      {QStringLiteral("TOTQTD"), quantity},
                      {QStringLiteral("UTIL"), m_context.user},
                      {QStringLiteral("ANO"), m_context.year},
                      {QStringLiteral("WFRNNRO"), supplier}};
        // Candidates stored meanwhile by a program that does not lock the
        // series are passed over: by a keyed look-up, or by the key itself.
        do {
            // Numbers found in FRNENCMAS are skipped before inserting: with a counter of 100 and
            // 101 stored, 102 is tried. A key conflict on insert sends the loop to the next
            // number.
            ++candidate;
            while (m_inv
                       .scalar(QStringLiteral("SELECT 1 FROM FRNENCMAS WHERE ENCNRO = :ENCNRO"),
                               {{QStringLiteral("ENCNRO"), candidate}})
                       .isValid())
                ++candidate;
            values.set(QStringLiteral("ENCNRO"), candidate);
        } while (!insertedUnderNumber(m_inv, header, values));
        std::vector<std::vector<QVariant>> rows;
        int detail = 0;
        for (std::size_t i = first; i < end; ++i) {
            const Line& l = (*lines)[i];
            // The values follow the FRNENCDET column list below, position by position. The
            // quantity fills QUANTID, QTDCAR and ANTQTDCAR, while gross and net each fill two
            // columns.
            rows.push_back({candidate,
                            ++detail,
                            l.year,
                            l.week,
                            l.delivery.startOfDay(),
                            l.supplier,
                            l.article,
                            l.designation,
                            l.supplierReference,
                            l.price,
                            0,
                            l.quantity,
                            l.quantity,
                            l.quantity,
                            l.unit,
                            0,
                            l.discount,
                            discountText(l.discount),
                            l.gross,
                            l.gross,
                            l.net,
                            l.net,
                            0,
                            0,
                            0,
                            0,
                            l.length,
                            l.width,
                            l.height,
                            QStringLiteral("A"),
                            QStringLiteral("N"),
                            QStringLiteral("N"),
                            m_context.workingDate.startOfDay(),
                            QStringLiteral("M"),
                            0,
                            0,
                            0});
        }
        kv::db::insertRows(
            m_inv, QStringLiteral("FRNENCDET"),
            {QStringLiteral("ENCNRO"),        QStringLiteral("DETAIL"),         QStringLiteral("ANO"),
             QStringLiteral("SEMANA"),        QStringLiteral("DATAENTRG"),      QStringLiteral("FRNNRO"),
             QStringLiteral("ARTIGO"),        QStringLiteral("DESIGNACAO"),     QStringLiteral("VOSREF"),
             QStringLiteral("PRECOVENDA"),    QStringLiteral("PRECOEST"),       QStringLiteral("QUANTID"),
             QStringLiteral("QTDCAR"),        QStringLiteral("ANTQTDCAR"),      QStringLiteral("UNVEND"),
             QStringLiteral("CODDES"),        QStringLiteral("PRCDESC"),        QStringLiteral("PRCDESCRI"),
             QStringLiteral("VALILIQUIDO"),   QStringLiteral("VALILIQCAR"),     QStringLiteral("VALLIQUIDO"),
             QStringLiteral("VALLIQCAR"),     QStringLiteral("VALLIQUIDO_EST"), QStringLiteral("VALILIQUIDO_EST"),
             QStringLiteral("VALLIQCAR_EST"), QStringLiteral("VALILIQCAR_EST"), QStringLiteral("COMPRI"),
             QStringLiteral("LARGUR"),        QStringLiteral("ALTURA"),         QStringLiteral("TIPOREG"),
             QStringLiteral("TOTENT"),        QStringLiteral("ANULA"),          QStringLiteral("DATEMI"),
             QStringLiteral("TIPOENC"),       QStringLiteral("ENCCLINRO"),      QStringLiteral("ENCCLIDET"),
             QStringLiteral("CLINRO")},
            rows);
        // Numbers are added in ascending order, so run.first() and run.last() bound the run.
        run.numbers.push_back(candidate);
        first = end;
    }
    // Raised to the last number used, never lowered.
    m_inv.exec(
        QStringLiteral("UPDATE STKPARGER SET %1 = :LAST WHERE ANO = :ANO AND COALESCE(%1, 0) < :LAST").arg(counter),
        {{QStringLiteral("LAST"), run.last()}, {QStringLiteral("ANO"), m_context.year}});
    transaction.commit();
    return run;
}

// The columns are the prefix followed by 1 up to CopySlots. Blank names are dropped, and a year
// with no STKPARGER row gives an empty list after a message.
QStringList SupplierDocuments::copyNames(const QString& prefix)
{
    QStringList columns;
    for (int slot = 1; slot <= kv::db::PrintQueue::CopySlots; ++slot)
        columns << prefix + QString::number(slot);
    const kv::db::NamedRows row(
        m_inv.query(QStringLiteral("SELECT %1 FROM STKPARGER WHERE ANO = :ANO").arg(columns.join(QStringLiteral(", "))),
                    {{QStringLiteral("ANO"), m_context.year}}));
    if (row.isEmpty()) {
        m_messages.fail(NoParameters);
        return {};
    }
    QStringList names;
    for (const QString& column : columns) {
        const QString name = row[0][column].toString().trimmed();
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

int SupplierDocuments::queueRequisition(int number)
{
    const QStringList copies = copyNames(QStringLiteral("REQVIA"));
    kv::db::PrintQueue queue(m_inv, supplierQueue(), m_context.user, requisitionsAndOrders());
    // The callback marks the user's requisition as printed (PRINTE 'S') for the document the queue
    // takes.
    queue.fill({number}, copies, [this](Connection& db, qint64 document) {
        db.exec(QStringLiteral("UPDATE FRNREQMAS SET PRINTE = 'S' WHERE UTILIZADOR = :UTIL AND REQNRO = :REQNRO"),
                {{QStringLiteral("UTIL"), m_context.user}, {QStringLiteral("REQNRO"), document}});
    });
    // The count returned is the number of copy names, not of documents.
    return static_cast<int>(copies.size());
}

int SupplierDocuments::queuePurchaseOrders(const PurchaseOrderRun& run)
{
    const QStringList copies = copyNames(QStringLiteral("EFVIA"));
    std::vector<qint64> documents;
    // Every unprinted order of the user numbered within the run's range is queued, in number
    // order. An empty run queues no document.
    if (!run.empty()) {
        const kv::db::QueryResult unprinted =
            m_inv.query(QStringLiteral("SELECT ENCNRO FROM FRNENCMAS WHERE UTILIZADOR = :UTIL AND ENCNRO >= :FIRST "
                                       "AND ENCNRO <= :LAST AND PRINTE = 'N' ORDER BY ENCNRO"),
                        {{QStringLiteral("UTIL"), m_context.user},
                         {QStringLiteral("FIRST"), run.first()},
                         {QStringLiteral("LAST"), run.last()}});
        for (const auto& row : unprinted.rows)
            documents.push_back(row.front().toLongLong());
    }
    kv::db::PrintQueue queue(m_inv, supplierQueue(), m_context.user, requisitionsAndOrders());
    // The callback marks each queued order as printed by its number.
    queue.fill(documents, copies, [](Connection& db, qint64 document) {
        db.exec(QStringLiteral("UPDATE FRNENCMAS SET PRINTE = 'S' WHERE ENCNRO = :ENCNRO"),
                {{QStringLiteral("ENCNRO"), document}});
    });
    return static_cast<int>(copies.size());
}

void SupplierDocuments::emptyQueue()
{
    // Empties this user's part of the queue for requisitions and orders.
    kv::db::PrintQueue(m_inv, supplierQueue(), m_context.user, requisitionsAndOrders()).empty();
}

} // namespace kv::production
