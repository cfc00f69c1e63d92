// Drives the banner through many ticks in a real window and reports how the
// resident memory moved. Exits 1 when it grew by more than a mebibyte.
#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <string>

#include "form1.h"
#include "window_services.h"

namespace {

long residentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

void runTicks(kestrune::Form1& form, int ticks) {
    for (int tick = 1; tick <= ticks; ++tick) {
        form.logic().ticked();
        if (tick % 100 == 0) QApplication::processEvents();  // let the banner repaint
    }
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::stoi(argv[1]) : 100000;
    kestrune::DesktopServices services;
    kestrune::Form1 form(services);
    form.timer1()->stop();
    form.showCentred();
    QApplication::processEvents();

    runTicks(form, 1000);  // warm-up: every picture drawn once
    const long before = residentKiB();
    runTicks(form, ticks);
    const long after = residentKiB();
    const long growth = after - before;
    std::printf("banner ticks: %d, resident before: %ld KiB, after: %ld KiB, growth: %ld KiB\n", ticks, before,
                after, growth);
    constexpr long kAllowedGrowthKiB = 1024;
    return growth > kAllowedGrowthKiB ? 1 : 0;
}
