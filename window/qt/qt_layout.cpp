#include "qt_layout.h"

#include "fonts.h"

namespace kestrune {

// Qt has no character sets: a face holds every script it can draw.
QFont toQFont(const FontSpec& font) { return fontOf(toQString(font.face), font.points(), font.bold()); }

}  // namespace kestrune
