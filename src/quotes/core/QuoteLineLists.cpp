/*
 * Holds four read-only lists over one shared application connection: the cost lines of one
 * sub-quote, the procedures the user has chosen, all procedures, and the table types. Each list is
 * built by the same helper and reopened on demand. showLines re-binds the quote and sub-quote
 * before reopening, while the chosen list keeps the user bound at construction. tableTypeName is a
 * direct single-row read, separate from the lists.
 */
#include "quotes/core/QuoteLineLists.h"

#include "platform/db/NamedRows.h"
#include "platform/db/Connection.h"
#include "platform/db/Dataset.h"

namespace kv::quotes {

namespace {

// Every list is read-only and named after its table; its SQL is set here, but it is not opened.
std::unique_ptr<kv::db::Dataset> list(const char* name, const std::shared_ptr<kv::db::Connection>& db,
                                      const QString& sql)
{
    auto dataset = std::make_unique<kv::db::Dataset>(QString::fromLatin1(name));
    dataset->setConnection(db);
    dataset->setMode(kv::db::DatasetMode::ReadOnly);
    dataset->setSql(sql);
    return dataset;
}

} // namespace

QuoteLineLists::QuoteLineLists(std::shared_ptr<kv::db::Connection> application, QString user)
    : m_db(std::move(application)),
      m_lines(list("ORCDET", m_db,
                   QStringLiteral("SELECT * FROM ORCDET WHERE CODIGO = :WOrcNro AND SUBCODIGO = :WSubOrc "
                                  "ORDER BY CODIGO, SUBCODIGO, DETAIL"))),
      m_chosen(list("PROCMASTEMP", m_db,
                    QStringLiteral("SELECT CODIGO, DESIGNACAO FROM PROCMASTEMP WHERE UTIL = :WUtil ORDER BY CODIGO"))),
      m_procedures(list("PROCMAS", m_db, QStringLiteral("SELECT CODIGO, DESIGNACAO FROM PROCMAS ORDER BY CODIGO"))),
      m_types(list("TIPOTAB", m_db, QStringLiteral("SELECT CODIGO, DESIGNACAO FROM TIPOTAB ORDER BY CODIGO")))
{
    // Bound once, so reopenChosen only needs to close and open to re-read the same user's rows.
    m_chosen->setParam(QStringLiteral("WUtil"), user);
}

QuoteLineLists::~QuoteLineLists() = default;

void QuoteLineLists::showLines(int quoteNumber, int subQuote, int detail)
{
    // Closed first, so the new parameters take effect on the open that follows.
    m_lines->close();
    m_lines->setParam(QStringLiteral("WOrcNro"), quoteNumber);
    m_lines->setParam(QStringLiteral("WSubOrc"), subQuote);
    m_lines->open();
    // A detail of 0 skips the locate and leaves the list wherever opening put it.
    if (detail != 0)
        m_lines->locate({QStringLiteral("DETAIL")}, {detail});
}

void QuoteLineLists::reopenChosen()
{
    m_chosen->close();
    m_chosen->open();
}

std::optional<QString> QuoteLineLists::tableTypeName(int type)
{
    const kv::db::NamedRows result(m_db->query(QStringLiteral("SELECT DESIGNACAO FROM TIPOTAB WHERE CODIGO = :CODIGO"),
                                               {{QStringLiteral("CODIGO"), type}}));
    if (result.isEmpty())
        return std::nullopt;
    // The name comes back trimmed; a code with no TIPOTAB row gives nothing.
    return result[0][QStringLiteral("DESIGNACAO")].toString().trimmed();
}

} // namespace kv::quotes
