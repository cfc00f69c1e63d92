// The system services of platform.h on POSIX systems.
#include "platform/platform.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <ctime>
#include <string>

namespace kestrune::platform {
namespace {

int lastError = 0;

// The handler writes a byte into this pipe, so that a wait for input or
// for room in a pipe, which polls it too, ends at once however late in
// the wait the signal comes; -1 until the handlers are installed. The
// signals themselves are never blocked: the request flag is read between
// rows, so a run that never waits ends just as soon.
int wakeUpFds[2] = {-1, -1};

extern "C" void onInterruptSignal(int signalNumber) {
    const int savedErrno = errno;
    int none = 0;
    detail::requestedStatus.compare_exchange_strong(none, 128 + signalNumber);
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = ::write(wakeUpFds[1], &byte, 1);
    errno = savedErrno;
}

bool failWith(int error) {
    lastError = error;
    return false;
}

// A descriptor of the program's own moved above the standard three, where
// one of those was free for it to take.
int aboveStandardStreams(int fd) {
    if (fd < 0 || fd > kStandardError) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, kStandardError + 1);
    if (moved < 0) lastError = errno;
    ::close(fd);
    return moved;
}

// open() that waits again when a signal that asks for no interrupt broke
// it off (SIGWINCH, SIGCHLD), and gives up when one does. A request that
// comes between the check and the call is seen at the next one.
int openUnlessInterrupted(const char* path, int flags, mode_t mode = 0) {
    for (;;) {
        if (interruptStatus() != 0) {
            lastError = EINTR;
            return -1;
        }
        const int fd = ::open(path, flags, mode);
        if (fd >= 0) return fd;
        if (errno != EINTR) {
            lastError = errno;
            return -1;
        }
    }
}

// The signals that end the process at their default, besides the three
// that ask for an interrupt: while a temporary file is open each of them
// removes it first. A core dump (SIGQUIT) still comes.
constexpr int kFatalSignals[] = {SIGPIPE, SIGXFSZ, SIGXCPU, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM};

// The temporary file to remove, set and cleared with those signals held.
char temporaryToRemove[PATH_MAX];
volatile sig_atomic_t hasTemporaryToRemove = 0;

extern "C" void onFatalSignal(int signalNumber) {
    if (hasTemporaryToRemove) ::unlink(temporaryToRemove);
    // SA_RESETHAND put back the default: raised again, the signal ends the
    // process as it would have, once this handler returns.
    ::raise(signalNumber);
}

sigset_t fatalSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : kFatalSignals) sigaddset(&set, signalNumber);
    return set;
}

void installFatalSignalHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signalNumber : kFatalSignals) {
        struct sigaction inherited {};
        // Only where the default stands: an ignored SIGPIPE stays ignored
        // (a write then fails with EPIPE, which removes the file).
        if (::sigaction(signalNumber, nullptr, &inherited) != 0 || inherited.sa_handler != SIG_DFL) continue;
        ::sigaction(signalNumber, &action, nullptr);
    }
}

// Holds the fatal signals for its lifetime, so that the name to remove and
// the file it names come and go together.
class FatalSignalsHeld {
public:
    FatalSignalsHeld() {
        const sigset_t fatal = fatalSignalSet();
        ::sigprocmask(SIG_BLOCK, &fatal, &saved_);
    }
    ~FatalSignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }
    FatalSignalsHeld(const FatalSignalsHeld&) = delete;
    FatalSignalsHeld& operator=(const FatalSignalsHeld&) = delete;

private:
    sigset_t saved_;
};

void removeOnFatalSignal(const std::string& path) {
    if (path.size() >= sizeof temporaryToRemove) return;
    std::memcpy(temporaryToRemove, path.c_str(), path.size() + 1);
    hasTemporaryToRemove = 1;
}

bool isRegularFile(int fd) {
    struct stat status {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Waits until `fd` is ready for `events` or an interrupt request came;
// false for the request. Ready comes first: rows that can still go out
// without waiting do.
bool waitFor(int fd, short events) {
    if (wakeUpFds[0] < 0) return true;
    for (;;) {
        pollfd polled[2] = {{fd, events, 0}, {wakeUpFds[0], POLLIN, 0}};
        if (::poll(polled, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return interruptStatus() == 0;  // let the read or write report it
        }
        if (polled[0].revents != 0) return true;
        if (polled[1].revents != 0 || interruptStatus() != 0) return false;
    }
}

}  // namespace

void useBinaryStandardStreams() {}

void fillClosedStandardStreams() {
    for (const int fd : {kStandardInput, kStandardOutput, kStandardError}) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
        // Open the other way round, as the C library does for a set-user-ID
        // program: a read of the input, or a write of an output, fails
        // (EBADF) as it would have on the closed descriptor. The ones below
        // are open by now, so this one takes the number.
        const int standIn = ::open("/dev/null", fd == kStandardInput ? O_WRONLY : O_RDONLY);
        if (standIn >= 0 && standIn != fd) ::close(standIn);
    }
}

int openForReading(std::string_view utf8Path) {
    const std::string path(utf8Path);
    return aboveStandardStreams(openUnlessInterrupted(path.c_str(), O_RDONLY | O_CLOEXEC));
}

void closeFile(int fd) { ::close(fd); }

ReadResult readSome(int fd, char* buffer, std::size_t capacity) {
    // A regular file never keeps a read waiting.
    const bool mayWait = !isRegularFile(fd);
    for (;;) {
        if (interruptStatus() != 0 || (mayWait && !waitFor(fd, POLLIN))) return {ReadStatus::Interrupted, 0};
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
    const bool mayWait = size > 0 && !isRegularFile(fd);
    while (size > 0) {
        if (mayWait && !waitFor(fd, POLLOUT)) return failWith(EINTR);
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR && interruptStatus() == 0) continue;
            return failWith(errno);
        }
        if (written == 0) return failWith(EIO);
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::size_t atomicWriteSize(int fd) { return isRegularFile(fd) ? 0 : PIPE_BUF; }

const char* lastErrorText() { return std::strerror(lastError); }

bool isTerminal(int fd) { return ::isatty(fd) == 1; }

std::optional<int> terminalColumns(int fd) {
    winsize size{};
    if (::ioctl(fd, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return std::nullopt;
    return size.ws_col;
}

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
    if (wakeUpFds[0] >= 0) return;
    int fds[2];
    if (::pipe(fds) != 0) return;  // then the signals keep their default, ending the run at once
    for (int& fd : fds) {
        // Never standard input or output, should one have been closed:
        // the program would then wait on its own pipe.
        fd = aboveStandardStreams(fd);
        if (fd < 0) return;
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    wakeUpFds[0] = fds[0];
    wakeUpFds[1] = fds[1];
    struct sigaction action {};
    action.sa_handler = onInterruptSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked call returns EINTR
    for (const int signalNumber : {SIGHUP, SIGINT, SIGTERM}) {
        struct sigaction inherited {};
        // A signal ignored from the start (nohup, a background job) stays ignored.
        if (::sigaction(signalNumber, nullptr, &inherited) == 0 && inherited.sa_handler == SIG_IGN) continue;
        ::sigaction(signalNumber, &action, nullptr);
    }
}


namespace {

// The name a path leads to through its symbolic links, also where the last
// link leads to a name that does not exist yet; false, with the reason,
// for a loop or a link that cannot be read.
bool followLinks(std::string& path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT || failWith(errno);
        if (!S_ISLNK(status.st_mode)) return true;
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length <= 0) return failWith(length < 0 ? errno : ENOENT);
        target.resize(static_cast<std::size_t>(length));
        if (target.front() != '/') {
            const std::size_t slash = path.rfind('/');
            if (slash != std::string::npos) target.insert(0, path, 0, slash + 1);
        }
        path = std::move(target);
    }
    return failWith(ELOOP);
}

// "NAME.kestrune-PID-N.tmp" beside NAME, or ".kestrune-PID-N.tmp" in its
// folder where the longer name is too long.
std::string temporaryName(const std::string& finalPath, bool shorter, int attempt) {
    const std::string suffix = ".kestrune-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp";
    if (!shorter) return finalPath + suffix;
    const std::size_t slash = finalPath.rfind('/');
    return (slash == std::string::npos ? std::string() : finalPath.substr(0, slash + 1)) + suffix;
}

// The owner where the program may give it (root, or a group of its own),
// and the mode, of the file a new one replaces.
bool takeOwnerAndMode(int fd, const struct stat& replaced) {
    if (::fchown(fd, replaced.st_uid, replaced.st_gid) != 0) {
        [[maybe_unused]] const int groupOnly = ::fchown(fd, static_cast<uid_t>(-1), replaced.st_gid);
    }
    return ::fchmod(fd, replaced.st_mode & 07777) == 0 || failWith(errno);
}

}  // namespace

std::optional<FileBeside> createFileBeside(std::string_view utf8Path) {
    FileBeside file;
    file.finalPath = std::string(utf8Path);
    // An existing name may be a link: the file it leads to is replaced, or
    // made where the link dangles.
    if (!followLinks(file.finalPath)) return std::nullopt;
    struct stat replaced {};
    const bool replaces = ::stat(file.finalPath.c_str(), &replaced) == 0;
    if (replaces && S_ISDIR(replaced.st_mode)) {
        failWith(EISDIR);
        return std::nullopt;
    }
    installFatalSignalHandlers();
    // The umask's permissions, as a new file would get, unless it replaces one.
    bool shorter = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.temporaryPath = temporaryName(file.finalPath, shorter, attempt);
        const FatalSignalsHeld held;
        file.fd = ::open(file.temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (file.fd >= 0) {
            file.fd = aboveStandardStreams(file.fd);
            if (file.fd < 0 || (replaces && !takeOwnerAndMode(file.fd, replaced))) {
                if (file.fd >= 0) ::close(file.fd);
                ::unlink(file.temporaryPath.c_str());
                return std::nullopt;
            }
            removeOnFatalSignal(file.temporaryPath);
            return file;
        }
        if (errno == ENAMETOOLONG && !shorter) {
            shorter = true;
            --attempt;
            continue;
        }
        if (errno != EEXIST) break;
    }
    lastError = errno;
    return std::nullopt;
}

bool commitFileBeside(const FileBeside& file) {
    const bool synced = ::fsync(file.fd) == 0;
    int error = errno;
    const bool closed = ::close(file.fd) == 0;
    if (synced && !closed) error = errno;
    const FatalSignalsHeld held;
    hasTemporaryToRemove = 0;
    if (synced && closed && ::rename(file.temporaryPath.c_str(), file.finalPath.c_str()) == 0) return true;
    if (synced && closed) error = errno;
    ::unlink(file.temporaryPath.c_str());
    return failWith(error);
}

void discardFileBeside(const FileBeside& file) {
    ::close(file.fd);
    const FatalSignalsHeld held;
    ::unlink(file.temporaryPath.c_str());
    hasTemporaryToRemove = 0;
}

bool namesSpecialFile(std::string_view utf8Path) {
    const std::string path(utf8Path);
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

int openForWriting(std::string_view utf8Path) {
    const std::string path(utf8Path);
    return aboveStandardStreams(openUnlessInterrupted(path.c_str(), O_WRONLY | O_CLOEXEC));
}

}  // namespace kestrune::platform
