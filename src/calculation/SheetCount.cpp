/*
 * Turns one quantity into a sheet count. It takes the net sheets from the quantity and the units
 * per sheet, finds the waste band that holds them, adds that band's finishing and printing waste
 * as percentages, and rounds the result to a whole number. computeSheetCounts repeats this for
 * each of the three quantities.
 */
#include "calculation/SheetCount.h"

#include "platform/text/DecimalRounding.h"

namespace kv::calculation {

const WasteBand* findWasteBand(const std::vector<WasteBand>& bands, double netSheets)
{
    for (const WasteBand& band : bands)
        if (band.from <= netSheets && netSheets <= band.to)
            return &band;
    return nullptr;
}

double netSheets(double quantity, const QString& unit, int unitsPerSheet)
{
    // Any unit other than "U" counts as thousands: 2.5 with unit "M" and 4 units per sheet gives
    // 2500 / 4 = 625 net sheets.
    const double units = unit == QLatin1String("U") ? quantity : quantity * 1000.0;
    return units / static_cast<double>(unitsPerSheet);
}

double addWaste(double sheets, const WasteBand& band, const SheetJob& job)
{
    // Each percentage applies to the running count, so 10% and then 5% on 1000 sheets gives 1100
    // and then 1155, not 1150.
    auto add = [&sheets](double percent) { sheets = sheets + percent * sheets / 100.0; };
    const bool normal = job.normalFinishing == QLatin1String("S");
    const bool other = job.normalFinishing == QLatin1String("N");
    // A finishing value other than "S" or "N" adds no waste at all, printing waste included.
    if (!normal && !other)
        return sheets;
    if (job.colours < 0)
        return sheets;
    add(normal ? band.finishingNormal : band.finishingOther);
    // Zero colours, or a pass count outside 1 to 4, adds no printing waste; only the finishing
    // waste applies.
    if (job.colours > 0 && job.passes >= 1 && job.passes <= 4)
        add(band.printing[job.passes - 1]);
    return sheets;
}

std::optional<double> sheetCount(const std::vector<WasteBand>& bands, const SheetJob& job, double quantity)
{
    const double net = netSheets(quantity, job.unit, job.unitsPerSheet);
    const WasteBand* band = findWasteBand(bands, net);
    if (!band)
        return std::nullopt;
    return kv::text::roundDecimal(addWaste(net, *band, job), 0, kv::text::kSheetCountPrecision);
}

std::array<bool, 3> computeSheetCounts(const std::vector<WasteBand>& bands, const SheetJob& job,
                                       const Triple& quantities, Triple& sheets)
{
    std::array<bool, 3> found{};
    for (std::size_t n = 0; n < 3; ++n) {
        if (const auto count = sheetCount(bands, job, quantities[n])) {
            sheets[n] = *count;
            found[n] = true;
        }
    }
    return found;
}

} // namespace kv::calculation
