#include "platform/ui/Guarded.h"

#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"

namespace kv::ui {

bool guarded(const std::function<void()>& work)
{
    try {
        work();
    } catch (const kv::db::DbError& error) {
        messages().fail(error.fullText());
        return false;
    }
    return true;
}

} // namespace kv::ui
