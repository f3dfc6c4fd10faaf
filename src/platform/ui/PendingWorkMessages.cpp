/*
 * Passes the report to the sink, all problems as errors before any finished operations as
 * information.
 */
#include "platform/ui/PendingWorkMessages.h"

namespace kv::ui {

void tellPendingWork(const db::PendingWorkReport& report, notify::MessageSink& sink)
{
    for (const QString& text : report.problems)
        sink.error(text);
    for (const QString& text : report.finished)
        sink.information(text);
}

} // namespace kv::ui
