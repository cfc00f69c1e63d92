#include "application_start.h"

#include <QByteArray>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace kestrune {
namespace {

// What is written to stderr while the toolkit starts (its own warnings and
// those of the libraries under it) is held back: on failure only the one
// line is shown, on success it is passed on.
class HeldStderr {
public:
    HeldStderr() {
        std::fflush(stderr);
        held_ = memfd_create("kestrune-start", MFD_CLOEXEC);
        saved_ = held_ >= 0 ? dup(STDERR_FILENO) : -1;
        if (saved_ < 0 || dup2(held_, STDERR_FILENO) < 0) restore();
    }
    HeldStderr(const HeldStderr&) = delete;
    HeldStderr& operator=(const HeldStderr&) = delete;
    ~HeldStderr() { passOn(); }

    // Puts stderr back and drops what was held.
    void restore() {
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }

    // Puts stderr back and writes out what was held.
    void passOn() {
        const bool wasHolding = saved_ >= 0;
        restore();
        if (held_ < 0) return;
        if (wasHolding) {
            char buffer[4096];
            ssize_t read = pread(held_, buffer, sizeof buffer, 0);
            for (off_t at = 0; read > 0; read = pread(held_, buffer, sizeof buffer, at)) {
                if (write(STDERR_FILENO, buffer, static_cast<std::size_t>(read)) != read) break;
                at += read;
            }
        }
        close(held_);
        held_ = -1;
    }

private:
    int held_ = -1;
    int saved_ = -1;
};

HeldStderr* heldStderr = nullptr;
std::string startFailure;
QtMessageHandler previousHandler = nullptr;

void failOnFatalMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtFatalMsg) {
        previousHandler(type, context, text);
        return;
    }
    if (heldStderr) heldStderr->restore();
    reportNoDisplay(startFailure);
    std::_Exit(1);
}

// Storage for the arguments handed to the toolkit, which keeps pointers to
// them for as long as it runs.
std::vector<char*> startArguments;
QByteArray platformValue;

}  // namespace

std::string_view platformArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view argument(argv[i]);
        if (argument == "-platform" || argument == "--platform") return argv[i + 1];
    }
    return {};
}

void reportNoDisplay(std::string_view reason) {
    std::fprintf(stderr, "kestrune: %.*s; without a desktop, use kestrune-levels HIGH LOW CLOSE\n",
                 static_cast<int>(reason.size()), reason.data());
}

std::unique_ptr<QApplication> startApplication(int& argc, char**& argv, const PlatformChoice& choice) {
    if (!choice.platform.empty()) {
        // Given as an argument, not through the environment, so that
        // programs started from the window (the web browser) choose their
        // own platform.
        platformValue = QByteArray::fromStdString(choice.platform);
        startArguments.assign(argv, argv + argc);
        startArguments.insert(startArguments.begin() + 1, {const_cast<char*>("-platform"), platformValue.data()});
        startArguments.push_back(nullptr);
        argc += 2;
        argv = startArguments.data();
    }
    startFailure = choice.failure;
    HeldStderr held;
    heldStderr = &held;
    previousHandler = qInstallMessageHandler(failOnFatalMessage);
    auto application = std::make_unique<QApplication>(argc, argv);
    qInstallMessageHandler(previousHandler);
    heldStderr = nullptr;
    return application;
}

}  // namespace kestrune
