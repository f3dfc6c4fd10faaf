#include "shell/tableforms/TableDescription.h"

#include "platform/text/NumberText.h"

namespace kv::tableforms {

kv::report::FieldFormat figureFormat(Figure kind)
{
    using kv::report::FieldFormat;
    switch (kind) {
    case Figure::Money: return FieldFormat::money(2);
    case Figure::Percentage: return FieldFormat::number(kv::text::PercentDecimals);
    case Figure::Grams: return FieldFormat::number(3);
    case Figure::ExchangeRate: return FieldFormat::number(6);
    case Figure::AsStored: break;
    }
    return {};
}

const FieldDescription* TableDescription::field(const QString& name) const
{
    for (const FieldDescription& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

} // namespace kv::tableforms
