/*
 * Runs the Calculate command against a view held in memory and checks what it writes, in which
 * order, and when it refuses. A test puts prices straight into the view's texts, runs the command
 * and compares the recorded writes and messages. Runs within a test share one view, so the record
 * of writes is cleared where only the later run counts; the texts stay, which shows whether a
 * refused run left earlier results alone.
 */
#include "calculate_command.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "worked_example.h"

namespace kestrune {
namespace {

// Records every read, write and message so that tests can check order and
// that nothing else was touched.
class FakeView final : public CalcView {
public:
    struct Message {
        std::string prompt;
        MessageStyle style;
        std::string title;
    };

    std::string fieldText(Field field) const override {
        reads.push_back(field);
        return texts[index(field)];
    }
    void setFieldText(Field field, std::string_view text) override {
        writes.emplace_back(field, std::string(text));
        texts[index(field)] = text;
    }
    void showMessage(std::string_view prompt, MessageStyle style, std::string_view title) override {
        messages.push_back({std::string(prompt), style, std::string(title)});
    }

    // Bypasses setFieldText, so that writes holds only what the command itself wrote.
    void setPrices(std::string high, std::string low, std::string close) {
        texts[index(Field::High)] = std::move(high);
        texts[index(Field::Low)] = std::move(low);
        texts[index(Field::Close)] = std::move(close);
    }
    const std::string& text(Field field) const { return texts[index(field)]; }

    // One text for each field; the size holds only while Status is the last enumerator of Field.
    std::array<std::string, static_cast<std::size_t>(Field::Status) + 1> texts;
    mutable std::vector<Field> reads;
    std::vector<std::pair<Field, std::string>> writes;
    std::vector<Message> messages;

private:
    static std::size_t index(Field field) { return static_cast<std::size_t>(field); }
};

class CalculateCommandTest : public testing::Test {
protected:
    void run() { command.run(); }

    // Declared before the command, which is initialised with it.
    FakeView view;
    CalculateCommand command{view};
};

TEST_F(CalculateCommandTest, WritesTheFifteenLevelsThenTheStatusInOrder) {
    const testing_data::WorkedExample example = testing_data::workedExample();
    view.setPrices(example.high, example.low, example.close);
    run();
    // The level fields in the order of the levels, then the status.
    std::vector<std::pair<Field, std::string>> expected;
    // Counts up from Pivot, so the enumerators of the level fields must follow one another in the
    // order of example.shown.
    for (std::size_t i = 0; i < example.shown.size(); ++i)
        expected.emplace_back(static_cast<Field>(static_cast<std::size_t>(Field::Pivot) + i), example.shown[i].second);
    EXPECT_EQ(view.writes, expected);
    EXPECT_TRUE(view.messages.empty());
    for (const Field read : view.reads) EXPECT_NE(read, Field::Open) << "the open price takes no part";
}

TEST_F(CalculateCommandTest, RunningTwiceWritesTheSameTextsAgain) {
    view.setPrices("109.50", "108.625", "109.25");
    run();
    const auto first = view.writes;
    view.writes.clear();
    run();
    EXPECT_EQ(view.writes, first);
    // The sum 327.375 divided by 3 is exactly 109.125, a tie at two decimals; the expected text
    // has it go to the even digit.
    EXPECT_EQ(view.text(Field::Pivot), "109.12");
}

struct MissingCase {
    std::string high, low, close;
    // GoogleTest finds this by argument-dependent lookup; the quotes make an empty price visible
    // in a failure's output.
    friend void PrintTo(const MissingCase& c, std::ostream* os) {
        *os << '"' << c.high << "\" \"" << c.low << "\" \"" << c.close << '"';
    }
};

class MissingPriceTest : public CalculateCommandTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPriceTest, ShowsOneWarningAndChangesNothing) {
    view.setPrices(GetParam().high, GetParam().low, GetParam().close);
    run();
    ASSERT_EQ(view.messages.size(), 1u);
    // Compared character for character, the trailing space included.
    EXPECT_EQ(view.messages[0].prompt, "You Must specify High,Low and Close Prices ");
    EXPECT_EQ(view.messages[0].style, MessageStyle::Warning);
    EXPECT_EQ(view.messages[0].title, "") << "the box takes the application's title";
    EXPECT_TRUE(view.writes.empty());
}

INSTANTIATE_TEST_SUITE_P(OneOrMoreEmpty, MissingPriceTest,
                         testing::Values(MissingCase{"", "1.2", "1.3"}, MissingCase{"1.4", "", "1.3"},
                                         MissingCase{"1.4", "1.2", ""}, MissingCase{"", "", "1.3"},
                                         MissingCase{"", "", ""}));

TEST_F(CalculateCommandTest, APointOrAZeroIsAPrice) {
    for (const char* text : {".", "0"}) {
        view.writes.clear();
        view.setPrices(text, text, text);
        run();
        EXPECT_TRUE(view.messages.empty()) << text;
        // Fifteen levels and the status. Three equal prices make the pivot equal to the close,
        // hence the status text below.
        EXPECT_EQ(view.writes.size(), 16u) << text;
        EXPECT_EQ(view.text(Field::Status), "Close = Pivot Point");
    }
}

TEST_F(CalculateCommandTest, ARefusedRunKeepsTheEarlierResults) {
    view.setPrices("1.2345", "1.2000", "1.2172");
    run();
    const auto resultsBefore = view.texts;
    view.setPrices("1.2345", "", "1.2172");
    view.writes.clear();
    run();
    EXPECT_EQ(view.messages.size(), 1u);
    EXPECT_TRUE(view.writes.empty());
    EXPECT_EQ(view.text(Field::Pivot), resultsBefore[static_cast<std::size_t>(Field::Pivot)]);
    // Still the first run's status. Its pivot is 3.6517 / 3 = 1.21723..., shown as 1.2172 like the
    // close, yet the status says less: the comparison uses the pivot before it is rounded for
    // display.
    EXPECT_EQ(view.text(Field::Status), "Close < Pivot Point");
}

struct OverflowCase {
    std::string name, high, low, close;
};

class OverflowTest : public CalculateCommandTest, public testing::WithParamInterface<OverflowCase> {};

TEST_P(OverflowTest, WarnsOnceAndLeavesEveryFieldUntouched) {
    view.setPrices("1.2345", "1.2000", "1.2172");
    run();
    view.writes.clear();
    view.setPrices(GetParam().high, GetParam().low, GetParam().close);
    run();
    ASSERT_EQ(view.messages.size(), 1u);
    EXPECT_EQ(view.messages[0].prompt, kTooLargeMessage);
    EXPECT_EQ(view.messages[0].style, MessageStyle::Warning);
    EXPECT_TRUE(view.writes.empty());
    // The result of the good run at the start, which gives the refused run something it could have
    // spoilt.
    EXPECT_EQ(view.text(Field::Pivot), "1.2172");
}

// Each case leaves the range of a double, whose largest value is about 1.798e308, at another step.
// PriceText is 1e309. The second case also has an empty price, and the size warning wins. Sum
// reaches 3.4e308. SumReadBack has a finite sum, but its text, cut to 15 digits, rounds up past
// the largest double. Level has a sum of 0, while high minus low is 3.4e308.
INSTANTIATE_TEST_SUITE_P(
    TooLarge, OverflowTest,
    testing::Values(OverflowCase{"PriceText", "1" + std::string(309, '0'), "1", "1"},
                    OverflowCase{"PriceTextWithAnotherFieldEmpty", "1", "", "1e999"},
                    OverflowCase{"Sum", "1.7e308", "1.7e308", "1"},
                    OverflowCase{"SumReadBack", "1.7976931348623157e308", "0", "0"},
                    OverflowCase{"Level", "1.7e308", "-1.7e308", "0"}),
    [](const testing::TestParamInfo<OverflowCase>& info) { return info.param.name; });

}  // namespace
}  // namespace kestrune
