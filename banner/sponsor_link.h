// The address of the sponsor's page: http, the sponsor's host (a build
// setting), "/index.php" and the query "id=12378".
#pragma once

#include <QString>
#include <QUrl>

namespace kestrune {

// An empty URL when `host` is not a plain host name, so that nothing is
// opened.
QUrl sponsorPageUrl(const QString& host);

}  // namespace kestrune
