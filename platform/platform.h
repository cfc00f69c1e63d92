// The few system services kestrune-levels needs. Each system has one file
// that implements them (platform_posix.cpp, platform_windows.cpp); the batch
// code calls only these and never a system header itself.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::platform {

// Descriptors as the C runtime numbers them; on every system they read and
// write bytes unchanged (binary mode).
inline constexpr int kStandardInput = 0;
inline constexpr int kStandardOutput = 1;
inline constexpr int kStandardError = 2;

// Puts the three standard streams in binary mode where a system has any
// other; called once at start.
void useBinaryStandardStreams();
// Gives each of the three standard descriptors that the program was started
// without a stand-in that fails as the missing one would (reading a closed
// input, writing a closed output), so that no file the program opens takes
// its number; called first, before anything is opened.
void fillClosedStandardStreams();

// Opens a file for reading by its UTF-8 name: a descriptor, or -1 with the
// reason for lastErrorText(). An open that waits (a FIFO without a writer)
// gives up at once when an interrupt request comes: -1, with
// interruptStatus() set.
int openForReading(std::string_view utf8Path);
void closeFile(int fd);

enum class ReadStatus { Data, End, Error, Interrupted };
struct ReadResult {
    ReadStatus status;
    std::size_t count;  // bytes read, for Data
};
// Reads what is there, up to `capacity` bytes. Returns Interrupted, without
// retrying, once an interrupt request has arrived; retries otherwise.
ReadResult readSome(int fd, char* buffer, std::size_t capacity);

// Writes all of it, retrying short and interrupted writes; false on
// failure, and false at once when an interrupt request has come while the
// write would have to wait.
bool writeAll(int fd, const char* data, std::size_t size);
// The largest write to `fd` that goes out whole or not at all, where a
// write can be kept waiting (a pipe); 0 where that does not matter.
std::size_t atomicWriteSize(int fd);

// The last failed call's reason, in words, for the user.
const char* lastErrorText();

bool isTerminal(int fd);
// The width of the terminal on `fd`, in columns, where it is one.
std::optional<int> terminalColumns(int fd);
// The size of the file behind `fd` when it is a regular file.
std::optional<std::uint64_t> regularFileSize(int fd);
// Lets a terminal on `fd` take the escape sequences that redraw a line;
// false where it cannot.
bool enableTerminalEscapes(int fd);

std::int64_t monotonicNanoseconds();

// Ctrl-C, hang-up and termination requests: once installed they no longer
// end the process but set a flag that interruptStatus() reads; a read or a
// write that waits returns at once. A request the program was started to
// ignore stays ignored.
void installInterruptHandlers();
// 0 while no request came; otherwise the exit status it asks for
// (129 after SIGHUP, 130 after Ctrl-C / SIGINT, 143 after SIGTERM). Read
// between every two rows: inline, a load and no call.
namespace detail {
// Set once, by the handler of the first request. Lock-free, so that a
// signal handler may set it.
inline std::atomic<int> requestedStatus{0};
static_assert(std::atomic<int>::is_always_lock_free);
}  // namespace detail
inline int interruptStatus() { return detail::requestedStatus.load(); }

// A file written whole or not at all: a new temporary file in the
// directory of the file it will become, renamed over it once complete. An
// existing name that is a symbolic link is followed, so that the link
// stays and its target is replaced (or made, where the link leads into a
// folder that exists). The file takes the mode, and where it can the owner,
// of the one it replaces. A fatal signal (SIGPIPE, SIGXFSZ, SIGQUIT, ...)
// that comes while it is open removes it before it ends the process.
struct FileBeside {
    int fd = -1;
    std::string temporaryPath;
    std::string finalPath;
};
// nullopt, with the reason for lastErrorText(), when no file can be made
// there or the name is a folder's.
std::optional<FileBeside> createFileBeside(std::string_view utf8Path);
// Flushes the file to the disk, closes it and renames it over its final
// name; false, with the reason, when any of that failed (the temporary
// file is then removed).
bool commitFileBeside(const FileBeside& file);
// Closes and removes the temporary file.
void discardFileBeside(const FileBeside& file);
// Whether the name is that of something other than a regular file: a
// device (/dev/stdout, NUL), a pipe. Such a file cannot be replaced and is
// written as it is.
bool namesSpecialFile(std::string_view utf8Path);
// Opens an existing file for writing, as it is; -1 with the reason, or
// with interruptStatus() set when a request broke off the wait for a
// FIFO's reader.
int openForWriting(std::string_view utf8Path);

}  // namespace kestrune::platform
