// Prints the text that the window's Help button hands to its message box,
// as the program built with the present build settings makes it.
#include <QApplication>
#include <QByteArray>
#include <QPushButton>
#include <cstdio>

#include "fake_services.h"
#include "form1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    kestrune::FakeServices services;
    kestrune::Form1 form(services);
    form.command1()->click();
    if (services.messages.size() != 1) {
        std::fprintf(stderr, "help_box_text: %d message boxes instead of one\n", int(services.messages.size()));
        return 1;
    }
    const QByteArray text = services.messages.front().prompt.toUtf8();
    const bool written = std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout) == std::size_t(text.size());
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
