#pragma once

#include <QString>
#include <stdexcept>

namespace kv::db {

// Every failure of the database layer: a refused connection, a statement the
// engine rejects, a value that does not fit its column. `text()` is the
// Portuguese message a form shows; `driverText()` what the engine said (its
// own words, often English, and the statement), which no user ever reads:
// it is written to the log (category "kv.db") when the error is made.
class DbError : public std::runtime_error {
public:
    enum class Kind {
        Connection,
        Statement,
        Constraint,
        ValueRange,
        TextTooLong,
        State,
        NotFound,
        Changed, // the row was changed by another user since it was read
        Busy // another workstation held what was needed past the wait allowed
    };

    DbError(Kind kind, QString text, QString driverText = {});

    Kind kind() const { return m_kind; }
    const QString& text() const { return m_text; }
    const QString& driverText() const { return m_driverText; }
    // What the user is shown (message boxes, the update-error dialog): the
    // Portuguese text alone. `what()` holds the same text.
    QString fullText() const;

    // True when the user has read it already: a record's refusal the
    // update-error dialog showed, answered with "Abortar". Whoever catches
    // it then has nothing more to say; any other error is still to be told.
    bool shownToUser() const { return m_shown; }
    void setShownToUser() { m_shown = true; }

private:
    Kind m_kind;
    QString m_text;
    QString m_driverText;
    bool m_shown = false;
};

} // namespace kv::db
