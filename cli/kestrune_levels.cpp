// kestrune-levels: the window's calculation on the command line.
#include <iostream>
#include <string_view>
#include <vector>

#include "calculate_command.h"
#include "memory_view.h"

namespace {

constexpr int kExitOk = 0;
constexpr int kExitRefused = 2;
constexpr int kExitUsage = 64;

constexpr std::string_view kUsage =
    "Usage: kestrune-levels [--] HIGH LOW CLOSE\n"
    "\n"
    "Prints the classic pivot point with three supports and resistances and the\n"
    "eight Camarilla levels for yesterday's HIGH, LOW and CLOSE, one per line as\n"
    "NAME<TAB>TEXT (P, S1, S2, S3, R1, R2, R3, H1, H2, H3, H4, L1, L2, L3, L4),\n"
    "then Status<TAB> and where the close lies against the pivot point.\n"
    "Prices are read and levels rounded exactly as the Kestrune window does.\n"
    "\n"
    "  --help   show this help\n"
    "  --       end of options: a price may then begin with '-'\n"
    "\n"
    "Exit status: 0 levels printed, 2 a price missing or too large, 64 usage error.\n";

int usageError(std::string_view problem) {
    std::cerr << "kestrune-levels: " << problem << "\n"
              << "Try 'kestrune-levels --help'.\n";
    return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string_view> prices;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--help") {
            std::cout << kUsage;
            return kExitOk;
        } else if (!optionsEnded && arg.size() > 1 && arg.front() == '-') {
            return usageError("unknown option '" + std::string(arg) + "'");
        } else {
            prices.push_back(arg);
        }
    }
    if (prices.size() != 3) return usageError("expected three prices: HIGH LOW CLOSE");

    using kestrune::Field;
    kestrune::MemoryView view(std::cerr);
    view.setFieldText(Field::High, prices[0]);
    view.setFieldText(Field::Low, prices[1]);
    view.setFieldText(Field::Close, prices[2]);
    kestrune::CalculateCommand(view).run();
    if (view.messageCount() > 0) return kExitRefused;

    for (const kestrune::Level level : kestrune::kAllLevels) {
        std::cout << kestrune::levelName(level) << '\t' << view.fieldText(kestrune::levelField(level)) << '\n';
    }
    std::cout << "Status\t" << view.fieldText(Field::Status) << '\n';
    return kExitOk;
}
