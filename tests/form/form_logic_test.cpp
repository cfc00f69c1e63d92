/*
 * Drives the form's logic through its public calls against a fake view and compares the view's
 * text log with what each action should leave there. A test feeds in typing, focus, pointer moves,
 * clicks or ticks; the logic answers by calling the view, and the view records one string per
 * call, so both content and order are checked. State carries over from call to call within a test,
 * which is why several tests clear the log between steps or build a new view and logic for each
 * case.
 */
#include "form_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commands.h"
#include "fake_form_view.h"
#include "worked_example.h"

namespace kestrune {
namespace {

using Log = std::vector<std::string>;

// The Help test expects the first two texts word for word, with the ? and & unescaped, and the
// banner test expects the third as the host of the opened page. Changing one here means changing
// those strings too.
constexpr BuiltInTexts kTexts{"https://help.example.org/a?b=1&c", "desk@example.org", "ads.example.com"};

// GoogleTest builds a new fixture for each test, so no log, box text or tick count leaks from one
// to the next. The view must stay declared before the form, since members are built in that order
// and the form is constructed from the view.
class FormLogicTest : public testing::Test {
protected:
    FakeFormView view;
    FormLogic form{view, kTexts};
};

struct TypedCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters and digits.
    const char* name;
    Field field;
    char16_t character;
    bool kept;
};

// GoogleTest finds this by argument-dependent lookup; without it a failing case would be printed
// as the raw bytes of the struct.
void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

class TypedCharacters : public FormLogicTest, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedCharacters, PassOrWarnThenDrop) {
    const TypedCase& c = GetParam();
    EXPECT_EQ(form.typed(c.field, c.character), c.kept);
    const Log warned{"box 48 [] Only Numbers Allowed"};
    // A kept character must leave the log empty, and a dropped one exactly one warning, so a
    // second box or a stray write fails as well.
    EXPECT_EQ(view.log, c.kept ? Log{} : warned);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypedCharacters,
    testing::Values(TypedCase{"Digit0", Field::Open, u'0', true}, TypedCase{"Digit9", Field::High, u'9', true},
                    TypedCase{"Point", Field::Low, u'.', true}, TypedCase{"Backspace", Field::Close, 8, true},
                    TypedCase{"Comma", Field::High, u',', false}, TypedCase{"Minus", Field::High, u'-', false},
                    TypedCase{"Plus", Field::Low, u'+', false}, TypedCase{"Space", Field::Close, u' ', false},
                    TypedCase{"LetterE", Field::Close, u'e', false}, TypedCase{"Escape", Field::Open, 27, false},
                    TypedCase{"CtrlC", Field::Open, 3, false}, TypedCase{"CtrlV", Field::High, 22, false},
                    TypedCase{"CtrlX", Field::Low, 24, false}, TypedCase{"Delete127", Field::Low, 127, false},
                    TypedCase{"FullWidthOne", Field::Close, u'\uFF11', false},
                    TypedCase{"ArabicIndicOne", Field::Close, u'\u0661', false},
                    TypedCase{"MiddleDot", Field::Close, u'\u00B7', false},
                    TypedCase{"NoCharacter", Field::Open, 0, false},
                    // The locked boxes take no typing at all; the rule screens
                    // only the price fields.
                    TypedCase{"LetterInLevelField", Field::Pivot, u'x', true},
                    TypedCase{"LetterInStatus", Field::Status, u'x', true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FormLogicTest, EnteringAPriceFieldSelectsItsTextUnlessTheFocusComesBack) {
    struct Case {
        Field field;
        Entry how;
        Log expected;
    };
    const std::vector<Case> cases = {
        {Field::Open, Entry::First, {"select Open"}},  {Field::High, Entry::Tab, {"select High"}},
        {Field::Low, Entry::Click, {"select Low"}},    {Field::Close, Entry::Return, {}},
        {Field::Pivot, Entry::Tab, {}},                {Field::Status, Entry::Click, {}},
    };
    // One form serves all the cases, so the log is emptied before each and holds only that entry's
    // effect.
    for (const Case& c : cases) {
        view.log.clear();
        form.entered(c.field, c.how);
        EXPECT_EQ(view.log, c.expected) << fieldName(c.field) << " entered " << static_cast<int>(c.how);
    }
}

TEST_F(FormLogicTest, HoverFrameFollowsThePointerOverBannerAndBareSurfaceOnly) {
    struct Case {
        const char* name;
        std::vector<Control> moves;
        Log expected;
        bool shownAtEnd;
    };
    // In "twice round" the banner shows the frame, Other leaves it alone, the first Surface hides
    // it, the second adds nothing, and the banner shows it again: three entries from five moves.
    const std::vector<Case> cases = {
        {"banner", {Control::Banner}, {"frame shown"}, true},
        {"within the banner", {Control::Banner, Control::Banner, Control::Banner}, {"frame shown"}, true},
        {"surface at start", {Control::Surface}, {}, false},
        {"banner then surface", {Control::Banner, Control::Surface}, {"frame shown", "frame hidden"}, false},
        {"banner then controls",
         {Control::Banner, Control::Field, Control::Calculate, Control::Clear, Control::Help, Control::Exit,
          Control::Other},
         {"frame shown"},
         true},
        {"controls alone", {Control::Field, Control::Other, Control::Help}, {}, false},
        {"twice round",
         {Control::Banner, Control::Other, Control::Surface, Control::Surface, Control::Banner},
         {"frame shown", "frame hidden", "frame shown"},
         true},
    };
    for (const Case& c : cases) {
        // Whether the frame is shown is remembered between moves, so each case starts with its own
        // view and logic.
        FakeFormView fresh;
        FormLogic logic(fresh, kTexts);
        for (const Control over : c.moves) logic.pointerMoved(over);
        EXPECT_EQ(fresh.log, c.expected) << c.name;
        // Where it ends up, by what the view was last told.
        const auto told = std::find_if(fresh.log.rbegin(), fresh.log.rend(),
                                       [](const std::string& entry) { return entry.starts_with("frame "); });
        // With no frame entry in the log the search ends at rend, which is tested first so that it
        // is never dereferenced; such a case counts as not shown.
        EXPECT_EQ(told != fresh.log.rend() && *told == "frame shown", c.shownAtEnd) << c.name;
    }
}

TEST_F(FormLogicTest, ClearEmptiesEveryBoxInItsOrderAndNothingElse) {
    // Every box starts filled, so that an empty text at the end proves it was cleared.
    for (auto& text : view.texts) text = "9";
    form.pointerMoved(Control::Banner);
    // Drops the "frame shown" entry of the move above; otherwise the size and the indices below
    // would be off by one.
    view.log.clear();
    form.clicked(Control::Clear);
    ASSERT_EQ(view.log.size(), kClearOrder.size());
    // The expected entries come from kClearOrder itself, so this loop would accept a reordered
    // table. The literal positions after it pin the order.
    for (std::size_t i = 0; i < kClearOrder.size(); ++i) EXPECT_EQ(view.log[i], "set " + fieldName(kClearOrder[i]) + " ");
    for (const auto& text : view.texts) EXPECT_EQ(text, "");
    EXPECT_EQ(std::count(view.log.begin(), view.log.end(), "frame hidden"), 0);  // the frame stays
    // Levels first, then the prices as Open, Low, High, Close, the status last.
    EXPECT_EQ(view.log[15], "set Open ");
    EXPECT_EQ(view.log[16], "set Low ");
    EXPECT_EQ(view.log[17], "set High ");
    EXPECT_EQ(view.log[19], "set Status ");
}

TEST_F(FormLogicTest, HelpShowsTheSixteenLinesWithTheBuiltInAddresses) {
    const std::string expected =
        "[HIGH] ---> Yesterday Highest Price\r\n\r\n[LOW] ---> Yesterday Lowest Price\r\n\r\n"
        "[OPEN] ---> Yesterday Open Price\r\n\r\n[CLOSE] ---> Yesterday Close Price\r\n" +
        std::string(37, '=') +
        "\r\nTo get these Prices just Open your Meta Trader 4 \r\n"
        "and Choose the Currency Pair you want and Choose Daily\r\n"
        "Timeline Then move mouse cursor to yesterday candle \r\n"
        "and you will see prices at the bottom status bar of MetaTrader\r\n" +
        std::string(37, '=') +
        "\r\n\r\n Website : https://help.example.org/a?b=1&c \r\n Email : desk@example.org";
    form.clicked(Control::Help);
    form.clicked(Control::Help);
    // The extra parentheses keep the preprocessor from splitting the macro's arguments at the
    // comma inside the braces.
    EXPECT_EQ(view.log, (Log{"box 64 [Help] " + expected, "box 64 [Help] " + expected}));
}

TEST_F(FormLogicTest, ExitEndsOnceAndTheOtherControlsHaveNoClick) {
    for (const Control control : {Control::Field, Control::Surface, Control::Other}) form.clicked(control);
    EXPECT_EQ(view.log, Log{});
    form.clicked(Control::Exit);
    EXPECT_EQ(view.log, Log{"end"});
}

TEST_F(FormLogicTest, EachBannerClickOpensTheSponsorPageOnce) {
    form.clicked(Control::Banner);
    form.clicked(Control::Banner);
    const std::string open = "open http://ads.example.com/index.php?id=12378";
    EXPECT_EQ(view.log, (Log{open, open}));
}

// A host text that carries a path and a query is refused silently: neither a page nor a warning
// box reaches the log.
TEST_F(FormLogicTest, ABannerWithoutAProperHostOpensNothing) {
    FakeFormView other;
    FormLogic logic(other, BuiltInTexts{"w", "e", "evil.example.com/x?y"});
    logic.clicked(Control::Banner);
    EXPECT_EQ(other.log, Log{});
}

TEST_F(FormLogicTest, CalculateWritesTheWorkedExample) {
    const testing_data::WorkedExample example = testing_data::workedExample();
    view.texts[static_cast<std::size_t>(Field::High)] = example.high;
    view.texts[static_cast<std::size_t>(Field::Low)] = example.low;
    view.texts[static_cast<std::size_t>(Field::Close)] = example.close;
    form.clicked(Control::Calculate);
    // Fatal on purpose: with fewer entries than expected, the loop below would index past the end
    // of the log.
    ASSERT_EQ(view.log.size(), example.shown.size());
    for (std::size_t i = 0; i < example.shown.size(); ++i) {
        const auto& [name, text] = example.shown[i];
        // The example calls the pivot "P" while the view logs the field as "Pivot"; the other
        // names are the same in both.
        EXPECT_EQ(view.log[i], "set " + (name == "P" ? std::string("Pivot") : name) + " " + text);
    }
}

// Low is left empty. The single warning must be the whole log, so no level may be written before
// the prices are checked.
TEST_F(FormLogicTest, CalculateWithAPriceMissingWarnsAndChangesNothing) {
    view.texts[static_cast<std::size_t>(Field::High)] = "1.3";
    view.texts[static_cast<std::size_t>(Field::Close)] = "1.2";
    form.clicked(Control::Calculate);
    EXPECT_EQ(view.log, Log{"box 48 [] You Must specify High,Low and Close Prices "});
}

// Tick by tick from the window's creation: the picture shown (0: none
// asked for).
TEST_F(FormLogicTest, TicksRunTheNineSecondCycle) {
    // Nineteen ticks: two full cycles of six pictures and three idle ticks, then the first tick of
    // a third, which shows the wrap happening twice.
    const std::vector<int> schedule = {1, 2, 3, 4, 5, 6, 0, 0, 0, 1, 2, 3, 4, 5, 6, 0, 0, 0, 1};
    for (std::size_t tick = 0; tick < schedule.size(); ++tick) {
        view.log.clear();
        form.ticked();
        const int picture = schedule[tick];
        EXPECT_EQ(view.log, picture ? Log{"picture " + std::to_string(picture)} : Log{}) << "tick " << tick + 1;
    }
}

TEST_F(FormLogicTest, ATickWhosePictureFailsStillKeepsTheSchedule) {
    // The failed picture leaves no entry, and the third tick is still used up: the fourth shows
    // picture 4 instead of trying 3 again. Nine ticks thus log five pictures, and the tenth starts
    // over at 1.
    view.failingElement = 3;
    for (int tick = 1; tick <= 9; ++tick) form.ticked();
    EXPECT_EQ(view.log, (Log{"picture 1", "picture 2", "picture 4", "picture 5", "picture 6"}));
    form.ticked();
    EXPECT_EQ(view.log.back(), "picture 1");
}

}  // namespace
}  // namespace kestrune
