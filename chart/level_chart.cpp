/*
 * Draws pivot levels and candles as one SVG text, from rows given oldest first. The constructor of
 * Drawing does the measuring: it turns rows into sessions, finds the price range, and settles
 * ticks, slots, title and canvas. svg() then appends the parts to one writer, later parts painted
 * over earlier ones. A row's levels belong to the slot after its own candle, so an extra first row
 * gives levels only, and the last slot has levels but no candle. y() and slotLeft() place prices
 * and sessions for the parts alike.
 */
#include "chart/level_chart.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "calc/number_rules.h"
#include "chart/chart_axes.h"
#include "chart/svg_writer.h"
#include "chart/time_axis.h"

namespace kestrune {
namespace {

using L = ChartLayout;

// The window's label colours: resistances red, the pivot dark blue,
// supports green. The candles' two colours differ in lightness as much as
// in hue, so that they stay apart for every kind of colour vision and in
// grey.
constexpr std::string_view kRed = "rgb(255,0,0)";
constexpr std::string_view kDarkBlue = "rgb(0,0,192)";
constexpr std::string_view kGreen = "rgb(0,128,0)";
constexpr std::string_view kUpFill = "rgb(246,232,195)";
constexpr std::string_view kDownFill = "rgb(140,81,10)";
constexpr std::string_view kCandleEdge = "rgb(80,80,80)";
constexpr std::string_view kMonospace = "DejaVu Sans Mono, monospace";

// The kinds of level by their look: the top central level is drawn as a resistance is, the bottom
// central one as a support.
enum class Kind { Pivot, Above, Below, CamarillaHigh, CamarillaLow };

Kind kindOf(LevelKind level) {
    switch (level) {
        case LevelKind::Pivot: return Kind::Pivot;
        case LevelKind::Resistance:
        case LevelKind::TopCentral: return Kind::Above;
        case LevelKind::Support:
        case LevelKind::BottomCentral: return Kind::Below;
        case LevelKind::CamarillaHigh: return Kind::CamarillaHigh;
        case LevelKind::CamarillaLow: return Kind::CamarillaLow;
    }
    return Kind::Pivot;
}

// Holds the attribute texts as SVG takes them. They are views, here of constants, so any new
// colour or width must live as long as the program too.
struct Stroke {
    std::string_view colour;
    std::string_view width;
    std::string_view dashes;  // empty: solid
};

// Camarilla's levels reuse the red and green of the others; the thinner, dashed line is what tells
// them apart.
Stroke strokeOf(Kind kind) {
    switch (kind) {
        case Kind::Pivot: return {kDarkBlue, "2", ""};
        case Kind::Above: return {kRed, "1.5", ""};
        case Kind::Below: return {kGreen, "1.5", ""};
        case Kind::CamarillaHigh: return {kRed, "1", "3 2"};
        case Kind::CamarillaLow: return {kGreen, "1", "3 2"};
    }
    return {};
}

// Both Camarilla kinds get the same word; the legend still lists them apart, because their colours
// differ.
std::string kindWords(LevelKind level) {
    switch (level) {
        case LevelKind::Pivot: return "Pivot";
        case LevelKind::Resistance: return "Resistance";
        case LevelKind::TopCentral: return "Top central";
        case LevelKind::Support: return "Support";
        case LevelKind::BottomCentral: return "Bottom central";
        case LevelKind::CamarillaHigh:
        case LevelKind::CamarillaLow: return "Camarilla";
    }
    return {};
}

std::string_view periodWords(Period period) {
    switch (period) {
        case Period::Bar: return "each bar";
        case Period::Day: return "by day";
        case Period::Week: return "by week";
        case Period::Month: return "by month";
        case Period::Quarter: return "by quarter";
        case Period::Year: return "by year";
    }
    return {};
}

// One level as drawn. The value is read back from the text, so that the line lies exactly where
// its label says, and not at the unrounded price.
struct Level {
    std::size_t index;  // in the method's order
    std::string_view name;
    LevelKind kind;
    std::string text;
    double value;
};

struct Session {
    // Points into the caller's rows, which must stay alive and unmoved for as long as the Drawing
    // is used.
    const ChartRow* row;
    std::string key;    // the period label, or the date, as the row has it
    std::vector<Level> levels;  // those drawn
};

// What names a row: its period, else its date (and time, where dates
// alone do not tell the rows apart), else its place in the CSV.
std::string keyOf(const ChartRow& row, bool withTime) {
    if (!row.periodLabel.empty()) return row.periodLabel;
    if (row.date.empty()) return "row " + std::to_string(row.number);
    if (withTime && !row.time.empty()) return row.date + " " + row.time;
    return row.date;
}

// The open is NaN where the history has none.
std::string pricesTitle(const std::string& key, const Bar& bar) {
    const std::string open = std::isnan(bar.open) ? std::string() : " O " + numberToText(bar.open);
    return key + open + " H " + numberToText(bar.high) + " L " + numberToText(bar.low) + " C " +
           numberToText(bar.close);
}

// Needs no font metrics, since each character takes the same advance; it holds only for text set
// in kMonospace at the label size.
double textWidth(std::string_view text) { return static_cast<double>(labelColumns(text)) * L::kLabelAdvance; }

// Boxes `height` tall wanted centred at `wanted` (sorted), moved apart as
// little as it takes so that none overlaps the next, all within [top,
// bottom] where they fit in it.
std::vector<double> spreadApart(const std::vector<double>& wanted, double height, double top, double bottom) {
    std::vector<double> at = wanted;
    const std::size_t n = at.size();
    if (n == 0) return at;
    const double lowest = top + height / 2, highest = bottom - height / 2;
    // First pass, downwards: each box is pushed below the one before. With height 10, top 0 and
    // bottom 40, centres wanted at 8, 10 and 38 become 8, 18 and 38.
    for (std::size_t i = 0; i < n; ++i) {
        at[i] = std::max(at[i], lowest);
        if (i > 0) at[i] = std::max(at[i], at[i - 1] + height);
    }
    // Second pass, upwards, only when the last box sticks out: 38 goes back to 35, and the boxes
    // above move only if they would now overlap, so 8 and 18 stay.
    if (at[n - 1] > highest) {
        at[n - 1] = highest;
        for (std::size_t i = n - 1; i-- > 0;) at[i] = std::min(at[i], at[i + 1] - height);
    }
    // More than the room holds: from the top down, overlapping nothing.
    if (at[0] < lowest) {
        // Five boxes of height 10 in a room of 40 end up at 5, 15, 25, 35 and 45: the last ones
        // run past the bottom, but each can still be read.
        for (std::size_t i = 0; i < n; ++i) at[i] = lowest + static_cast<double>(i) * height;
    }
    return at;
}

// One chart in the making. The members are filled by the constructor in an order where each step
// needs the ones before it, and the drawing methods rely on all of them. They append to svg_, so
// one object serves for one call of svg().
class Drawing {
public:
    Drawing(const std::vector<ChartRow>& rows, std::size_t sessions, const ChartHeading& heading,
            const ChartStyle& style);
    std::string svg();

private:
    // The last tick lies at the top of the plot and the first at its bottom, so a higher price has
    // a smaller y. With ticks from 10 to 20, the plot's top at 70 and a height of 400, price 15
    // gives 2.5 / 5 of the height, y 270. Prices are halved before they are subtracted, because
    // the difference of two huge ones might not fit in a double.
    double y(double price) const {
        const double top = ticks_.last(), bottom = ticks_.first;
        return plotTop_ + (top / 2 - price / 2) / (top / 2 - bottom / 2) * plotHeight_;
    }
    // Slot 0 is the first candle's. The slot one past the last is allowed too, and gives the right
    // edge of the plot.
    double slotLeft(std::size_t slot) const { return left_ + static_cast<double>(slot) * slotWidth_; }
    double plotRight() const { return slotLeft(slots_); }
    void layOut(std::size_t candles);
    void heading();
    void legend();
    void priceAxis();
    void timeAxis();
    void candles();
    void levels();
    void nextLabels();

    // Heading and style are held by reference and must outlive the Drawing.
    const ChartHeading& heading_;
    const ChartStyle& style_;
    // names_ and kinds_ run in step: the same index means the same level in both, in the user's
    // choice and in a row's values.
    std::span<const std::string_view> names_;
    std::span<const LevelKind> kinds_;
    std::vector<Session> sessions_;
    std::size_t firstCandle_ = 0;  // sessions_[0] gives only levels when 1
    // One for each candle and a blank one for the session to come, so there is at least one even
    // without rows.
    std::size_t slots_ = 0;
    double slotWidth_ = 0;
    // These start as the size asked for and may grow: the height for a plot of at least 60, the
    // width for slots that are not too narrow.
    double width_ = 0, height_ = 0;
    double left_ = 0, plotTop_ = 0, plotHeight_ = 0, labelsWidth_ = 0;
    int legendLines_ = 1;
    PriceTicks ticks_;
    std::string title_;
    // Replaced at the end of the constructor, when the final size is known.
    SvgWriter svg_{0, 0};
};

struct LegendItem {
    std::string words;
    std::optional<Stroke> stroke;  // none: a candle
    std::string_view fill;
};

// The text starts 26 after the item's left edge, past its sample, and 18 separate it from the next
// item. The legend's font is proportional, so 7.2 a character is an estimate: "Down" takes 26 +
// 28.8 + 18 = 72.8.
double legendItemWidth(const LegendItem& item) { return 26 + 7.2 * static_cast<double>(labelColumns(item.words)) + 18; }

// Levels that look alike and are of the same kind share an item, so R1 and R2 become "Resistance
// R1 R2" beside one sample line.
std::vector<LegendItem> legendItems(std::span<const std::string_view> names, std::span<const LevelKind> kinds,
                                    const LevelChoice& chosen) {
    // The two candle items have no stroke, so the search for a like item below passes them over.
    std::vector<LegendItem> items{{"Up (close ≥ open)", std::nullopt, kUpFill}, {"Down", std::nullopt, kDownFill}};
    for (std::size_t level = 0; level < names.size(); ++level) {
        if (!chosen.test(level)) continue;
        const Kind kind = kindOf(kinds[level]);
        const std::string words = kindWords(kinds[level]);
        // Colour and dashes alone would not do: a top central level has the stroke of a
        // resistance, and only the leading words keep the two in separate items.
        const auto same = std::find_if(items.begin(), items.end(), [&](const LegendItem& item) {
            return item.stroke && item.stroke->colour == strokeOf(kind).colour &&
                   item.stroke->dashes == strokeOf(kind).dashes && item.words.starts_with(words);
        });
        if (same != items.end()) {
            same->words.append(" ").append(names[level]);
        } else {
            items.push_back({words + " " + std::string(names[level]), strokeOf(kind), {}});
        }
    }
    return items;
}

// Runs the wrapping of legend() without drawing, since the plot's top depends on the count of
// lines. The two must wrap by the same rule, or the legend would run into the plot. If layOut()
// widens the canvas later, the legend needs as many lines or fewer.
int legendLinesFor(const std::vector<LegendItem>& items, double width) {
    int lines = 1;
    double x = L::kMargin;
    for (const LegendItem& item : items) {
        // The second test keeps an item wider than the canvas from opening a new line when it is
        // already the first on its own.
        if (x + legendItemWidth(item) > width - L::kMargin && x > L::kMargin) {
            x = L::kMargin;
            ++lines;
        }
        x += legendItemWidth(item);
    }
    return lines;
}

Drawing::Drawing(const std::vector<ChartRow>& rows, std::size_t sessions, const ChartHeading& heading,
                 const ChartStyle& style)
    : heading_(heading), style_(style), names_(levelNames(heading.method)), kinds_(levelKinds(heading.method)) {
    // One pair of neighbours with the same date is enough to put the time into the key of every
    // row that has one, so that keys are written alike all over the chart.
    bool sameDates = false;
    for (std::size_t i = 1; i < rows.size(); ++i) sameDates = sameDates || rows[i].date == rows[i - 1].date;
    // Reversed at the start, so that the first price covered sets both ends.
    double low = INFINITY, high = -INFINITY;
    const auto cover = [&](double price) {
        low = std::min(low, price);
        high = std::max(high, price);
    };
    int decimals = 0;
    // With 3 sessions asked for, 4 rows make the first one a giver of levels only; 3 rows or fewer
    // each get a candle, and the first candle then has no levels across it.
    firstCandle_ = rows.size() > sessions ? 1 : 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Session session{.row = &rows[i], .key = keyOf(rows[i], sameDates), .levels = {}};
        // A row may have fewer levels than the method has names; neither array is read past the
        // shorter count.
        const std::size_t count = std::min(rows[i].levels.count, names_.size());
        for (std::size_t level = 0; level < count; ++level) {
            if (!style.levels.test(level)) continue;
            // Drawn where its text lies, as the trader reads it.
            std::string text = rows[i].levelText(level);
            const std::optional<double> value = textToNumber(text);
            // A text whose number is too large for a double gives nullopt. Such a level is left
            // out altogether: no line, no label and no effect on the price range.
            if (!value || !std::isfinite(*value)) continue;
            session.levels.push_back({level, names_[level], kinds_[level], std::move(text), *value});
            cover(*value);
        }
        // The candle of a row that gives only levels is not drawn, so its high and low must not
        // stretch the scale.
        if (i >= firstCandle_) {
            cover(rows[i].candle.low);
            cover(rows[i].candle.high);
        }
        // The finest precision of any row, so that ticks are written with as many decimals as the
        // most precise level.
        decimals = std::max(decimals, rows[i].decimals);
        sessions_.push_back(std::move(session));
    }
    const std::size_t candles = sessions_.size() - firstCandle_;
    slots_ = candles + 1;
    width_ = style.size.width;
    height_ = style.size.height;
    // From here on the order matters: the legend's lines give the plot's top, that gives its
    // height, the height gives the number of ticks, and the width of their texts is what layOut()
    // starts from.
    legendLines_ = legendLinesFor(legendItems(names_, kinds_, style.levels), width_);
    plotTop_ = L::kLegendBaseline + (legendLines_ - 1) * L::kLegendLine + 16;
    // On a low canvas with a tall legend the plot keeps a height of 60, and the next line makes
    // the picture taller to fit it.
    plotHeight_ = std::max(60.0, height_ - plotTop_ - L::kBottom);
    height_ = plotTop_ + plotHeight_ + L::kBottom;
    // About one tick for every 40 of height, between 3 and 14: a plot 400 high asks for 10, one
    // 100 high for 3 instead of 2.
    const int most = std::clamp(static_cast<int>(plotHeight_ / 40), 3, 14);
    // Without rows low and high are still infinite, so a plain scale from 0 to 1 is drawn.
    ticks_ = sessions_.empty() ? roundTicks(0, 1, most, decimals) : roundTicks(low, high, most, decimals);
    layOut(candles);

    std::string title = style.title ? *style.title : instrumentName(heading.file);
    title += " \u2013 " + std::string(methodName(heading.method)) + " levels, " + std::string(periodWords(heading.period));
    if (candles > 0) {
        const std::string& first = sessions_[firstCandle_].key;
        const std::string& last = sessions_.back().key;
        // A chart of one session names it once, without "to".
        title += ", " + first + (first == last ? std::string() : " to " + last);
    }
    title_ = std::move(title);
    // Comes after layOut(), which may have widened the canvas: the writer has to be given the
    // final size.
    svg_ = SvgWriter(width_, height_);
}

// The price labels at the left, the levels' labels at the right, the
// slots between them filling the rest; the canvas grows wider only where
// the slots would be narrower than kNarrowestSlot.
void Drawing::layOut(std::size_t candles) {
    double widestTick = 0;
    for (int i = 0; i < ticks_.count; ++i) widestTick = std::max(widestTick, textWidth(tickText(ticks_, i)));
    // Tick texts end 7 left of the plot, so the 14 leave another 7 between the widest of them and
    // the picture's edge.
    left_ = std::max(48.0, widestTick + 14);
    double widestLabel = 0;
    if (!sessions_.empty()) {
        // Only the last session's levels are named at the right, so only their texts need room
        // there.
        for (const Level& level : sessions_.back().levels) {
            widestLabel = std::max(widestLabel, textWidth(std::string(level.name) + " " + std::string(level.text)));
        }
    }
    // The texts start 8 right of the plot; the other 6 are space after them. With no levels to
    // name, the column disappears.
    labelsWidth_ = widestLabel > 0 ? widestLabel + 14 : 0;
    const double slotsWidth = width_ - left_ - labelsWidth_ - L::kMargin;
    slotWidth_ = slotsWidth / static_cast<double>(slots_);
    // Also catches a slotsWidth that is zero or negative, when the labels on both sides take up
    // the whole canvas. The width is then built up again from its parts.
    if (slotWidth_ < L::kNarrowestSlot) {
        slotWidth_ = L::kNarrowestSlot;
        width_ = left_ + static_cast<double>(slots_) * slotWidth_ + labelsWidth_ + L::kMargin;
    }
    (void)candles;
}

void Drawing::heading() {
    // The title and the description come before any shape, as SVG wants them for naming the
    // document as a whole.
    svg_.textElement("title", {}, title_);
    const std::size_t candles = sessions_.size() - firstCandle_;
    svg_.textElement("desc", {},
                     "Candles of the last " + std::to_string(candles) + (candles == 1 ? " session" : " sessions") +
                         "; across each, the levels the session before it gave, as steps from one session to the "
                         "next; at the right edge, over a blank slot, the levels of the last row for the session to "
                         "come, each with its name and text.");
    // An SVG has no background of its own; this one must come first, or it would cover what is
    // drawn before it.
    svg_.empty("rect", {{"width", svgNumber(width_)}, {"height", svgNumber(height_)}, {"fill", "white"}});
    // The visible title cut to the width, in the monospaced font, whose
    // characters' width is known; the document's title above is whole.
    const auto columns = static_cast<std::size_t>(std::max(4.0, (width_ - 2 * L::kMargin) / L::kTitleAdvance));
    // Never fewer than 4 columns are passed, because shortLabel() takes one away for the ellipsis
    // and needs at least one to start with.
    svg_.textElement("text",
                     {{"class", "chart-title"}, {"x", svgNumber(L::kMargin)}, {"y", svgNumber(L::kTitleBaseline)},
                      {"font-family", std::string(kMonospace)}, {"font-size", svgNumber(L::kTitleFontSize)},
                      {"font-weight", "bold"}},
                     shortLabel(shownText(title_), columns));
}

void Drawing::legend() {
    const std::vector<LegendItem> items = legendItems(names_, kinds_, style_.levels);
    svg_.open("g", {{"class", "legend"}, {"font-family", "DejaVu Sans, sans-serif"}, {"font-size", "12"}});
    double x = L::kMargin;
    double y = L::kLegendBaseline;
    for (const LegendItem& item : items) {
        const double itemWidth = legendItemWidth(item);
        // The same test as in legendLinesFor(), which has already reserved the room; a change to
        // one belongs in the other.
        if (x + itemWidth > width_ - L::kMargin && x > L::kMargin) {
            x = L::kMargin;
            y += L::kLegendLine;
        }
        // y is the baseline of the text, so the sample line lies 4 above it, about halfway up the
        // letters, and the candle's box reaches from 10 above to 2 below.
        if (item.stroke) {
            std::string dashes(item.stroke->dashes);
            svg_.empty("line", {{"x1", svgNumber(x)}, {"x2", svgNumber(x + 20)}, {"y1", svgNumber(y - 4)},
                                {"y2", svgNumber(y - 4)}, {"stroke", std::string(item.stroke->colour)},
                                {"stroke-width", std::string(item.stroke->width)},
                                {"stroke-dasharray", dashes.empty() ? "none" : dashes}});
        } else {
            svg_.empty("rect", {{"x", svgNumber(x + 5)}, {"y", svgNumber(y - 10)}, {"width", "10"}, {"height", "12"},
                                {"fill", std::string(item.fill)}, {"stroke", std::string(kCandleEdge)}});
        }
        svg_.textElement("text", {{"class", "legend-label"}, {"x", svgNumber(x + 26)}, {"y", svgNumber(y)}},
                         item.words);
        x += itemWidth;
    }
    svg_.close();
}

void Drawing::priceAxis() {
    svg_.open("g", {{"class", "price-axis"}, {"font-family", std::string(kMonospace)},
                    {"font-size", svgNumber(L::kLabelFontSize)}, {"text-anchor", "end"}});
    for (int i = 0; i < ticks_.count; ++i) {
        const std::string tickY = svgNumber(y(ticks_.value(i)));
        svg_.open("g", {{"class", "tick"}});
        // Starts 4 outside the plot as a tick mark and runs on across it as a grid line.
        svg_.empty("line", {{"x1", svgNumber(left_ - 4)}, {"x2", svgNumber(plotRight())}, {"y1", tickY}, {"y2", tickY},
                            {"stroke", "rgb(232,232,232)"}, {"stroke-width", "1"}});
        // Moved down by 4, since y sets the text's baseline: the digits are then centred on their
        // line.
        svg_.textElement("text",
                         {{"class", "price-label"}, {"x", svgNumber(left_ - 7)}, {"y", svgNumber(y(ticks_.value(i)) + 4)}},
                         tickText(ticks_, i));
        svg_.close();
    }
    svg_.close();
    // The frame needs no sums of its own, as the first and the last tick fall on its bottom and
    // top edges. The filled slot that follows is painted over the grid lines, and so has to come
    // before candles and levels.
    svg_.empty("rect", {{"class", "plot"}, {"x", svgNumber(left_)}, {"y", svgNumber(plotTop_)},
                        {"width", svgNumber(plotRight() - left_)}, {"height", svgNumber(plotHeight_)}, {"fill", "none"},
                        {"stroke", "rgb(160,160,160)"}});
    // The slot of the session to come.
    svg_.empty("rect", {{"class", "coming"}, {"x", svgNumber(slotLeft(slots_ - 1))}, {"y", svgNumber(plotTop_)},
                        {"width", svgNumber(slotWidth_)}, {"height", svgNumber(plotHeight_)},
                        {"fill", "rgb(240,240,248)"}});
}

void Drawing::timeAxis() {
    std::vector<SessionStamp> stamps;
    // Starting at the first candle makes a stamp's index the number of its slot, which the labels
    // come back with. The blank slot gets no stamp, as its date is not known.
    for (std::size_t i = firstCandle_; i < sessions_.size(); ++i) {
        const ChartRow& row = *sessions_[i].row;
        stamps.push_back({row.date, row.time, row.periodLabel});
    }
    const std::vector<TimeLabel> labels = timeLabels(stamps, slotWidth_, L::kLabelAdvance, L::kLabelGap);
    const double axis = plotTop_ + plotHeight_;
    svg_.open("g", {{"class", "date-axis"}, {"font-family", std::string(kMonospace)},
                    {"font-size", svgNumber(L::kLabelFontSize)}, {"text-anchor", "middle"}});
    for (const TimeLabel& label : labels) {
        const double centre = slotLeft(label.slot) + slotWidth_ / 2;
        // Only labels of the upper line have a mark on the axis; those of a line below stand under
        // them without one.
        if (label.line == 0) {
            svg_.empty("line", {{"x1", svgNumber(centre)}, {"x2", svgNumber(centre)}, {"y1", svgNumber(axis)},
                                {"y2", svgNumber(axis + 4)}, {"stroke", "rgb(160,160,160)"}});
        }
        // Kept within the picture: a label at either end shifted inwards.
        const double half = textWidth(label.text) / 2;
        const double x = std::clamp(centre, half + 2, width_ - half - 2);
        // The first line's baseline is 18 below the axis, the next one's 14 further down, at 32.
        svg_.textElement("text",
                         {{"class", label.line == 0 ? "date-label" : "date-label day-change"}, {"x", svgNumber(x)},
                          {"y", svgNumber(axis + 18 + 14 * label.line)}},
                         label.text);
    }
    svg_.close();
}

void Drawing::candles() {
    // Seven tenths of the slot in whole units: a slot of 10 gives a body of 7, and one of 1.2,
    // which would round down to 0, gives 1.
    const double bodyWidth = std::clamp(std::floor(slotWidth_ * 0.7), 1.0, L::kWidestBody);
    svg_.open("g", {{"class", "candles"}, {"stroke", std::string(kCandleEdge)}, {"stroke-width", "1"}});
    for (std::size_t i = firstCandle_; i < sessions_.size(); ++i) {
        const Bar& bar = sessions_[i].row->candle;
        const double centre = slotLeft(i - firstCandle_) + slotWidth_ / 2;
        const bool hasOpen = !std::isnan(bar.open);
        // A close equal to the open counts as up, as the legend says. Without an open the value is
        // not used.
        const bool up = !hasOpen || bar.close >= bar.open;
        svg_.open("g", {{"class", !hasOpen ? "candle" : up ? "candle up" : "candle down"}});
        // A title inside a group is what browsers show as a tooltip over the candle.
        svg_.textElement("title", {}, pricesTitle(sessions_[i].key, bar));
        // The wick runs from high to low in one piece and is drawn before the body, which hides
        // its middle part.
        svg_.empty("line", {{"x1", svgNumber(centre)}, {"x2", svgNumber(centre)}, {"y1", svgNumber(y(bar.high))},
                            {"y2", svgNumber(y(bar.low))}});
        if (hasOpen) {
            const double bodyTop = y(std::max(bar.open, bar.close));
            // The higher price has the smaller y, hence max for the top and min for the bottom.
            // The least height of 1 keeps a session visible that closed where it opened.
            const double bodyHeight = std::max(1.0, y(std::min(bar.open, bar.close)) - bodyTop);
            svg_.empty("rect", {{"x", svgNumber(centre - bodyWidth / 2)}, {"y", svgNumber(bodyTop)},
                                {"width", svgNumber(bodyWidth)}, {"height", svgNumber(bodyHeight)},
                                {"fill", std::string(up ? kUpFill : kDownFill)}});
        } else {
            // No open to draw: the close as a tick to the right.
            const std::string closeY = svgNumber(y(bar.close));
            svg_.empty("line", {{"x1", svgNumber(centre)}, {"x2", svgNumber(centre + std::max(1.0, bodyWidth / 2))},
                                {"y1", closeY}, {"y2", closeY}});
        }
        svg_.close();
    }
    svg_.close();
}

// The levels a row gives are for the session after it: across its slot,
// each joined to the same level of the session before by a step, one
// group a level. The session to come's drawn bolder.
void Drawing::levels() {
    svg_.open("g", {{"class", "levels"}, {"fill", "none"}, {"stroke-linecap", "butt"}});
    // Level by level and not session by session, so that one group carries the stroke for the
    // whole run of steps.
    for (std::size_t level = 0; level < names_.size(); ++level) {
        if (!style_.levels.test(level)) continue;
        const Stroke stroke = strokeOf(kindOf(kinds_[level]));
        // The lines are painted after the candles; being partly transparent, they let them show
        // through.
        svg_.open("g", {{"class", "level-line"}, {"stroke", std::string(stroke.colour)}, {"stroke-opacity", "0.6"},
                        {"stroke-width", std::string(stroke.width)},
                        {"stroke-dasharray", stroke.dashes.empty() ? "none" : std::string(stroke.dashes)}});
        double before = NAN;  // the same level's place in the session before, if it has one
        for (std::size_t i = 0; i < sessions_.size(); ++i) {
            const auto found = std::find_if(sessions_[i].levels.begin(), sessions_[i].levels.end(),
                                            [&](const Level& l) { return l.index == level; });
            if (found == sessions_[i].levels.end()) {
                // A session without this level breaks the line: the next one that has it starts
                // afresh, with no step across the gap.
                before = NAN;
                continue;
            }
            // With an extra first row, row 0 lands in slot 0, under the candle of row 1; without
            // one it lands in slot 1. The 1 is added before the subtraction, so that the unsigned
            // index cannot wrap below zero.
            const double left = slotLeft(i + 1 - firstCandle_), right = left + slotWidth_;
            const double levelY = y(found->value);
            const bool step = !std::isnan(before) && before != levelY;
            // Appended piece by piece: "M" + a string trips a false -Wrestrict in GCC 12.
            std::string path("M");
            // A step from 200 to 180 in a slot from 100 to 110 gives "M100 200V180H110"; without a
            // step it is "M100 180H110".
            path.append(svgNumber(left)).append(" ").append(svgNumber(step ? before : levelY));
            if (step) path.append("V").append(svgNumber(levelY));
            path.append("H").append(svgNumber(right));
            std::string title = sessions_[i].key;
            title.append(" ").append(found->name).append(" ").append(found->text);
            const bool next = i + 1 == sessions_.size();
            // The last row's line lies in the blank slot. Its own width and opacity win over those
            // it would inherit from the group.
            if (next) {
                svg_.titled("path", {{"class", "level next"}, {"d", path}, {"stroke-width", "2.5"}, {"stroke-opacity", "1"}}, title);
            } else {
                svg_.titled("path", {{"class", "level"}, {"d", path}}, title);
            }
            before = levelY;
        }
        svg_.close();
    }
    svg_.close();
}

// The last row's levels named at the right edge, in their colours, as
// near their lines as the other labels leave room for.
void Drawing::nextLabels() {
    if (sessions_.empty() || sessions_.back().levels.empty()) return;
    std::vector<const Level*> shown;
    for (const Level& level : sessions_.back().levels) shown.push_back(&level);
    // Highest price first puts the y values in rising order, which spreadApart() needs. Equal
    // levels keep the method's order, so the result is the same on each run.
    std::stable_sort(shown.begin(), shown.end(), [](const Level* a, const Level* b) { return a->value > b->value; });
    std::vector<double> wanted;
    for (const Level* level : shown) wanted.push_back(y(level->value));
    // The labels may reach 8 beyond the plot above and below, which gives a crowded edge a little
    // more room before they are pushed together.
    const std::vector<double> at = spreadApart(wanted, L::kLabelLine, plotTop_ - 8, height_ - L::kBottom + 8);
    const double edge = plotRight();
    svg_.open("g", {{"class", "next-levels"}, {"font-family", std::string(kMonospace)},
                    {"font-size", svgNumber(L::kLabelFontSize)}});
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const Level& level = *shown[i];
        const std::string colour(strokeOf(kindOf(level.kind)).colour);
        const std::string text = std::string(level.name) + " " + std::string(level.text);
        svg_.open("g", {{"class", "next-level"}});
        svg_.textElement("title", {}, text + ", for the session to come");
        // The leader joins the true end of the line to the place its label was moved to; it is
        // level where the label did not have to move.
        std::string leader("M");
        leader.append(svgNumber(edge)).append(" ").append(svgNumber(wanted[i]));
        leader.append("L").append(svgNumber(edge + 6)).append(" ").append(svgNumber(at[i]));
        svg_.empty("path", {{"d", leader}, {"stroke", colour}, {"fill", "none"}});
        svg_.textElement("text",
                         {{"class", "level-label"}, {"x", svgNumber(edge + 8)}, {"y", svgNumber(at[i] + 4)},
                          {"fill", colour}},
                         text);
        svg_.close();
    }
    svg_.close();
}

// The order of the calls is the order of painting: grid and blank slot at the back, then candles,
// then levels over them.
std::string Drawing::svg() {
    heading();
    legend();
    priceAxis();
    // The calls below still run without sessions: candles() and levels() write groups with no
    // shapes in them, and nextLabels() returns at once.
    if (sessions_.empty()) {
        svg_.textElement("text", {{"x", svgNumber(left_ + 12)}, {"y", svgNumber(plotTop_ + 24)},
                                  {"font-family", "DejaVu Sans, sans-serif"}, {"font-size", "13"}},
                         "No rows to draw.");
    }
    timeAxis();
    candles();
    levels();
    nextLabels();
    return svg_.finish();
}

}  // namespace

std::string levelChartSvg(const std::vector<ChartRow>& rows, std::size_t sessions, const ChartHeading& heading,
                          const ChartStyle& style) {
    // The Drawing lives only within this expression, so its pointers and references to the
    // arguments cannot outlast them.
    return Drawing(rows, sessions, heading, style).svg();
}

}  // namespace kestrune
