// kestrune-levels: the window's calculation on the command line, for one
// day or for every bar of a price history.
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calculate_command.h"
#include "csv_batch.h"
#include "level_texts.h"
#include "memory_view.h"
#include "number_rules.h"

namespace {

using namespace kestrune;

constexpr int kExitOk = 0;
constexpr int kExitRefused = 2;
constexpr int kExitUsage = 64;

constexpr std::string_view kUsage =
    "Usage: kestrune-levels [OPTIONS] [--] HIGH LOW CLOSE [OPEN]   (OPEN: woodie, demark)\n"
    "       kestrune-levels [OPTIONS] --csv [FILE|-]\n"
    "\n"
    "Prints the pivot levels for yesterday's HIGH, LOW and CLOSE, one per line\n"
    "as NAME<TAB>TEXT, then Status<TAB> and where the close lies against the\n"
    "pivot point. Prices are read and levels rounded exactly as the Kestrune\n"
    "window does; the classic method prints the window's fifteen levels:\n"
    "P, S1, S2, S3, R1, R2, R3, H1, H2, H3, H4, L1, L2, L3, L4.\n"
    "\n"
    "With --csv, reads daily bars from FILE (or standard input) and writes one\n"
    "CSV row of levels per bar: the levels that bar gives for the next session.\n"
    "The input has a header naming its columns (date, time, open, high, low,\n"
    "close; comma, semicolon or tab between them), or no header and the\n"
    "terminal's export layout date,time,open,high,low,close,volume.\n"
    "\n"
    "Options:\n"
    "  --method NAME      classic (default), fibonacci, woodie, demark or cpr.\n"
    "                     woodie and demark need an open price: OPEN, or the\n"
    "                     open column. For woodie it is the open of the session\n"
    "                     the levels are for (in --csv, the next bar's open);\n"
    "                     for demark the open of the bar itself.\n"
    "  --precision P      2, 4 or auto (default: 2 when the close's text has\n"
    "                     exactly two decimals, else 4).\n"
    "  --csv [FILE|-]     batch mode, as above.\n"
    "  --help             show this help.\n"
    "  --                 end of options: a price may then begin with '-'.\n"
    "\n"
    "Exit status: 0 done; 1 (--csv) some rows were bad, each reported on stderr\n"
    "as LINE: reason; 2 a price missing or too large, or the input unreadable;\n"
    "64 usage error.\n";

int usageError(const std::string& problem) {
    std::cerr << "kestrune-levels: " << problem << "\nTry 'kestrune-levels --help'.\n";
    return kExitUsage;
}

struct Options {
    Method method = Method::Classic;
    Precision precision = Precision::Auto;
    std::optional<std::string> csvPath;
    std::vector<std::string_view> prices;
};

std::optional<Precision> precisionFromName(std::string_view name) {
    if (name == "2") return Precision::Two;
    if (name == "4") return Precision::Four;
    if (name == "auto") return Precision::Auto;
    return std::nullopt;
}

// Runs the window's own Calculate command on the three texts.
int printWindowLevels(const Options& options) {
    MemoryView view(std::cerr);
    view.setFieldText(Field::High, options.prices[0]);
    view.setFieldText(Field::Low, options.prices[1]);
    view.setFieldText(Field::Close, options.prices[2]);
    CalculateCommand(view).run();
    if (view.messageCount() > 0) return kExitRefused;
    for (const Level level : kAllLevels) std::cout << levelName(level) << '\t' << view.fieldText(levelField(level)) << '\n';
    std::cout << "Status\t" << view.fieldText(Field::Status) << '\n';
    return kExitOk;
}

// The same reading rules as the window's price fields, for the other
// methods and a forced precision.
int printMethodLevels(const Options& options) {
    const bool needsOpen = methodNeedsOpen(options.method);
    if (options.prices[0].empty() || options.prices[1].empty() || options.prices[2].empty()) {
        std::cerr << kMissingPriceMessage << '\n';
        return kExitRefused;
    }
    if (needsOpen && (options.prices.size() < 4 || options.prices[3].empty())) {
        std::cerr << "The " << methodName(options.method) << " method needs the open price: give it as OPEN.\n";
        return kExitRefused;
    }
    std::array<double, 4> values{};
    for (std::size_t i = 0; i < options.prices.size(); ++i) {
        const std::optional<double> value = textToNumber(options.prices[i]);
        if (!value) {
            std::cerr << kTooLargeMessage << '\n';
            return kExitRefused;
        }
        values[i] = *value;
    }
    const Bar bar{.open = values[3], .high = values[0], .low = values[1], .close = values[2]};
    const std::optional<LevelTexts> texts = levelTexts(options.method, bar, options.precision);
    if (!texts) {
        std::cerr << kTooLargeMessage << '\n';
        return kExitRefused;
    }
    const auto names = levelNames(options.method);
    for (std::size_t i = 0; i < texts->count; ++i) std::cout << names[i] << '\t' << (*texts)[i] << '\n';
    std::cout << "Status\t" << texts->status() << '\n';
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (optionsEnded || arg.size() < 2 || arg.front() != '-') {
            options.prices.push_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help") {
            std::cout << kUsage;
            return kExitOk;
        } else if (arg == "--method") {
            const std::optional<Method> method = hasValue ? methodFromName(argv[i + 1]) : std::nullopt;
            if (!method) return usageError("--method takes classic, fibonacci, woodie, demark or cpr");
            options.method = *method;
            ++i;
        } else if (arg == "--precision") {
            const std::optional<Precision> precision = hasValue ? precisionFromName(argv[i + 1]) : std::nullopt;
            if (!precision) return usageError("--precision takes 2, 4 or auto");
            options.precision = *precision;
            ++i;
        } else if (arg == "--csv") {
            const bool pathFollows = hasValue && (std::string_view(argv[i + 1]) == "-" || argv[i + 1][0] != '-');
            options.csvPath = pathFollows ? argv[++i] : "-";
        } else {
            return usageError("unknown option '" + std::string(arg) + "'");
        }
    }

    if (options.csvPath) {
        if (!options.prices.empty()) return usageError("--csv takes no prices");
        return runCsvBatch({.method = options.method, .precision = options.precision, .path = *options.csvPath});
    }
    const std::size_t wanted = methodNeedsOpen(options.method) ? 4 : 3;
    if (options.prices.size() != wanted) {
        return usageError(wanted == 4 ? "expected four prices: HIGH LOW CLOSE OPEN"
                                      : "expected three prices: HIGH LOW CLOSE");
    }
    if (options.method == Method::Classic && options.precision == Precision::Auto) {
        return printWindowLevels(options);
    }
    return printMethodLevels(options);
}
