/*
 * Builds small TZif files in memory and checks what readTzif makes of them: the changes, offsets
 * and footer of a good file, or the problem named for a bad one. The tests start from the same
 * valid parts, alter them or the bytes made from them, and read the result. Each test makes its
 * own copy, so no alteration carries over to another.
 */
#include "zones/tzif_data.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "zone_test_support.h"

namespace kestrune {
namespace {

using test::TzifParts;

// typeOfChange holds indexes into offsets: the change at -100 goes to offsets[1], -7200, and the
// one at 1000 to offsets[0], 3600. The footer also means one hour ahead of UTC, so it agrees with
// the last change.
TzifParts twoChanges() {
    TzifParts parts;
    parts.changes = {-100, 1000};
    parts.typeOfChange = {1, 0};
    parts.offsets = {3600, -7200};
    parts.footer = "<+01>-1";
    return parts;
}

TEST(Tzif, readsTheChangesAndTheFooterOfEachVersion) {
    for (const char version : {'2', '3', '4'}) {
        TzifParts parts = twoChanges();
        parts.version = version;
        const TzifReading reading = readTzif(parts.bytes());
        ASSERT_TRUE(reading.data) << version;
        EXPECT_EQ(reading.data->changes, (std::vector<std::int64_t>{-100, 1000}));
        // The reading gives one offset per change, with the type indexes already resolved, so the
        // order differs from that in the parts. The time before the first change has firstOffset
        // instead.
        EXPECT_EQ(reading.data->offsets, (std::vector<std::int32_t>{-7200, 3600}));
        EXPECT_EQ(reading.data->firstOffset, 3600);
        EXPECT_EQ(reading.data->footer, "<+01>-1");
    }
    TzifParts first = twoChanges();
    // Version 1 is marked by a zero byte, not the digit '1'. That format has no footer, so an
    // empty one is expected although the parts set one.
    first.version = 0;
    const TzifReading reading = readTzif(first.bytes());
    ASSERT_TRUE(reading.data);
    EXPECT_EQ(reading.data->changes, (std::vector<std::int64_t>{-100, 1000}));
    EXPECT_EQ(reading.data->footer, "");
}

TEST(Tzif, readsTimesBeyond32Bits) {
    TzifParts parts = twoChanges();
    // The first time is exactly -2^59, which must still be accepted; 2^59 + 1 is refused in the
    // table of damaged files.
    parts.changes = {-(std::int64_t{1} << 59), std::int64_t{1} << 40};
    const TzifReading reading = readTzif(parts.bytes());
    ASSERT_TRUE(reading.data);
    EXPECT_EQ(reading.data->changes, parts.changes);
}

TEST(Tzif, tellsWhatIsWrongWithAFile) {
    struct Case {
        const char* what;
        std::string bytes;
        TzifProblem problem;
    };
    // Applies one change to a fresh set of valid parts and returns the bytes, so a case fails for
    // its own reason only.
    const auto with = [](auto change) {
        TzifParts parts = twoChanges();
        change(parts);
        return parts.bytes();
    };
    const std::string good = twoChanges().bytes();
    // The footer with its two newlines takes 9 bytes, so cutting 9 and adding an x in front
    // replaces just the opening newline. The case without types clears the changes as well, or
    // their indexes would point at missing types.
    const Case cases[] = {
        {"empty", "", TzifProblem::NotTzif},
        {"text", "# tzdb timezone descriptions\n", TzifProblem::NotTzif},
        {"another magic", "TZiF" + good.substr(4), TzifProblem::NotTzif},
        {"unknown version", with([](TzifParts& p) { p.version = '9'; }), TzifProblem::Damaged},
        {"times out of order", with([](TzifParts& p) { p.changes = {1000, -100}; }), TzifProblem::Damaged},
        {"the same time twice", with([](TzifParts& p) { p.changes = {1000, 1000}; }), TzifProblem::Damaged},
        {"no such type", with([](TzifParts& p) { p.typeOfChange = {2, 0}; }), TzifProblem::Damaged},
        {"no types", with([](TzifParts& p) { p.offsets.clear(), p.changes.clear(), p.typeOfChange.clear(); }),
         TzifProblem::Damaged},
        {"a change beyond 2^59 seconds", with([](TzifParts& p) { p.changes[1] = (std::int64_t{1} << 59) + 1; }),
         TzifProblem::Damaged},
        {"an offset of a day and more", with([](TzifParts& p) { p.offsets[1] = 26 * 3600 + 1; }), TzifProblem::Damaged},
        {"leap seconds", with([](TzifParts& p) { p.leapCount = 1; }), TzifProblem::LeapSeconds},
        {"no newline before the footer", good.substr(0, good.size() - 9) + "x<+01>-1\n", TzifProblem::Damaged},
        {"no newline after it", good.substr(0, good.size() - 1), TzifProblem::Damaged},
        {"more after it", good + "x", TzifProblem::Damaged},
        {"a newline in it", with([](TzifParts& p) { p.footer = "UTC0\nUTC0"; }), TzifProblem::Damaged},
    };
    // The checks do not stop the loop, so one run reports every case that differs, by its name.
    for (const Case& c : cases) {
        const TzifReading reading = readTzif(c.bytes);
        EXPECT_FALSE(reading.data) << c.what;
        EXPECT_EQ(reading.problem, c.problem) << c.what;
    }
}

TEST(Tzif, findsEveryShortenedFileDamaged) {
    const std::string good = twoChanges().bytes();
    // Starts at 4 so that the magic is whole and the file is still known as TZif; the empty file
    // above is NotTzif instead. The last size drops only the final newline.
    for (std::size_t size = 4; size < good.size(); ++size) {
        const TzifReading reading = readTzif(good.substr(0, size));
        EXPECT_FALSE(reading.data) << size;
        EXPECT_EQ(reading.problem, TzifProblem::Damaged) << size;
    }
}

}  // namespace
}  // namespace kestrune
