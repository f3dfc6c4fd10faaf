/*
 * Runs form code so that failures end as one message rather than escaping. guarded catches only
 * DbError, tells it once and returns false; any other exception passes through it into contained's
 * catch-all, which turns it into a logged internal error through failureText. writeTyped posts and
 * applies through guarded, and after a failure puts the current row back into editing.
 */
#include "platform/ui/Guarded.h"

#include "platform/db/DbError.h"
#include "platform/db/Dataset.h"
#include "platform/ui/MessageService.h"

#include <QLoggingCategory>

namespace kv::ui {

namespace {

Q_LOGGING_CATEGORY(failureLog, "kv.program")

} // namespace

bool guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const kv::db::DbError& error) {
        // A record's refusal the update-error dialog showed is not told twice.
        if (!error.shownToUser())
            messages().fail(error.fullText());
        return false;
    }
    return true;
}

bool writeTyped(kv::db::Dataset& rows)
{
    // A closed dataset has nothing typed, so it counts as written.
    if (!rows.isOpen())
        return true;
    const bool written = guarded([&] {
        if (rows.state() != kv::db::DatasetState::Browse)
            rows.post();
        rows.applyUpdates();
    });
    // Editing resumes only when there is a row to edit; a failure to resume is told by guarded
    // too.
    if (!written && !rows.isEmpty())
        guarded([&] { rows.edit(); });
    return written;
}

bool contained(const std::function<void()>& handler)
{
    try {
        return guarded(handler);
    } catch (...) {
        // Only non-database exceptions get here, since guarded already turned every DbError into
        // false.
        const QString text = failureText(std::current_exception());
        // Telling the user must not throw out of here either.
        try {
            messages().fail(text);
        } catch (...) {
        }
    }
    return false;
}

QString failureText(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const kv::db::DbError& error) {
        qCCritical(failureLog).noquote() << "Erro não tratado:" << error.text() << "|" << error.driverText();
        // A database error keeps its own text; every other kind falls through to the generic
        // internal-error text.
        return error.fullText(); // already the user's words
    } catch (const std::exception& error) {
        qCCritical(failureLog).noquote() << "Erro não tratado:" << error.what();
    } catch (...) {
        qCCritical(failureLog).noquote() << "Erro não tratado de tipo desconhecido";
    }
    return QStringLiteral("Ocorreu um erro interno e a operação foi interrompida.\n"
                          "O motivo ficou no registo do programa; se se repetir, contacte o seu Gestor de Sistema.");
}

} // namespace kv::ui
