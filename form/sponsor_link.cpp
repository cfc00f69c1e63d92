/*
 * Puts a host name between a fixed scheme and a fixed path and query, once the whole name and each
 * dot-separated label have passed their checks. A refused host gives an empty string.
 */
#include "sponsor_link.h"

#include <algorithm>

namespace kestrune {
namespace {

constexpr std::size_t kMaxHostLength = 253;
constexpr std::size_t kMaxLabelLength = 63;

bool isAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool isHostLabel(std::string_view label) {
    if (label.empty() || label.size() > kMaxLabelLength) return false;
    if (!isAsciiAlnum(label.front()) || !isAsciiAlnum(label.back())) return false;
    return std::all_of(label.begin(), label.end(), [](char c) { return isAsciiAlnum(c) || c == '-'; });
}

bool isHostName(std::string_view host) {
    if (host.empty() || host.size() > kMaxHostLength) return false;
    for (std::size_t start = 0;;) {
        const std::size_t dot = host.find('.', start);
        // With no dot left, substr clips the huge count to the last label. A trailing dot leaves
        // an empty label, so "a.b." is refused.
        if (!isHostLabel(host.substr(start, dot - start))) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

}  // namespace

std::string sponsorPageUrl(std::string_view host) {
    if (!isHostName(host)) return {};
    return "http://" + std::string(host) + "/index.php?id=12378";
}

}  // namespace kestrune
