/*
 * Builds the sponsor's URL from a host name, which must first pass a check of its length and of
 * each dot-separated label.
 */
#include "sponsor_link.h"

#include <QRegularExpression>

namespace kestrune {
namespace {

bool isHostName(const QString& host) {
    // One to 63 characters, with hyphens only inside: "a-b" matches, "-a" does not.
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    if (host.isEmpty() || host.size() > 253) return false;
    // Empty parts are kept by split, so "a..b" is refused.
    for (const QString& part : host.split(QLatin1Char('.'))) {
        if (!label.match(part).hasMatch()) return false;
    }
    return true;
}

}  // namespace

QUrl sponsorPageUrl(const QString& host) {
    if (!isHostName(host)) return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host, QUrl::StrictMode);
    url.setPath(QStringLiteral("/index.php"), QUrl::StrictMode);
    url.setQuery(QStringLiteral("id=12378"), QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

}  // namespace kestrune
