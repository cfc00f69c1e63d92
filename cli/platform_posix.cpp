// The system services of platform.h on POSIX systems.
#include "platform.h"

#include <fcntl.h>
#include <sys/select.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>

namespace kestrune::platform {
namespace {

int lastError = 0;

volatile std::sig_atomic_t requestedStatus = 0;

// The signal mask to wait with: the one the program started with. While the
// handlers are installed, SIGINT and SIGTERM stay blocked everywhere else, so
// a request can only arrive inside pselect() and never slips in between the
// test of the flag and a read that would then block.
sigset_t waitingMask;
bool handlersInstalled = false;

extern "C" void onInterruptSignal(int signalNumber) { requestedStatus = 128 + signalNumber; }

bool failWith(int error) {
    lastError = error;
    return false;
}

// Waits until `fd` has something to read or an interrupt request arrives.
bool waitReadable(int fd) {
    if (!handlersInstalled || fd >= FD_SETSIZE) return true;
    for (;;) {
        if (requestedStatus != 0) return false;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        if (::pselect(fd + 1, &readable, nullptr, nullptr, nullptr, &waitingMask) >= 0) return true;
        if (errno != EINTR) return true;  // let read() report it
    }
}

}  // namespace

void useBinaryStandardStreams() {}

int openForReading(std::string_view utf8Path) {
    const std::string path(utf8Path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) lastError = errno;
    return fd;
}

void closeFile(int fd) { ::close(fd); }

ReadResult readSome(int fd, char* buffer, std::size_t capacity) {
    for (;;) {
        if (!waitReadable(fd) || requestedStatus != 0) return {ReadStatus::Interrupted, 0};
        const ssize_t got = ::read(fd, buffer, capacity);
        if (got > 0) return {ReadStatus::Data, static_cast<std::size_t>(got)};
        if (got == 0) return {ReadStatus::End, 0};
        if (errno != EINTR) {
            lastError = errno;
            return {ReadStatus::Error, 0};
        }
    }
}

bool writeAll(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return failWith(errno);
        }
        if (written == 0) return failWith(EIO);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

const char* lastErrorText() { return std::strerror(lastError); }

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

std::optional<std::uint64_t> regularFileSize(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return static_cast<std::uint64_t>(status.st_size);
}

bool enableTerminalEscapes(int fd) { return isTerminal(fd); }

std::int64_t monotonicNanoseconds() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void installInterruptHandlers() {
    if (handlersInstalled) return;
    struct sigaction action {};
    action.sa_handler = onInterruptSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked call returns EINTR
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);

    sigset_t interrupts;
    sigemptyset(&interrupts);
    sigaddset(&interrupts, SIGINT);
    sigaddset(&interrupts, SIGTERM);
    ::sigprocmask(SIG_BLOCK, &interrupts, &waitingMask);
    sigdelset(&waitingMask, SIGINT);
    sigdelset(&waitingMask, SIGTERM);
    handlersInstalled = true;
}

// A request that comes while the signals are blocked waits for the next
// readSome(), at most one buffer of input later.
int interruptStatus() { return requestedStatus; }

}  // namespace kestrune::platform
