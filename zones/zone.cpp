/*
 * Turns a text into a zone, then answers which span of one offset holds a UTC moment and which
 * moments a local time stands for. A zone is either a single fixed offset or a shared, unchanging
 * ZoneRules, which joins a zone file's changes to the POSIX rule that follows them. Lookup tries
 * the possible readings of the text in turn, and the first that fits decides which kind results.
 * Local times are resolved by walking from span to span through the same UTC lookup.
 */
#include "zones/zone.h"

#include <algorithm>
#include <vector>

#include "zones/posix_rule.h"
#include "zones/tzif_data.h"

namespace kestrune {

// The rules of a zone whose offset changes: a zone file's changes and then
// its footer's rule, or a POSIX rule alone.
class ZoneRules {
public:
    // With no changes in data_, every moment falls through to the rule.
    explicit ZoneRules(const PosixRule& rule) : footer_(rule) {}
    ZoneRules(TzifData data, std::optional<PosixRule> footer) : data_(std::move(data)), footer_(footer) {}

    OffsetSpan spanAt(std::int64_t utc) const {
        const std::vector<std::int64_t>& changes = data_.changes;
        // The search finds the first change later than utc, so a moment equal to a change belongs
        // to the span it opens. With changes at 100 and 200, utc 100 finds 200 and yields the span
        // from 100 to 200.
        const auto after = std::upper_bound(changes.begin(), changes.end(), utc);
        if (after == changes.end() && footer_) {
            OffsetSpan span = footer_->spanAt(utc);
            // The rule knows nothing of the file's changes and may put the start of its span
            // before the last of them. If the rule says 400 and the last change is at 1000, the
            // span begins at 1000.
            if (!changes.empty()) span.begin = std::max(span.begin, changes.back());
            return span;
        }
        // With neither changes nor a footer, firstOffset holds for all time.
        if (after == changes.begin()) return {kNoBegin, changes.empty() ? kNoEnd : changes.front(), data_.firstOffset};
        const auto index = static_cast<std::size_t>(after - changes.begin()) - 1;
        return {changes[index], after == changes.end() ? kNoEnd : *after, data_.offsets[index]};
    }

private:
    TzifData data_;
    std::optional<PosixRule> footer_;
};

namespace {

bool twoDigits(std::string_view text, std::size_t at, int& value) {
    if (text.size() < at + 2 || text[at] < '0' || text[at] > '9' || text[at + 1] < '0' || text[at + 1] > '9')
        return false;
    value = (text[at] - '0') * 10 + (text[at + 1] - '0');
    return true;
}

}  // namespace

std::optional<std::int32_t> readFixedOffset(std::string_view text) {
    if (text.empty() || (text[0] != '+' && text[0] != '-')) return std::nullopt;
    int hours = 0, minutes = 0;
    if (!twoDigits(text, 1, hours) || hours > 23) return std::nullopt;
    if (text.size() == 5 && !twoDigits(text, 3, minutes)) return std::nullopt;
    if (text.size() == 6 && (text[3] != ':' || !twoDigits(text, 4, minutes))) return std::nullopt;
    // The length picks the form: 3 for "+02", 5 for "-0500", 6 for "+02:00". Four characters such
    // as "+023" pass the lines above and are refused here.
    if ((text.size() != 3 && text.size() != 5 && text.size() != 6) || minutes > 59) return std::nullopt;
    const std::int32_t seconds = (hours * 60 + minutes) * 60;
    // The sign covers hours and minutes together: "-0530" is 330 minutes, so -19800, and "-00:30"
    // keeps its minus though its hours are zero.
    return text[0] == '-' ? -seconds : seconds;
}

Zone::Zone() : name_("UTC") {}

Zone::Zone(std::string name, std::int32_t fixedOffset, std::shared_ptr<const ZoneRules> rules)
    : name_(std::move(name)), fixedOffset_(fixedOffset), rules_(std::move(rules)) {}

ZoneLookup Zone::find(std::string_view text, const ZoneDatabase& database) {
    const std::string name(text);
    if (text == "UTC") return {Zone(name, 0, nullptr)};
    if (const std::optional<std::int32_t> offset = readFixedOffset(text)) return {Zone(name, *offset, nullptr)};
    if (const std::optional<std::string> file = database.zoneFile(text)) {
        ZoneLookup found = ofZoneFile(name, *file);
        // Only a file that is not TZif lets the text be tried as a rule. A damaged file, or one
        // with leap seconds, ends the search with its own problem.
        if (found.zone || found.problem != ZoneProblem::Unknown) return found;
    }
    if (const std::optional<PosixRule> rule = PosixRule::read(text)) {
        // A rule without daylight saving gives the same unbounded span for any moment, so asking
        // at 0 is enough to tell it apart and store it as a fixed offset.
        const OffsetSpan always = rule->spanAt(0);
        if (always.begin == kNoBegin && always.end == kNoEnd) return {Zone(name, always.offset, nullptr)};
        return {Zone(name, 0, std::make_shared<const ZoneRules>(*rule))};
    }
    return {};
}

ZoneLookup Zone::ofZoneFile(std::string name, std::string_view bytes) {
    TzifReading reading = readTzif(bytes);
    if (!reading.data) {
        switch (reading.problem) {
            case TzifProblem::NotTzif:
                return {std::nullopt, ZoneProblem::Unknown};
            case TzifProblem::Damaged:
                return {std::nullopt, ZoneProblem::Damaged};
            case TzifProblem::LeapSeconds:
                return {std::nullopt, ZoneProblem::LeapSeconds};
        }
    }
    std::optional<PosixRule> footer;
    if (!reading.data->footer.empty()) {
        footer = PosixRule::read(reading.data->footer);
        // An unreadable footer refuses the whole file, since otherwise the last offset would
        // silently hold for all later times.
        if (!footer) return {std::nullopt, ZoneProblem::Damaged};
    }
    return {Zone(std::move(name), 0, std::make_shared<const ZoneRules>(std::move(*reading.data), footer))};
}

OffsetSpan Zone::spanAt(std::int64_t utc) const {
    if (!rules_) return {kNoBegin, kNoEnd, fixedOffset_};
    return rules_->spanAt(utc);
}

LocalPlace Zone::placeOf(std::int64_t local) const {
    // Every span whose clock shows `local` lies within the largest offset
    // of it, either way.
    std::vector<std::int64_t> moments;
    OffsetSpan span = spanAt(local - kMaxZoneOffset);
    while (true) {
        const std::int64_t utc = local - span.offset;
        // A candidate counts only if its own span holds it. Say the offset falls from 3600 to 0 at
        // UTC 10000: local 11000 gives 7400 in the first span and 11000 in the second, so it is
        // repeated. If it rises from 0 to 3600 at UTC 1000, local 2000 gives 2000 and -1600,
        // neither held, so it is skipped.
        if (span.holds(utc) && (moments.empty() || moments.back() != utc)) moments.push_back(utc);
        if (span.end == kNoEnd || span.end > local + kMaxZoneOffset) break;
        // A span's end is the first second after it, so looking it up gives the span that follows.
        span = spanAt(span.end);
    }
    if (moments.empty()) return {LocalPlace::Kind::Skipped, 0, 0};
    std::sort(moments.begin(), moments.end());
    moments.erase(std::unique(moments.begin(), moments.end()), moments.end());
    if (moments.size() == 1) return {LocalPlace::Kind::Once, moments.front(), moments.front()};
    // Should more than two moments be found, the outermost two are reported.
    return {LocalPlace::Kind::Repeated, moments.front(), moments.back()};
}

}  // namespace kestrune
