// The Calculate command: reads the high, low and close fields, computes the
// levels and writes their texts and the status into the output fields.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "levels.h"

namespace kestrune {

// The text boxes the command reads or writes. The level fields follow the
// order of Level, so levelField(Level) is a plain offset.
enum class Field : std::size_t {
    Open, High, Low, Close,
    Pivot, S1, S2, S3, R1, R2, R3, H1, H2, H3, H4, L1, L2, L3, L4,
    Status,
};

constexpr Field levelField(Level level) {
    return static_cast<Field>(static_cast<std::size_t>(Field::Pivot) + static_cast<std::size_t>(level));
}

// Message box styles: OK button with a warning or an information icon.
enum class MessageStyle : int { Warning = 48, Information = 64 };

inline constexpr std::string_view kMissingPriceMessage = "You Must specify High,Low and Close Prices ";
inline constexpr std::string_view kTooLargeMessage =
    "The prices are too large to calculate. Enter smaller prices.";

// What the command needs of the window. Texts are UTF-8.
class CalcView {
public:
    virtual ~CalcView() = default;
    virtual std::string fieldText(Field field) const = 0;
    virtual void setFieldText(Field field, std::string_view text) = 0;
    // Modal: returns when the user has closed the box. An empty title gives
    // the box the application's title.
    virtual void showMessage(std::string_view prompt, MessageStyle style, std::string_view title = {}) = 0;
};

class CalculateCommand {
public:
    explicit CalculateCommand(CalcView& view) : view_(view) {}

    // The Click of the Calculate button.
    void run();

private:
    // Reads the three prices into high_, low_ and close_. False on overflow.
    bool SendV();
    bool anyPriceMissing() const;

    CalcView& view_;
    double high_ = 0.0;
    double low_ = 0.0;
    double close_ = 0.0;
};

}  // namespace kestrune
