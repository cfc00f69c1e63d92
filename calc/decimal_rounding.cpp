#include "number_rules.h"

#include <cmath>

namespace kestrune {

double nearestIntegerTiesToEven(double product) {
    // From 2^52 on every double is an integer.
    if (!(std::fabs(product) < 4503599627370496.0)) return product;
    const double below = std::floor(product);
    const double fraction = product - below;  // exact for these magnitudes
    if (fraction > 0.5) return below + 1.0;
    if (fraction < 0.5) return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

double roundToDecimals(double x, int decimals) {
    const double scale = decimals == 2 ? 100.0 : decimals == 4 ? 10000.0 : std::pow(10.0, decimals);
    const double product = x * scale;
    // A product beyond the double range means x is far above 2^52 and so
    // already a whole number: it has no decimals to round.
    if (std::isinf(product) && std::isfinite(x)) return x;
    const double rounded = nearestIntegerTiesToEven(product) / scale;
    return rounded == 0.0 ? 0.0 : rounded;
}

}  // namespace kestrune
