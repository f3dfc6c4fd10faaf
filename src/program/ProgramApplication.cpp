#include "program/ProgramApplication.h"

#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

#include <QLoggingCategory>

#include <cstdlib>

namespace kv::program {
namespace {

Q_LOGGING_CATEGORY(programLog, "kv.program")

} // namespace

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject* receiver, QEvent* event)
{
    return guarded([&] { return QApplication::notify(receiver, event); });
}

QString ProgramApplication::report(std::exception_ptr failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const kv::db::DbError& error) {
        qCCritical(programLog).noquote() << "Erro não tratado:" << error.text() << "|" << error.driverText();
        return error.fullText(); // already the user's words
    } catch (const std::exception& error) {
        qCCritical(programLog).noquote() << "Erro não tratado:" << error.what();
    } catch (...) {
        qCCritical(programLog).noquote() << "Erro não tratado de tipo desconhecido";
    }
    return QStringLiteral("Ocorreu um erro interno e a operação foi interrompida.\n"
                          "O motivo ficou no registo do programa; se se repetir, contacte o seu Gestor de Sistema.");
}

bool ProgramApplication::guarded(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (...) {
        const QString text = report(std::current_exception());
        // Telling the user must not throw out of here either.
        try {
            kv::ui::messages().error(text);
        } catch (...) {
        }
        return false;
    }
}

void ProgramApplication::terminated()
{
    if (const std::exception_ptr failure = std::current_exception())
        report(failure);
    else
        qCCritical(programLog).noquote() << "O programa terminou sem uma excepção (std::terminate)";
    std::abort();
}

} // namespace kv::program
