#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <functional>

namespace kv::program {

// The program's application object: an exception that leaves an event
// handler or a slot (Qt cannot carry one through its event loop and would end
// the program on the spot) is told to the user in Portuguese, its reason
// written to the log, and the program goes on.
class ProgramApplication final : public QApplication {
public:
    ProgramApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Runs `deliver`; an exception it lets out is reported as above and
    // gives false.
    static bool guarded(const std::function<bool()>& deliver);
    // For std::set_terminate: what made the program end is written to the log first.
    [[noreturn]] static void terminated();
};

} // namespace kv::program
