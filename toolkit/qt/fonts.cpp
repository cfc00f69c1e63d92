#include "fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace kestrune {
namespace {

// Whether the system has the family itself, asked once for each. Asking
// for one family's styles reads that family alone, where asking whether
// it is among all families (hasFamily) reads every family's fonts, and
// matches the name through the font configuration: 6 % of the window's
// making, in instructions.
bool installed(const QString& family) {
    return !QFontDatabase::styles(family).isEmpty();
}

// DejaVu Sans descends from Bitstream Vera, whose widths are close to
// Verdana's; its condensed face is within a pixel or two of Tahoma in the
// captions of this window.
QFont verdana(double points, QFont::Weight weight) {
    static const bool verdanaInstalled = installed(QStringLiteral("Verdana"));
    QFont font;
    if (verdanaInstalled) {
        font.setFamily(QStringLiteral("Verdana"));
    } else {
        font.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Bitstream Vera Sans")});
    }
    font.setPointSizeF(points);
    font.setWeight(weight);
    return font;
}

QFont tahoma(double points, QFont::Weight weight) {
    static const bool tahomaInstalled = installed(QStringLiteral("Tahoma"));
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
