#pragma once

#include <QString>

#include <vector>

namespace kv::text {

// Sizes as the prints show them, "300 x 200 x 100" (or "300x200x100" with
// the separator "x"): the trailing sizes not given (0) left out, nothing
// when none is given, since "0 x 0" says only that a format is not used.
QString sizes(const std::vector<double>& values, const QString& separator = QStringLiteral(" x "));

} // namespace kv::text
