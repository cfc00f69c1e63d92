#include "chart/level_chart.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "calc/number_rules.h"
#include "chart/chart_axes.h"
#include "chart/svg_writer.h"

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

struct Stroke {
    std::string_view colour;
    std::string_view width;
    std::string_view dashes;  // empty: solid
};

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

// A row's level texts, as written, one by one.
std::vector<std::string_view> splitTexts(std::string_view texts, std::size_t count) {
    std::vector<std::string_view> split;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t comma = texts.find(',');
        if (comma == std::string_view::npos) break;
        split.push_back(texts.substr(0, comma));
        texts.remove_prefix(comma + 1);
    }
    return split;
}

struct Level {
    std::string_view name;
    LevelKind kind;
    std::string_view text;
    double value;
};

struct Session {
    const ChartRow* row;
    std::string key;    // the period label, or the date, as the row has it
    std::vector<Level> levels;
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

class Drawing {
public:
    Drawing(const std::vector<ChartRow>& rows, std::size_t sessions, const ChartHeading& heading);
    std::string svg();

private:
    double y(double price) const {
        const double top = ticks_.last(), bottom = ticks_.first;
        return L::kTop + (top / 2 - price / 2) / (top / 2 - bottom / 2) * L::kPlotHeight;
    }
    double slotLeft(std::size_t slot) const { return L::kLeft + static_cast<double>(slot) * slotWidth_; }
    void heading();
    void legend();
    void priceAxis();
    void dateAxis();
    void candles();
    void levels();

    const ChartHeading& heading_;
    std::span<const std::string_view> names_;
    std::span<const LevelKind> kinds_;
    std::vector<Session> sessions_;
    std::size_t firstCandle_ = 0;  // sessions_[0] gives only levels when 1
    std::size_t slots_ = 0;
    double slotWidth_ = L::kWidestSlot;
    double width_ = L::kMinimumWidth;
    PriceTicks ticks_;
    std::string title_;
    SvgWriter svg_{0, 0};
};

Drawing::Drawing(const std::vector<ChartRow>& rows, std::size_t sessions, const ChartHeading& heading)
    : heading_(heading), names_(levelNames(heading.method)), kinds_(levelKinds(heading.method)) {
    bool sameDates = false;
    for (std::size_t i = 1; i < rows.size(); ++i) sameDates = sameDates || rows[i].date == rows[i - 1].date;
    double low = INFINITY, high = -INFINITY;
    const auto cover = [&](double price) {
        low = std::min(low, price);
        high = std::max(high, price);
    };
    firstCandle_ = rows.size() > sessions ? 1 : 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Session session{.row = &rows[i], .key = keyOf(rows[i], sameDates), .levels = {}};
        const std::vector<std::string_view> texts = splitTexts(rows[i].levelTexts, names_.size());
        for (std::size_t level = 0; level < texts.size(); ++level) {
            const std::optional<double> value = textToNumber(texts[level]);
            if (!value || !std::isfinite(*value)) continue;
            session.levels.push_back({names_[level], kinds_[level], texts[level], *value});
            cover(*value);
        }
        if (i >= firstCandle_) {
            cover(rows[i].candle.low);
            cover(rows[i].candle.high);
        }
        sessions_.push_back(std::move(session));
    }
    const std::size_t candles = sessions_.size() - firstCandle_;
    slots_ = candles + 1;
    slotWidth_ = std::clamp(std::floor(L::kSlotsWidth / static_cast<double>(slots_)), L::kNarrowestSlot, L::kWidestSlot);
    width_ = std::max(L::kMinimumWidth, L::kLeft + static_cast<double>(slots_) * slotWidth_ + L::kRight);
    ticks_ = sessions_.empty() ? roundTicks(0, 1, 8) : roundTicks(low, high, 9);
    const std::string file = heading.file == "-" ? std::string("standard input") : std::string(heading.file);
    title_ = file + ": " + std::string(methodName(heading.method)) + " levels, " + std::string(periodWords(heading.period));
    svg_ = SvgWriter(width_, L::kTop + L::kPlotHeight + L::kBottom);
}

void Drawing::heading() {
    svg_.textElement("title", {}, title_);
    const std::size_t candles = sessions_.size() - firstCandle_;
    svg_.textElement("desc", {},
                     "Candles of the last " + std::to_string(candles) + (candles == 1 ? " session" : " sessions") +
                         "; across each, the levels the session before it gave, and those of the last row over the "
                         "blank slot for the session to come.");
    svg_.empty("rect", {{"width", svgNumber(width_)}, {"height", "100%"}, {"fill", "white"}});
    // The visible title cut to the width; the document's title above is whole.
    const auto columns = static_cast<std::size_t>((width_ - 2 * L::kRight) / 9.5);
    svg_.textElement("text",
                     {{"x", svgNumber(L::kRight)}, {"y", "26"}, {"font-family", "DejaVu Sans, sans-serif"},
                      {"font-size", "16"}, {"font-weight", "bold"}},
                     shortLabel(title_, columns));
}

void Drawing::legend() {
    struct Item {
        std::string words;
        std::optional<Stroke> stroke;  // none: a candle
        std::string_view fill;
    };
    std::vector<Item> items{{"Up (close ≥ open)", std::nullopt, kUpFill}, {"Down", std::nullopt, kDownFill}};
    for (std::size_t level = 0; level < names_.size(); ++level) {
        const std::string_view name = names_[level];
        const Kind kind = kindOf(kinds_[level]);
        const std::string words = kindWords(kinds_[level]);
        const auto same = std::find_if(items.begin(), items.end(), [&](const Item& item) {
            return item.stroke && item.stroke->colour == strokeOf(kind).colour &&
                   item.stroke->dashes == strokeOf(kind).dashes && item.words.starts_with(words);
        });
        if (same != items.end()) {
            same->words.append(" ").append(name);
        } else {
            items.push_back({words + " " + std::string(name), strokeOf(kind), {}});
        }
    }
    svg_.open("g", {{"class", "legend"}, {"font-family", "DejaVu Sans, sans-serif"}, {"font-size", "12"}});
    double x = L::kRight;
    double y = 52;
    for (const Item& item : items) {
        const double itemWidth = 26 + 7.2 * static_cast<double>(labelColumns(item.words)) + 18;
        if (x + itemWidth > width_ - L::kRight) {
            x = L::kRight;
            y += 18;
        }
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
        svg_.textElement("text", {{"x", svgNumber(x + 26)}, {"y", svgNumber(y)}}, item.words);
        x += itemWidth;
    }
    svg_.close();
}

void Drawing::priceAxis() {
    const double right = slotLeft(slots_);
    svg_.open("g", {{"class", "price-axis"}, {"font-family", std::string(kMonospace)},
                    {"font-size", svgNumber(L::kLabelFontSize)}, {"text-anchor", "end"}});
    for (int i = 0; i < ticks_.count; ++i) {
        const std::string tickY = svgNumber(y(ticks_.value(i)));
        svg_.open("g", {{"class", "tick"}});
        svg_.empty("line", {{"x1", svgNumber(L::kLeft - 4)}, {"x2", svgNumber(right)}, {"y1", tickY}, {"y2", tickY},
                            {"stroke", "rgb(225,225,225)"}, {"stroke-width", "1"}});
        svg_.textElement("text", {{"x", svgNumber(L::kLeft - 8)}, {"y", svgNumber(y(ticks_.value(i)) + 4)}},
                         tickText(ticks_, i));
        svg_.close();
    }
    svg_.close();
    svg_.empty("rect", {{"class", "plot"}, {"x", svgNumber(L::kLeft)}, {"y", svgNumber(L::kTop)},
                        {"width", svgNumber(right - L::kLeft)}, {"height", svgNumber(L::kPlotHeight)}, {"fill", "none"},
                        {"stroke", "rgb(160,160,160)"}});
    // The slot of the session to come.
    svg_.empty("rect", {{"class", "coming"}, {"x", svgNumber(slotLeft(slots_ - 1))}, {"y", svgNumber(L::kTop)},
                        {"width", svgNumber(slotWidth_)}, {"height", svgNumber(L::kPlotHeight)},
                        {"fill", "rgb(240,240,248)"}});
}

// One label every few slots, the same few throughout: however long the
// labels are (a monospaced character is at most kLabelAdvance wide), no
// two overlap.
void Drawing::dateAxis() {
    std::vector<std::string> labels;
    double widest = 0;
    for (std::size_t i = firstCandle_; i < sessions_.size(); ++i) {
        labels.push_back(shortLabel(sessions_[i].key, L::kLabelColumns));
        widest = std::max(widest, static_cast<double>(labelColumns(labels.back())) * L::kLabelAdvance);
    }
    const std::size_t stride = labelStride(slotWidth_, widest, L::kLabelGap);
    const double baseline = L::kTop + L::kPlotHeight + 18;
    svg_.open("g", {{"class", "date-axis"}, {"font-family", std::string(kMonospace)},
                    {"font-size", svgNumber(L::kLabelFontSize)}, {"text-anchor", "middle"}});
    // From the newest back, so that the last session is always named.
    for (std::size_t i = labels.size(); i-- > 0;) {
        if ((labels.size() - 1 - i) % stride != 0) continue;
        const double centre = slotLeft(i) + slotWidth_ / 2;
        svg_.empty("line", {{"x1", svgNumber(centre)}, {"x2", svgNumber(centre)},
                            {"y1", svgNumber(L::kTop + L::kPlotHeight)}, {"y2", svgNumber(L::kTop + L::kPlotHeight + 5)},
                            {"stroke", "rgb(160,160,160)"}});
        svg_.textElement("text",
                         {{"class", "date-label"}, {"x", svgNumber(centre)}, {"y", svgNumber(baseline)}},
                         labels[i]);
    }
    svg_.close();
}

void Drawing::candles() {
    const double bodyWidth = std::max(2.0, std::floor(slotWidth_ * 0.6));
    svg_.open("g", {{"class", "candles"}, {"stroke", std::string(kCandleEdge)}, {"stroke-width", "1"}});
    for (std::size_t i = firstCandle_; i < sessions_.size(); ++i) {
        const Bar& bar = sessions_[i].row->candle;
        const double centre = slotLeft(i - firstCandle_) + slotWidth_ / 2;
        const bool hasOpen = !std::isnan(bar.open);
        const bool up = !hasOpen || bar.close >= bar.open;
        svg_.open("g", {{"class", !hasOpen ? "candle" : up ? "candle up" : "candle down"}});
        svg_.textElement("title", {}, pricesTitle(sessions_[i].key, bar));
        svg_.empty("line", {{"x1", svgNumber(centre)}, {"x2", svgNumber(centre)}, {"y1", svgNumber(y(bar.high))},
                            {"y2", svgNumber(y(bar.low))}});
        if (hasOpen) {
            const double bodyTop = y(std::max(bar.open, bar.close));
            const double bodyHeight = std::max(1.0, y(std::min(bar.open, bar.close)) - bodyTop);
            svg_.empty("rect", {{"x", svgNumber(centre - bodyWidth / 2)}, {"y", svgNumber(bodyTop)},
                                {"width", svgNumber(bodyWidth)}, {"height", svgNumber(bodyHeight)},
                                {"fill", std::string(up ? kUpFill : kDownFill)}});
        } else {
            // No open to draw: the close as a tick to the right.
            const std::string closeY = svgNumber(y(bar.close));
            svg_.empty("line", {{"x1", svgNumber(centre)}, {"x2", svgNumber(centre + bodyWidth / 2)}, {"y1", closeY},
                                {"y2", closeY}});
        }
        svg_.close();
    }
    svg_.close();
}

// The levels a row gives are for the session after it: across its slot.
void Drawing::levels() {
    svg_.open("g", {{"class", "levels"}, {"stroke-linecap", "butt"}});
    for (std::size_t i = 0; i < sessions_.size(); ++i) {
        const double left = slotLeft(i + 1 - firstCandle_) + 0.5, right = left + slotWidth_ - 1;
        for (const Level& level : sessions_[i].levels) {
            const Stroke stroke = strokeOf(kindOf(level.kind));
            const std::string levelY = svgNumber(y(level.value));
            std::string title = sessions_[i].key;
            title.append(" ").append(level.name).append(" ").append(level.text);
            svg_.titled("line",
                        {{"class", "level"}, {"x1", svgNumber(left)}, {"x2", svgNumber(right)}, {"y1", levelY},
                         {"y2", levelY}, {"stroke", std::string(stroke.colour)},
                         {"stroke-width", std::string(stroke.width)},
                         {"stroke-dasharray", stroke.dashes.empty() ? "none" : std::string(stroke.dashes)}},
                        title);
        }
    }
    svg_.close();
}

std::string Drawing::svg() {
    heading();
    legend();
    priceAxis();
    if (sessions_.empty()) {
        svg_.textElement("text", {{"x", svgNumber(L::kLeft + 12)}, {"y", svgNumber(L::kTop + 24)},
                                  {"font-family", "DejaVu Sans, sans-serif"}, {"font-size", "13"}},
                         "No rows to draw.");
    }
    dateAxis();
    candles();
    levels();
    return svg_.finish();
}

}  // namespace

std::string levelChartSvg(const std::vector<ChartRow>& rows, std::size_t sessions, const ChartHeading& heading) {
    return Drawing(rows, sessions, heading).svg();
}

}  // namespace kestrune
