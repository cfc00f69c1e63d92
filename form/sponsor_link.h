// The address of the sponsor's page: http, the sponsor's host (a build
// setting), "/index.php" and the query "id=12378".
#pragma once

#include <string>
#include <string_view>

namespace kestrune {

// Empty when `host` is not a plain DNS host name (letters, digits and
// hyphens in dot-separated labels), so that nothing is opened.
std::string sponsorPageUrl(std::string_view host);

}  // namespace kestrune
