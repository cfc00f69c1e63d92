// The layout's plain values as Qt's.
#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <string_view>

#include "form_layout.h"

namespace kestrune {

// Width and height are converted by themselves, not as a difference of converted edges, so
// controls of equal size in twips stay equal in pixels.
inline QRect toPixels(const Rect& twips) {
    return {twipsToPixels(twips.left), twipsToPixels(twips.top), twipsToPixels(twips.width),
            twipsToPixels(twips.height)};
}

inline QColor toQColor(Rgb colour) { return {colour.red, colour.green, colour.blue}; }

// The length is passed because a string_view need not end in a null.
inline QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont toQFont(const FontSpec& font);

}  // namespace kestrune
