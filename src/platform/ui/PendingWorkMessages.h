#pragma once

#include "platform/db/TwoDatabaseWork.h"
#include "platform/notify/MessageSink.h"

namespace kv::ui {

// What finishing the work earlier runs left pending found: each problem as
// an error, each operation finished now as information.
void tellPendingWork(const db::PendingWorkReport& report, notify::MessageSink& sink);

} // namespace kv::ui
