#include "platform/db/DbError.h"

#include <QLoggingCategory>

namespace kv::db {

namespace {

Q_LOGGING_CATEGORY(databaseLog, "kv.db")

} // namespace

DbError::DbError(Kind kind, QString text, QString driverText)
    : std::runtime_error(text.toStdString()), m_kind(kind), m_text(std::move(text)), m_driverText(std::move(driverText))
{
    // The engine's words and the statement help whoever reads the log, never
    // the user: they are logged here, once, and shown nowhere.
    if (!m_driverText.isEmpty())
        qCWarning(databaseLog).noquote() << m_text << "|" << m_driverText;
}

QString DbError::fullText() const { return m_text; }

} // namespace kv::db
