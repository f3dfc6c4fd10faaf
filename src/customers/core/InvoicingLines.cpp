/*
 * Keeps a customer's automatic-invoicing lines in CLIFACAUTO: field checks that return a message
 * or an empty string, reads of an invoice's shared settings and of an article, and single-line
 * writes. A line's key is customer, invoice (DETAIL), position and article. lineParams turns a
 * line into the parameters that insert and update bind, with articleKey and dateValue fixing how
 * an empty article and an empty date are stored.
 */
#include "customers/core/InvoicingLines.h"
#include "customers/articles/ArticleRecord.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Params.h"
#include "platform/db/RowRewrite.h"

#include <QDateTime>

namespace kv::customers {

namespace lineChecks {

QString invoice(const QString& typed)
{
    bool ok = false;
    const int value = typed.trimmed().toInt(&ok);
    // Only a whole number above zero passes: "3" passes, while "0", "-2" and "2a" are refused.
    return ok && value > 0 ? QString() : QStringLiteral("Digite um Valor superior a (1)");
}

QString period(const QString& typed)
{
    const QString value = typed.trimmed();
    // Exactly one of the five letters, matched case-sensitively: "M" passes, while "m", "MB" and
    // an empty field are refused.
    return value.size() == 1 && QStringLiteral("MBTSA").contains(value) ? QString()
                                                                        : QStringLiteral("Digite (M);(B);(T);(S);(A)");
}

QString day(const QString& typed)
{
    if (typed.trimmed().isEmpty())
        return QStringLiteral("Digite Inválido");
    bool ok = false;
    const int value = typed.trimmed().toInt(&ok);
    // Days run from 1 to 28: "28" passes, while "29" and "0" are refused.
    return ok && value >= 1 && value <= 28 ? QString() : QStringLiteral("Digite de 1 a 28");
}

QString amount(const QString& typed, bool hasArticle, bool price)
{
    const QString text = typed.trimmed();
    bool ok = true;
    // An empty field counts as 0 and is never a parse failure; a comma is read as the decimal
    // point, so "1,5" gives 1.5.
    const double value = text.isEmpty() ? 0.0 : QString(text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    const QString word = price ? QStringLiteral("Preço Inválido") : QStringLiteral("Quantidade Inválida");
    if (!ok)
        return word;
    // Without an article only zero passes, and with one only a non-zero value: "2" on a free-text
    // line asks for the article, and "0" on an article line is refused.
    if (!hasArticle && value != 0.0)
        return word + QStringLiteral(", Preencha o Artigo");
    if (hasArticle && value == 0.0)
        return word;
    return {};
}

QString contract(const QDate& start, const QDate& end)
{
    // Both dates must be set and the start strictly earlier; equal dates are refused.
    return start.isValid() && end.isValid() && start < end
               ? QString()
               : QStringLiteral("Limite de Datas de Contracto Inválida !!!");
}

} // namespace lineChecks

namespace {

// An invalid date binds a null, so the column stores NULL; a valid one binds that day at midnight.
QVariant dateValue(const QDate& date) { return date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant(); }

// A free-text line has an empty article, part of the line's key: never NULL.
QString articleKey(const QString& article)
{
    // Codes longer than 16 characters keep their first 16. A null string becomes the empty string,
    // so the bound key is '' and remove can match it.
    const QString key = article.left(16);
    return key.isNull() ? QStringLiteral("") : key;
}

kv::db::Params lineParams(const InvoicingLine& line)
{
    return {{QStringLiteral("CODIGO"), line.customer},
            {QStringLiteral("DETAIL"), line.invoice},
            {QStringLiteral("POSICAO"), line.position},
            {QStringLiteral("ARTIGO"), articleKey(line.article)},
            {QStringLiteral("DESIGN"), line.designation},
            {QStringLiteral("QUANTID"), line.quantity},
            {QStringLiteral("PRECO"), line.price},
            {QStringLiteral("PERIOD"), line.period},
            {QStringLiteral("DIA"), line.day},
            {QStringLiteral("DATULTFAC"), dateValue(line.lastInvoice)},
            {QStringLiteral("DATINICONTRACTO"), dateValue(line.contractStart)},
            {QStringLiteral("DATFIMCONTRACTO"), dateValue(line.contractEnd)}};
}

} // namespace

InvoiceSettings InvoicingLines::invoiceSettings(int customer, int invoice)
{
    InvoiceSettings settings;
    // Only the invoice's lowest-positioned line is read, and its values stand for the whole
    // invoice.
    const kv::db::NamedRows rows(
        m_db->query(QStringLiteral("SELECT PERIOD, DIA, DATULTFAC, DATINICONTRACTO, DATFIMCONTRACTO FROM CLIFACAUTO "
                                   "WHERE CODIGO = :CODIGO AND DETAIL = :DETAIL ORDER BY POSICAO LIMIT 1"),
                    {{QStringLiteral("CODIGO"), customer}, {QStringLiteral("DETAIL"), invoice}}));
    if (rows.isEmpty())
        return settings;
    // A NULL column gives an empty period, day 0 or an invalid date, the same as an invoice
    // without lines.
    settings.period = rows[0][QStringLiteral("PERIOD")].toString().trimmed();
    settings.day = rows[0][QStringLiteral("DIA")].toInt();
    settings.lastInvoice = rows[0][QStringLiteral("DATULTFAC")].toDate();
    settings.contractStart = rows[0][QStringLiteral("DATINICONTRACTO")].toDate();
    settings.contractEnd = rows[0][QStringLiteral("DATFIMCONTRACTO")].toDate();
    return settings;
}

std::optional<std::pair<QString, double>> InvoicingLines::article(const QString& code)
{
    // The code is cut to 16 characters and trimmed before the lookup; a null price reads as 0.0.
    const std::optional<ArticleRecord> found = ArticleRecord::read(*m_db, code.left(16).trimmed());
    if (!found)
        return std::nullopt;
    return std::make_pair(found->designation.toString().trimmed(), found->price.toDouble());
}

int InvoicingLines::insert(InvoicingLine line)
{
    static const QString Insert = QStringLiteral(
        "INSERT INTO CLIFACAUTO (CODIGO, DETAIL, POSICAO, ARTIGO, DESIGN, QUANTID, PRECO, PERIOD, DIA, DATULTFAC, "
        "DATINICONTRACTO, DATFIMCONTRACTO) VALUES (:CODIGO, :DETAIL, :POSICAO, :ARTIGO, :DESIGN, :QUANTID, :PRECO, "
        ":PERIOD, :DIA, :DATULTFAC, :DATINICONTRACTO, :DATFIMCONTRACTO)");
    kv::db::Transaction transaction(*m_db);
    // The maximum is read inside the inserting transaction, and whatever position the caller set
    // is replaced. For example, positions 1, 2 and 5 give 6; with no lines MAX is NULL, read as 0,
    // giving 1.
    line.position =
        m_db->scalar(QStringLiteral("SELECT MAX(POSICAO) FROM CLIFACAUTO WHERE CODIGO = :CODIGO AND DETAIL = :DETAIL"),
                     {{QStringLiteral("CODIGO"), line.customer}, {QStringLiteral("DETAIL"), line.invoice}})
            .toInt()
        + 1;
    m_db->exec(Insert, lineParams(line));
    transaction.commit();
    return line.position;
}

void InvoicingLines::update(const ReadLine& read, const InvoicingLine& line)
{
    const kv::db::Params after = lineParams(line);
    kv::db::RowRewrite rewrite;
    rewrite.table = QStringLiteral("CLIFACAUTO");
    // A number read as 0 where the row holds none is the same number.
    rewrite.rule = kv::db::StoredRule::AsUserReadsMissingZero;
    // The article is part of the key: a line whose article another
    // workstation changed is no longer there as read.
    for (const char* column : {"CODIGO", "DETAIL", "POSICAO", "ARTIGO"})
        rewrite.key.emplace_back(QLatin1String(column), read.value(QLatin1String(column)));
    // The key holds the article as read while the new article is written, so a line can change its
    // article and still be found by its old one.
    rewrite.written.emplace_back(QStringLiteral("ARTIGO"), after.value(QStringLiteral("ARTIGO")));
    for (const char* column : {"DESIGN", "QUANTID", "PRECO", "PERIOD", "DIA"})
        rewrite.readAndWrite(QLatin1String(column), read.value(QLatin1String(column)),
                             after.value(QLatin1String(column)));
    for (const char* column : {"DATULTFAC", "DATINICONTRACTO", "DATFIMCONTRACTO"}) {
        const QVariant before = read.value(QLatin1String(column));
        // For example, a value stored at 14:30 and written back as the same day is replaced by the
        // read value, so the time stays. A changed day or a cleared date is written as given.
        QVariant written = after.value(QLatin1String(column));
        // The page shows and takes the day only: a time stored with it stays.
        if (!written.isNull() && !before.isNull() && before.toDate() == written.toDate())
            written = before;
        rewrite.readAndWrite(QLatin1String(column), before, written);
    }
    rewrite.heading = QStringLiteral("A LINHA %1 DA FACTURA %2 FOI ALTERADA NOUTRO POSTO !!!")
                          .arg(read.value(QStringLiteral("POSICAO")).toInt())
                          .arg(read.value(QStringLiteral("DETAIL")).toInt());
    rewrite.nextStep = QStringLiteral("Cancele a linha para a ler como está gravada.");
    kv::db::rewriteRow(*m_db, rewrite);
}

void InvoicingLines::remove(int customer, int invoice, int position, const QString& article)
{
    kv::db::Transaction transaction(*m_db);
    // The article is part of the match and goes through articleKey, so a free-text line is found
    // by the empty article it was stored with.
    m_db->exec(
        QStringLiteral("DELETE FROM CLIFACAUTO WHERE CODIGO = :CODIGO AND DETAIL = :DETAIL AND POSICAO = :POSICAO "
                       "AND ARTIGO = :ARTIGO"),
        {{QStringLiteral("CODIGO"), customer},
         {QStringLiteral("DETAIL"), invoice},
         {QStringLiteral("POSICAO"), position},
         {QStringLiteral("ARTIGO"), articleKey(article)}});
    transaction.commit();
}

void InvoicingLines::removeUnstored(kv::db::Connection& db, int customer)
{
    // The NOT EXISTS turns the delete into a no-op once the customer row exists; both references
    // share the one :CODIGO binding.
    db.exec(QStringLiteral("DELETE FROM CLIFACAUTO WHERE CODIGO = :CODIGO "
                           "AND NOT EXISTS (SELECT 1 FROM CLIENTES WHERE CLIENTES.CODIGO = :CODIGO)"),
            {{QStringLiteral("CODIGO"), customer}});
}

QString InvoicingLines::linesSql()
{
    return QStringLiteral("SELECT * FROM CLIFACAUTO WHERE CODIGO = :WCliNro ORDER BY CODIGO, DETAIL, POSICAO");
}

const QStringList& InvoicingLines::lineColumns()
{
    static const QStringList columns{
        QStringLiteral("CODIGO"),    QStringLiteral("DETAIL"),          QStringLiteral("POSICAO"),
        QStringLiteral("ARTIGO"),    QStringLiteral("DESIGN"),          QStringLiteral("QUANTID"),
        QStringLiteral("PRECO"),     QStringLiteral("PERIOD"),          QStringLiteral("DIA"),
        QStringLiteral("DATULTFAC"), QStringLiteral("DATINICONTRACTO"), QStringLiteral("DATFIMCONTRACTO")};
    return columns;
}

QString InvoicingLines::articleListSql(bool byNumber)
{
    // %1 is only ever one of the two fixed orderings. By designation, ties fall back to the code,
    // so the 300-row cut is repeatable.
    return QStringLiteral("SELECT CODIGO, DESIGNACAO, PRECO1 FROM ARTIGOSCLS ORDER BY %1 LIMIT 300")
        .arg(byNumber ? QStringLiteral("CODIGO") : QStringLiteral("DESIGNACAO, CODIGO"));
}

} // namespace kv::customers
