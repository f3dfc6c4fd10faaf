// What leaves an event handler or a slot of the program by an exception is
// told in Portuguese and logged, instead of ending the program.

#include "program/ProgramApplication.h"

#include "platform/db/DbError.h"
#include "support/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Filled by keepLog and cleared before each case, so the filter below sees only that case's log
// lines.
QStringList logged;

// Keeps every text and drops type and context; it passes nothing on to an earlier handler.
void keepLog(QtMsgType, const QMessageLogContext&, const QString& text) { logged << text; }

TEST(ProgramApplication, AnExceptionOutOfAnEventIsToldAndLogged)
{
    using kv::program::ProgramApplication;
    // The text shown for any failure that is not a DbError, both the std::logic_error and the
    // thrown int.
    const QString internal = QStringLiteral("Ocorreu um erro interno e a operação foi interrompida.\n"
                                            "O motivo ficou no registo do programa; se se repetir, contacte o seu "
                                            "Gestor de Sistema.");
    // A throwing call, the single message it must show, and a piece of text some logged line must
    // contain.
    struct Case {
        std::function<void()> failure;
        QString told;
        QString inLog;
    };
    const Case cases[] = {
        {[] {
             throw kv::db::DbError(kv::db::DbError::Kind::Statement, QStringLiteral("A base de dados «X» recusou."),
                                   QStringLiteral("no such table: PARAMUTIL"));
         },
         QStringLiteral("A base de dados «X» recusou."), QStringLiteral("no such table: PARAMUTIL")},
        {[] { throw std::logic_error("unit list not assembled"); }, internal,
         QStringLiteral("unit list not assembled")},
        {[] { throw 42; }, internal, QStringLiteral("tipo desconhecido")},
    };
    // Shown messages go to this scripted service, and the service in place before is put back at
    // the end.
    auto messages = std::make_shared<kv::test::ScriptedMessages>();
    const auto previous = kv::ui::MessageService::install(messages);
    const QtMessageHandler earlierLogHandler = qInstallMessageHandler(keepLog);
    for (const Case& c : cases) {
        messages->clear();
        logged.clear();
        // guarded returns false when the call throws, so the lambda's true is never seen here.
        EXPECT_FALSE(ProgramApplication::guarded([&] {
            c.failure();
            return true;
        }));
        EXPECT_EQ(messages->texts(), QStringList{c.told});
        EXPECT_FALSE(logged.filter(c.inLog).isEmpty()) << logged.join('|').toStdString();
    }
    // Without an exception, the call's own true comes back.
    EXPECT_TRUE(ProgramApplication::guarded([] { return true; }));
    qInstallMessageHandler(earlierLogHandler);
    kv::ui::MessageService::install(previous);
}

} // namespace
