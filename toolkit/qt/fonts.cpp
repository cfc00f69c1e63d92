#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace kestrune {
namespace {

// DejaVu Sans descends from Bitstream Vera, whose widths are close to
// Verdana's; its condensed face is within a pixel or two of Tahoma in the
// captions of this window.
QFont verdana(double points, QFont::Weight weight) {
    QFont font;
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"), QStringLiteral("Bitstream Vera Sans")});
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

QFont tahoma(double points, QFont::Weight weight) {
    // Asked once: each question goes to the system's font configuration.
    static const bool tahomaInstalled = QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    QFont font;
    if (tahomaInstalled) {
        font.setFamily(QStringLiteral("Tahoma"));
    } else {
        // Asking for the semi-condensed stretch picks DejaVu's condensed face
        // itself, not a squeezed copy of the normal one.
        font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Bitstream Vera Sans")});
        font.setStretch(QFont::SemiCondensed);
    }
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

}  // namespace

QFont fontOf(QStringView face, double points, bool bold) {
    const QFont::Weight weight = bold ? QFont::Bold : QFont::Normal;
    if (face == u"Verdana") return verdana(points, weight);
    if (face == u"Tahoma") return tahoma(points, weight);
    QFont font(face.toString());
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

}  // namespace kestrune
