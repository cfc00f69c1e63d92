#include "number_rules.h"

#include <cmath>

#include "powers_of_ten.h"

namespace kestrune {

double roundToDecimals(double x, int decimals) {
    const double scale = decimals == 2 ? 100.0
                       : decimals == 4 ? 10000.0
                       : decimals >= 0 && decimals < static_cast<int>(kExactPowersOfTen.size())
                           ? kExactPowersOfTen[static_cast<std::size_t>(decimals)]
                           : std::pow(10.0, decimals);
    const double product = x * scale;
    // A product beyond the double range means x is far above 2^52 and so
    // already a whole number: it has no decimals to round.
    if (std::isinf(product) && std::isfinite(x)) return x;
    const double rounded = nearestIntegerTiesToEven(product) / scale;
    return rounded == 0.0 ? 0.0 : rounded;
}

}  // namespace kestrune
