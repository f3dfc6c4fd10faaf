#pragma once

#include "platform/ui/MessageService.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace kv::bench {

// A benchmark never waits on a message box: nobody is there to answer it, and
// a figure measured past one would be no figure. The text is printed and the
// program ends at once with a failure, which scripts/bench reports.
class NoDialogs : public kv::ui::MessageService {
public:
    void beep() override {}
    void message(Kind, const QString& text, const QString& caption) override { refuse(caption, text); }
    bool question(const QString& text, const QString& caption) override
    {
        refuse(caption, text);
        return false;
    }

    static void install() { kv::ui::MessageService::install(std::make_shared<NoDialogs>()); }

private:
    [[noreturn]] static void refuse(const QString& caption, const QString& text)
    {
        std::fprintf(stderr, "benchmark stopped: a message box was asked for (%s): %s\n", qPrintable(caption),
                     qPrintable(text));
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(3);
    }
};

} // namespace kv::bench
