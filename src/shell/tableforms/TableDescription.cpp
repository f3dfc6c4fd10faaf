#include "shell/tableforms/TableDescription.h"

#include "platform/text/NumberText.h"

namespace kv::tableforms {

namespace {

// The decimals every row shows of a figure of that kind; -1: as it stands.
int figureDecimals(Figure kind)
{
    switch (kind) {
    case Figure::Money: return 2;
    case Figure::Percentage: return kv::text::PercentDecimals;
    case Figure::Grams: return 3;
    case Figure::ExchangeRate: return 6;
    case Figure::Hours: return 2;
    case Figure::AsStored: break;
    }
    return -1;
}

} // namespace

kv::report::FieldFormat figureFormat(Figure kind)
{
    using kv::report::FieldFormat;
    const int decimals = figureDecimals(kind);
    if (decimals < 0)
        return {};
    return kind == Figure::Money ? FieldFormat::money(decimals) : FieldFormat::number(decimals);
}

QString figureFieldFormat(Figure kind)
{
    // The number's own format as a spreadsheet cell writes it: the unit of
    // money is left to the grid.
    const int decimals = figureDecimals(kind);
    if (decimals < 0)
        return {};
    return kv::report::FieldFormat::number(decimals).sheetFormat();
}

const FieldDescription* TableDescription::field(const QString& name) const
{
    for (const FieldDescription& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

} // namespace kv::tableforms
