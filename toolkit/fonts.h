// The window's fonts. Verdana and Tahoma are asked for by name; where a
// desktop lacks them, the DejaVu faces of nearly the same metrics stand in.
#pragma once

#include <QFont>

namespace kestrune {

enum class LayoutFont {
    ButtonVerdana,  // Verdana 9.75 pt
    ButtonTahomaBold,  // Tahoma 8.25 pt bold
    StatusTahomaBold,  // Tahoma 8.25 pt bold
    LevelLabelVerdana,  // Verdana 14.25 pt
    LabelTahomaBold,  // Tahoma 9.75 pt bold
};

QFont layoutFont(LayoutFont font);

}  // namespace kestrune
