#include "shell/tableforms/TableDescription.h"

namespace kv::tableforms {

const FieldDescription* TableDescription::field(const QString& name) const
{
    for (const FieldDescription& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

} // namespace kv::tableforms
