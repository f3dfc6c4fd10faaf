/*
 * Sends every Qt event delivery through kv::ui::contained. On termination it reports the current
 * exception, or logs that there was none, and then aborts.
 */
#include "program/ProgramApplication.h"

#include "platform/ui/Guarded.h"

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

bool ProgramApplication::guarded(const std::function<bool()>& deliver)
{
    // Stays false, so notify reports the event as undelivered, when contained does not let deliver
    // return.
    bool delivered = false;
    kv::ui::contained([&] { delivered = deliver(); });
    return delivered;
}

void ProgramApplication::terminated()
{
    if (const std::exception_ptr failure = std::current_exception())
        kv::ui::failureText(failure);
    else
        qCCritical(programLog).noquote() << "O programa terminou sem uma excepção (std::terminate)";
    std::abort();
}

} // namespace kv::program
