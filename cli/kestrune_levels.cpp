// kestrune-levels: the window's calculation on the command line, for one
// day or for every bar of a price history.
#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "calc/calculate_command.h"
#include "calc/level_texts.h"
#include "calc/number_rules.h"
#include "cli/chart_batch.h"
#include "cli/csv_batch.h"
#include "cli/exit_status.h"
#include "cli/kestrune_levels.h"
#include "cli/memory_view.h"
#include "history/bar_dates.h"
#include "history/periods.h"
#include "output/report_words.h"
#include "output/reports.h"
#include "platform/platform.h"

namespace {

using namespace kestrune;


// Turns the command line into a single run and returns its exit status. runLevelsCommand first
// reads every argument into Options, then answers help and version, then refuses options given
// without the one they depend on, and only then picks the run: a batch over a history with --csv,
// with or without a chart, or else the levels of one set of prices. Those come from the window's
// own command or from levelTexts. Results go to standard output and complaints to standard error;
// usageError and refuse also return the status, so a caller stops by returning what they return.
constexpr std::string_view kUsage =
    "Usage: kestrune-levels [OPTIONS] [--] HIGH LOW CLOSE [OPEN]   (OPEN: woodie, demark)\n"
    "       kestrune-levels [OPTIONS] --csv [FILE|-] [--chart SVG|-]\n"
    "\n"
    "Prints the pivot levels for yesterday's HIGH, LOW and CLOSE, one per line\n"
    "as NAME<TAB>TEXT, then Status<TAB> and where the close lies against the\n"
    "pivot point. Prices are read and levels rounded exactly as the Kestrune\n"
    "window does; the classic method prints the window's fifteen levels:\n"
    "P, S1, S2, S3, R1, R2, R3, H1, H2, H3, H4, L1, L2, L3, L4.\n"
    "\n"
    "With --csv, reads daily bars from FILE (or standard input) and writes one\n"
    "CSV row of levels per bar: the levels that bar gives for the next session;\n"
    "with --period, one row per day, week, month, quarter or year instead.\n"
    "The input has a header naming its columns (date, time, open, high, low,\n"
    "close in any case; a date and its time may share one column, such as\n"
    "time, timestamp or Gmt time; comma, semicolon or tab between them), or no\n"
    "header and one of the layouts date,time,open,high,low,close[,volume]\n"
    "(or with tickvol,vol,spread) and datetime,open,high,low,close,volume,\n"
    "field for field; any other first line is refused.\n"
    "\n"
    "Options:\n"
    "  --method NAME      classic (default), fibonacci, woodie, demark or cpr.\n"
    "                     woodie and demark need an open price: OPEN, or the\n"
    "                     open column. For woodie it is the open of the session\n"
    "                     the levels are for (in --csv, the next bar's open);\n"
    "                     for demark the open of the bar itself.\n"
    "  --precision P      decimals from 0 to 8, or auto (default: 2 when the\n"
    "                     close's text has exactly two decimals, else 4), for\n"
    "                     every output. A level is multiplied by 10^P, rounded\n"
    "                     to the nearest whole number (a half to the even one)\n"
    "                     and divided back: as its binary double lies.\n"
    "  --csv [FILE|-]     batch mode, as above.\n"
    "  --period P         with --csv: day, week (Sunday to Saturday), month,\n"
    "                     quarter or year. Rows are grouped by date (2024.01.02,\n"
    "                     2024-01-02, 2024/01/02, 20240102, 02.01.2024 day first,\n"
    "                     01/02/2024, 02-Jan-24 or 02-Jan-2024; with the time in\n"
    "                     the same field, ISO 8601 2024-01-02T17:00:00Z, or unix\n"
    "                     seconds or milliseconds), oldest or newest first; each\n"
    "                     output row is one period, oldest first, with the\n"
    "                     levels it gives for the next.\n"
    "  --day-start HH:MM  with --period: rows from this time of day on count\n"
    "                     toward the next day (default 00:00).\n"
    "  --tz ZONE          with --period: the clock the dates and times are\n"
    "                     written in: UTC, a name such as America/New_York, an\n"
    "                     offset such as +02:00 or -0500, or a POSIX TZ rule;\n"
    "                     not used for times that carry their own offset (Z,\n"
    "                     +02:00) or unix time, which a note then says.\n"
    "  --session-tz ZONE  with --period: the clock the sessions are reckoned in\n"
    "                     (--day-start, each session's date, the weeks, months,\n"
    "                     quarters and years); by default that of --tz, or for\n"
    "                     times with their own offset the clock they are\n"
    "                     written in (unix time: UTC).\n"
    "  --date-order DMY|MDY\n"
    "                     with --csv: slash dates with the year last (01/02/2024)\n"
    "                     are day first (DMY) or month first (MDY); by default a\n"
    "                     number above 12 among the first rows tells, and a\n"
    "                     history where none does is refused.\n"
    "  --every-bar        with --period: one row per bar instead, oldest first:\n"
    "                     the bar's own fields, then the levels in force on it,\n"
    "                     those of the period before its own (Friday's on a\n"
    "                     Monday); empty in the first period. The header is the\n"
    "                     input's, then the level names. The history must run\n"
    "                     oldest first.\n"
    "  --chart SVG|-      with --csv, not with --every-bar: also draws the last\n"
    "                     sessions' candles with the levels each row gives\n"
    "                     across the session after it, as an SVG picture in the\n"
    "                     file SVG (written whole or not at all), or on standard\n"
    "                     output instead of the CSV. Every candle and level\n"
    "                     carries a tooltip with its texts as the CSV has them.\n"
    "  --chart-sessions N with --chart: how many sessions, 1 to 5000 (default 60).\n"
    "  --chart-levels L   with --chart: which levels are drawn: main (default: the\n"
    "                     pivot, supports, resistances and central levels),\n"
    "                     camarilla, all, or level names, separated by commas\n"
    "                     (main,H3,L3).\n"
    "  --chart-size WxH   with --chart: the canvas in pixels, 480x360 to\n"
    "                     20000x10000 (default 1100x600); wider only where\n"
    "                     each session would get less than 2 pixels.\n"
    "  --title TEXT       with --chart: the chart's title (default: the file's\n"
    "                     name without its folders and extension).\n"
    "  --help             show this help.\n"
    "  --version          show the version.\n"
    "  --                 end of options: a price may then begin with '-'.\n"
    "\n"
    "Exit status: 0 done; 1 (--csv) some rows were bad, each reported on stderr\n"
    "as LINE: reason; 2 a price missing or too large, the input unreadable,\n"
    "lacking a column or (--every-bar) not oldest first, or the output or the\n"
    "chart could not be written; 64 usage error; 129 hung up (SIGHUP),\n"
    "130 interrupted (SIGINT), 141 the output's reader went away (SIGPIPE),\n"
    "143 terminated (SIGTERM). On Windows: 130 after Ctrl-C, 143 when the\n"
    "console is closed, 2 when the output's reader went away.\n";

void tellUser(std::string_view words) { Reports(platform::kStandardError).say(words); }

// Writes all of the output at once, and says so when it could not.
int writeOutput(std::string_view text) {
    // The text goes out in one call, so callers build their whole output first and nothing is
    // printed for a run that is refused halfway.
    if (platform::writeAll(platform::kStandardOutput, text.data(), text.size())) return kExitOk;
    // The error text is fetched while the arguments are evaluated, before tellUser makes a write
    // of its own that could replace the last error.
    tellUser(writingFailedWords(platform::lastErrorText()));
    return kExitFailed;
}

// Returns the status as well as speaking, so that every check in the argument loop can end the run
// in one statement.
int usageError(const std::string& problem) {
    tellUser(problem + "\nTry 'kestrune-levels --help'.");
    return kExitUsage;
}

// The window's own messages, as the window shows them.
int refuse(std::string_view message) {
    const std::string line = std::string(message) + "\n";
    // Written directly, not through Reports as tellUser does, so the line holds the message and a
    // line end as composed here. The status is 2 whether or not this write succeeds.
    platform::writeAll(platform::kStandardError, line.data(), line.size());
    return kExitFailed;
}

// What the arguments said, before defaults are filled in. Most settings are optional so that "not
// given" stays distinct from a value equal to the default: --day-start 00:00 without --period is
// still refused, though 0 seconds is what the batch would use anyway. The string views point into
// argv, which has to outlive this object.
struct Options {
    Method method = Method::Classic;
    Precision precision = Precision::Auto;
    std::optional<std::string> csvPath;
    std::optional<Period> period;
    std::optional<int> dayStartSeconds;
    std::optional<Zone> writtenIn, sessionsIn;
    std::optional<DateOrder> dateOrder;
    std::optional<std::string> chartPath;
    std::optional<std::size_t> chartSessions;
    std::optional<std::string_view> chartLevels;
    std::optional<ChartSize> chartSize;
    std::optional<std::string> title;
    bool everyBar = false;
    // In command-line order: high, low, close, then the open where one is given. Kept as text
    // because an empty price and the rule for decimals are judged from the text, not the number.
    std::vector<std::string_view> prices;
};

// 1 to kMaxChartSessions, in decimal digits.
std::optional<std::size_t> sessionCount(std::string_view text) {
    // Five digits at most keep the sum at 99999 or below, so the loop can't overflow. Leading
    // zeros count toward the five: "00060" gives 60, "000060" is refused.
    if (text.empty() || text.size() > 5) return std::nullopt;
    std::size_t count = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // For "250" the count runs 2, 25, 250. A sign, a space or a decimal point has already
        // ended the function above.
        count = count * 10 + static_cast<std::size_t>(c - '0');
    }
    // Zero passes the digit test and is refused only here, as is a number of five digits or fewer
    // that lies above the limit.
    if (count < 1 || count > kMaxChartSessions) return std::nullopt;
    return count;
}

// --day-start: H:MM, HH:MM or HH:MM:SS, nothing more.
std::optional<int> dayStartFrom(std::string_view text) {
    const std::optional<ClockTime> clock = readClockTime(text);
    // readClockTime serves other callers' needs too, so a reading with a zone or a fraction of a
    // second is turned down here, and so is one without a colon: a bare number is no time of day
    // for this option.
    if (!clock || clock->hasZone || clock->hasFraction || text.find(':') == std::string_view::npos) {
        return std::nullopt;
    }
    // Seconds since midnight, as BatchOptions wants them: "17:00" gives 17 * 3600 = 61200.
    return clock->seconds;
}

// The names are matched exactly, in capitals; "dmy" gives nothing and becomes a usage error in the
// caller.
std::optional<DateOrder> dateOrderFromName(std::string_view name) {
    if (name == "DMY") return DateOrder::DayFirst;
    if (name == "MDY") return DateOrder::MonthFirst;
    return std::nullopt;
}

// Runs the window's own Calculate command on the three texts.
int printWindowLevels(const Options& options) {
    // The view writes the command's messages into this stream instead of showing them, so they can
    // be passed on to standard error below.
    std::ostringstream messages;
    MemoryView view(messages);
    // All three fields must be filled before run(), which takes its prices from the view. The
    // caller has checked the number of prices, so indexes 0 to 2 exist.
    view.setFieldText(Field::High, options.prices[0]);
    view.setFieldText(Field::Low, options.prices[1]);
    view.setFieldText(Field::Close, options.prices[2]);
    CalculateCommand(view).run();
    // A message means the command refused the prices. Its words are passed on unchanged and no
    // level is printed, so standard output stays empty on failure.
    if (view.messageCount() > 0) {
        const std::string text = messages.str();
        platform::writeAll(platform::kStandardError, text.data(), text.size());
        return kExitFailed;
    }
    std::string output;
    // The order of kAllLevels is the order of the printed lines, which the help text spells out; a
    // change to one needs the other changed too.
    for (const Level level : kAllLevels) {
        output.append(levelName(level)).append("\t").append(view.fieldText(levelField(level))).append("\n");
    }
    output.append("Status\t").append(view.fieldText(Field::Status)).append("\n");
    return writeOutput(output);
}

// The same reading rules as the window's price fields, for the other
// methods and a forced precision: as in the window, the prices are read
// before the test for an empty one.
int printMethodLevels(const Options& options) {
    // Starts at zero, so the open is 0 when only three prices were given. Four slots are enough
    // because the caller lets through exactly three or four prices.
    std::array<double, 4> values{};
    for (std::size_t i = 0; i < options.prices.size(); ++i) {
        const std::optional<double> value = textToNumber(options.prices[i]);
        // The first price that can't be read ends the run, ahead of the test for empty ones: with
        // an empty HIGH and a LOW that is too large, the user is told of the size, not of the
        // missing price.
        if (!value) return refuse(kTooLargeMessage);
        values[i] = *value;
    }
    // Tests the texts, not the values, so a price of "0" counts as given while "" does not.
    if (options.prices[0].empty() || options.prices[1].empty() || options.prices[2].empty()) {
        return refuse(kMissingPriceMessage);
    }
    // The size is tested first, so prices[3] is not touched when there are three. From the command
    // line four are certain for such a method, which leaves an empty OPEN argument as the case
    // caught here.
    if (methodNeedsOpen(options.method) && (options.prices.size() < 4 || options.prices[3].empty())) {
        return refuse("The " + std::string(methodName(options.method)) + " method needs the open price: give it as OPEN.");
    }
    // The command line puts the open last while Bar has it first, hence the indexes 3, 0, 1, 2.
    const Bar bar{.open = values[3], .high = values[0], .low = values[1], .close = values[2]};
    const std::optional<LevelTexts> texts = levelTexts(options.method, bar, options.precision);
    // Can fail even though each price was read, and is then reported in the same words as a price
    // that is too large.
    if (!texts) return refuse(kTooLargeMessage);
    const auto names = levelNames(options.method);
    std::string output;
    // Names and texts are paired by index, so levelNames must list a method's levels in the order
    // levelTexts makes them. The count comes from the texts, as methods differ in how many levels
    // they have.
    for (std::size_t i = 0; i < texts->count; ++i) output.append(names[i]).append("\t").append((*texts)[i]).append("\n");
    output.append("Status\t").append(texts->status()).append("\n");
    return writeOutput(output);
}

}  // namespace

int kestrune::runLevelsCommand(int argc, char** argv) {
    // Both calls come before the arguments are looked at, because a usage error in the loop
    // already writes to the standard streams.
    platform::fillClosedStandardStreams();
    platform::useBinaryStandardStreams();
    Options options;
    bool optionsEnded = false;
    bool help = false;
    bool version = false;
    // An option that takes a value steps i past it, so the value is not looked at as an argument
    // of its own: after --title, "--help" is the title. Where an option may be repeated the last
    // one counts; --csv and --chart refuse a second.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Guards each use of argv[i + 1]: at the last argument that entry is null, and a string
        // view must not be made from it.
        const bool hasValue = i + 1 < argc;
        // An empty argument or a lone "-" is taken as a price. A price such as "-5" needs "--"
        // before it, or it ends up as an unknown option.
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            options.prices.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            help = true;
        } else if (arg == "--version") {
            version = true;
        } else if (arg == "--method") {
            // A missing value and an unknown name both end as an empty optional, so one message
            // answers both; the same pattern serves the options below that parse their value.
            const std::optional<Method> method = hasValue ? methodFromName(argv[i + 1]) : std::nullopt;
            if (!method) return usageError("--method takes classic, fibonacci, woodie, demark or cpr");
            options.method = *method;
            ++i;
        } else if (arg == "--precision") {
            const std::optional<Precision> precision = hasValue ? precisionFromName(argv[i + 1]) : std::nullopt;
            if (!precision) return usageError("--precision takes " + std::string(kPrecisionWords));
            options.precision = *precision;
            ++i;
        } else if (arg == "--period") {
            options.period = hasValue ? periodFromName(argv[i + 1]) : std::nullopt;
            if (!options.period) return usageError("--period takes day, week, month, quarter or year");
            ++i;
        } else if (arg == "--day-start") {
            options.dayStartSeconds = hasValue ? dayStartFrom(argv[i + 1]) : std::nullopt;
            if (!options.dayStartSeconds) return usageError("--day-start takes a time of day as HH:MM");
            ++i;
        } else if (arg == "--date-order") {
            options.dateOrder = hasValue ? dateOrderFromName(argv[i + 1]) : std::nullopt;
            if (!options.dateOrder) return usageError("--date-order takes DMY or MDY");
            ++i;
        } else if (arg == "--tz" || arg == "--session-tz") {
            if (!hasValue) {
                return usageError(std::string(arg) +
                                  " takes a time zone: UTC, a name such as America/New_York, an offset such as"
                                  " +02:00, or a POSIX TZ rule");
            }
            // The zone is looked up during parsing, so a bad name is a usage error, status 64,
            // before the input is opened.
            const ZoneLookup found = Zone::find(argv[i + 1]);
            if (!found.zone) return usageError(zoneProblemWords(arg, argv[i + 1], found.problem));
            (arg == "--tz" ? options.writtenIn : options.sessionsIn) = found.zone;
            ++i;
        } else if (arg == "--every-bar") {
            options.everyBar = true;
        } else if (arg == "--chart") {
            if (options.chartPath) return usageError("--chart given twice: one chart a run");
            // hasValue is tested first, so the first character is read only where there is an
            // argument. An empty name is refused here, which leaves chartPath either unset or not
            // empty.
            if (!hasValue || argv[i + 1][0] == '\0') {
                return usageError("--chart takes a file name, or - for standard output");
            }
            options.chartPath = argv[++i];
        } else if (arg == "--chart-sessions") {
            options.chartSessions = hasValue ? sessionCount(argv[i + 1]) : std::nullopt;
            if (!options.chartSessions) {
                return usageError("--chart-sessions takes a number from 1 to " + std::to_string(kMaxChartSessions));
            }
            ++i;
        } else if (arg == "--chart-levels") {
            if (!hasValue) return usageError("--chart-levels takes " + std::string(kChartLevelsWords));
            // Only stored for now: which names are valid depends on the method, and --method may
            // come later on the line. chooseLevels checks them after the loop.
            options.chartLevels = argv[++i];
        } else if (arg == "--chart-size") {
            options.chartSize = hasValue ? chartSizeFromText(argv[i + 1]) : std::nullopt;
            if (!options.chartSize) {
                // The limits come from the constants, while kUsage spells them out as text; both
                // have to be kept in step.
                return usageError("--chart-size takes WIDTHxHEIGHT in pixels, from " +
                                  std::to_string(kSmallestChart.width) + "x" + std::to_string(kSmallestChart.height) +
                                  " to " + std::to_string(kLargestChart.width) + "x" +
                                  std::to_string(kLargestChart.height));
            }
            ++i;
        } else if (arg == "--title") {
            if (!hasValue) return usageError("--title takes the chart's title");
            options.title = argv[++i];
        } else if (arg == "--csv") {
            if (options.csvPath) return usageError("--csv given twice: one input a run");
            // The file name may be left out, so the next argument is taken only if it is "-" or
            // doesn't begin with a dash. "--csv --period week" reads standard input; a file named
            // "-x" has to be given as "./-x".
            const bool pathFollows = hasValue && (std::string_view(argv[i + 1]) == "-" || argv[i + 1][0] != '-');
            options.csvPath = pathFollows ? argv[++i] : "-";
            // An empty argument has no leading dash, so it was taken as the path above and is
            // refused here instead of being passed on as a file name.
            if (options.csvPath->empty()) return usageError("--csv takes a file name, or - for standard input");
        } else {
            return usageError("unknown option " + quotedText(arg));
        }
    }
    // Every argument is checked first, wherever --help stands.
    if (help) return writeOutput(kUsage);
    // With both given, help wins. Either returns before the checks below, so "--day-start 17:00
    // --version" prints the version and no complaint about --period.
    if (version) return writeOutput("kestrune-levels " KESTRUNE_VERSION "\n");

    // These checks wait until the loop is done, so the order of the options on the line doesn't
    // matter: --day-start may stand before its --period.
    if (options.dayStartSeconds && !options.period) return usageError("--day-start needs --period");
    if (options.everyBar && !options.period) return usageError("--every-bar needs --period");
    if (options.writtenIn && !options.period) return usageError("--tz needs --period");
    if (options.sessionsIn && !options.period) return usageError("--session-tz needs --period");
    if (options.chartSessions && !options.chartPath) return usageError("--chart-sessions needs --chart");
    if (options.chartLevels && !options.chartPath) return usageError("--chart-levels needs --chart");
    if (options.chartSize && !options.chartPath) return usageError("--chart-size needs --chart");
    if (options.title && !options.chartPath) return usageError("--title needs --chart");
    // Runs without --chart too, then with the default choice. The message below reads the user's
    // own text, so the default has to suit each method: only a given --chart-levels may fail here.
    const std::optional<LevelChoice> chartLevels =
        chooseLevels(options.method, options.chartLevels.value_or(kDefaultChartLevels));
    if (!chartLevels) {
        return usageError("--chart-levels takes " + std::string(kChartLevelsWords) + " of the " +
                          std::string(methodName(options.method)) + " method, not " + quotedText(*options.chartLevels));
    }
    // The chart draws a candle for each row of levels, one a period; with
    // --every-bar a row is a bar, carrying the levels of the period before.
    if (options.chartPath && options.everyBar) {
        return usageError("--chart does not go with --every-bar: a candle is a period, not a bar");
    }
    if (options.csvPath) {
        // Also catches prices typed after a bare --csv: in "--csv 1.3 1.1 1.2" the first is taken
        // as the file name and the other two are left as prices.
        if (!options.prices.empty()) return usageError("--csv takes no prices");
        // Defaults are filled in here: no --period becomes Period::Bar, one row per bar, and no
        // --date-order leaves the order to be judged from the history. chart and writeCsv are not
        // set and keep the values BatchOptions gives them.
        const BatchOptions batch{.method = options.method,
                                 .precision = options.precision,
                                 .path = *options.csvPath,
                                 .period = options.period.value_or(Period::Bar),
                                 .dayStartSeconds = options.dayStartSeconds.value_or(0),
                                 .writtenIn = options.writtenIn,
                                 .sessionsIn = options.sessionsIn,
                                 .everyBar = options.everyBar,
                                 .dateOrder = options.dateOrder.value_or(DateOrder::Unknown)};
        if (!options.chartPath) return runCsvBatch(batch);
        const ChartStyle style{.title = options.title, .levels = *chartLevels, .size = options.chartSize.value_or(ChartSize{})};
        // The 60 sessions used when --chart-sessions is absent are also named in kUsage.
        return runCsvBatchWithChart(
            batch, {.path = *options.chartPath, .sessions = options.chartSessions.value_or(60), .style = style});
    }
    // From here on there is no --csv. Testing these three is enough: --day-start, --every-bar and
    // the zones have been tied to --period above, and the other chart options to --chart.
    if (options.chartPath) return usageError("--chart needs --csv");
    if (options.dateOrder) return usageError("--date-order needs --csv");
    if (options.period) return usageError("--period needs --csv");
    // The number must match exactly, so an OPEN given to a method that doesn't use it is refused,
    // not ignored. Both print functions index the prices on the strength of this check.
    const std::size_t wanted = methodNeedsOpen(options.method) ? 4 : 3;
    if (options.prices.size() != wanted) {
        return usageError(wanted == 4 ? "expected four prices: HIGH LOW CLOSE OPEN"
                                      : "expected three prices: HIGH LOW CLOSE");
    }
    // Only this pair is handed to the window's own command, which is given neither a method nor a
    // precision. Classic with, say, --precision 3 goes through levelTexts like the other methods.
    // Writing out "--precision auto" makes no difference.
    if (options.method == Method::Classic && options.precision == Precision::Auto) {
        return printWindowLevels(options);
    }
    return printMethodLevels(options);
}
