// Fonts by face name. Verdana and Tahoma are asked for by name; where a
// desktop lacks them, the DejaVu faces of nearly the same metrics stand in.
#pragma once

#include <QFont>
#include <QStringView>

namespace kestrune {

QFont fontOf(QStringView face, double points, bool bold);

}  // namespace kestrune
