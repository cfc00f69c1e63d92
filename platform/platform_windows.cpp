// The system services of platform.h on Windows. Files are read and written
// through their handles, so nothing stands between the program and the
// bytes: no CR LF translation and no Ctrl-Z end of file.
#include "platform/platform.h"

#include <emmintrin.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/device_names.h"
#include "platform/utf16.h"

namespace kestrune::platform {
namespace {

// The most one ReadFile or WriteFile call is asked to move.
constexpr std::size_t kMaxTransfer = std::size_t{1} << 30;

DWORD lastError = ERROR_SUCCESS;
std::string lastErrorMessage;

// An input refused for naming a device: an error code of the program's
// own (bit 29 set), and the device it named.
constexpr DWORD kErrorDeviceName = 0x20000001;
std::string_view refusedDevice;
// A folder where a file is to be made (mingw's headers know no code for it).
constexpr DWORD kErrorIsFolder = 0x20000002;

HANDLE interruptEvent = nullptr;  // set once a request has come

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

bool consoleMode(int fd, DWORD& mode) {
    const HANDLE handle = handleOf(fd);
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

// What a descriptor's handle is, asked once: each question is a call to
// the system (under Wine, a round trip to its server), and reads and
// writes need the answer every time.
enum class HandleKind : int { Unknown = 0, Console, Pipe, Other };
constexpr int kRememberedDescriptors = 16;
std::array<std::atomic<int>, kRememberedDescriptors> handleKinds{};

HandleKind kindOf(int fd) {
    const bool remembered = fd >= 0 && fd < kRememberedDescriptors;
    const std::size_t slot = static_cast<std::size_t>(fd);
    if (remembered) {
        if (const int known = handleKinds[slot].load(std::memory_order_relaxed)) return static_cast<HandleKind>(known);
    }
    const HANDLE handle = handleOf(fd);
    DWORD mode = 0;
    HandleKind kind = HandleKind::Other;
    if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
        kind = HandleKind::Console;
    } else if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_PIPE) {
        kind = HandleKind::Pipe;
    }
    if (remembered) handleKinds[slot].store(static_cast<int>(kind), std::memory_order_relaxed);
    return kind;
}

void forgetKind(int fd) {
    if (fd >= 0 && fd < kRememberedDescriptors) handleKinds[static_cast<std::size_t>(fd)].store(0);
}

// A name or a text as Windows takes it; none when it is not UTF-8.
std::wstring toWide(std::string_view utf8) { return toUtf16(utf8, IllFormed::Refuse); }

// A path as the file calls take it; empty, with the error that says why,
// where there is none (an empty path, or one that is not UTF-8).
std::wstring systemPath(std::string_view utf8Path) {
    std::wstring path = toWide(utf8Path);
    if (path.empty()) lastError = utf8Path.empty() ? ERROR_PATH_NOT_FOUND : ERROR_NO_UNICODE_TRANSLATION;
    return path;
}

// An opened file's handle as a descriptor, for reading or writing
// (`access`: _O_RDONLY or _O_WRONLY); -1, the handle closed, where the C
// runtime has no descriptor free.
int descriptorOf(HANDLE handle, int access) {
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), access | _O_BINARY);
    if (fd < 0) {
        lastError = ERROR_TOO_MANY_OPEN_FILES;
        CloseHandle(handle);
    }
    return fd;
}

// A console shows bytes in its own code page, which is seldom UTF-8, so
// UTF-8 text goes to it in UTF-16, in pieces it takes at once, never
// splitting a surrogate pair.
bool writeConsole(HANDLE console, std::wstring_view text) {
    constexpr std::size_t kPiece = 8192;
    while (!text.empty()) {
        std::size_t count = std::min(kPiece, text.size());
        if (count < text.size() && IS_HIGH_SURROGATE(text[count - 1])) --count;
        DWORD written = 0;
        if (!WriteConsoleW(console, text.data(), static_cast<DWORD>(count), &written, nullptr) || written == 0) {
            lastError = GetLastError();
            return false;
        }
        text.remove_prefix(written);
    }
    return true;
}

// The console ends the process once a close, logoff or shutdown handler
// returns, so that handler gives the program time to end by itself first.
constexpr DWORD kCloseGraceMs = 4000;

// Runs on a thread of its own.
BOOL WINAPI onConsoleControl(DWORD event) {
    const bool closing = event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
    int none = 0;
    detail::requestedStatus.compare_exchange_strong(none, closing ? 143 : 130);
    SetEvent(interruptEvent);
    if (closing) Sleep(kCloseGraceMs);
    return TRUE;
}

// A read from an empty pipe or from a console blocks, and cannot be broken
// off everywhere: not a pipe under Wine, nor a console read there, which
// Ctrl-C leaves waiting for the next Enter. So once interrupt requests are
// taken, such handles are read on a thread of their own, into a buffer of
// its own, while the caller waits for either the data or a request. After
// a request the read stays pending and the next call waits for it again.
class WaitingReader {
public:
    static constexpr DWORD kBufferSize = 1 << 16;

    ReadResult read(HANDLE handle, bool console, char* buffer, std::size_t capacity) {
        if (!thread_ && !start()) return {ReadStatus::Error, 0};
        for (;;) {
            if (!pending_) {
                handle_ = handle;
                wanted_ = static_cast<DWORD>(std::min<std::size_t>(capacity, kBufferSize));
                pending_ = true;
                SetEvent(requested_);
            }
            const HANDLE events[] = {done_, interruptEvent};
            if (WaitForMultipleObjects(2, events, FALSE, INFINITE) != WAIT_OBJECT_0) {
                return {ReadStatus::Interrupted, 0};
            }
            pending_ = false;
            if (got_ > 0) {
                std::memcpy(buffer, buffer_, got_);
                return {ReadStatus::Data, got_};
            }
            const DWORD error = succeeded_ ? ERROR_SUCCESS : error_;
            // A console read that Ctrl-C broke off ends with nothing read,
            // as Ctrl-Z does; the request arrives on the handler's thread a
            // moment later.
            if (console && (error == ERROR_SUCCESS || error == ERROR_OPERATION_ABORTED)) {
                if (WaitForSingleObject(interruptEvent, kCtrlCArrivalMs) == WAIT_OBJECT_0) {
                    return {ReadStatus::Interrupted, 0};
                }
                if (error == ERROR_OPERATION_ABORTED) continue;
            }
            // A pipe whose writer has gone is at its end.
            if (error == ERROR_SUCCESS || error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) {
                return {ReadStatus::End, 0};
            }
            lastError = error;
            return {ReadStatus::Error, 0};
        }
    }

private:
    static constexpr DWORD kCtrlCArrivalMs = 100;

    bool start() {
        requested_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        done_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        thread_ = CreateThread(nullptr, 0, run, this, 0, nullptr);
        if (!thread_) lastError = GetLastError();
        return thread_ != nullptr;
    }
    static DWORD WINAPI run(void* self) {
        auto& reader = *static_cast<WaitingReader*>(self);
        for (;;) {
            WaitForSingleObject(reader.requested_, INFINITE);
            reader.got_ = 0;
            reader.succeeded_ = ReadFile(reader.handle_, reader.buffer_, reader.wanted_, &reader.got_, nullptr);
            reader.error_ = reader.succeeded_ ? ERROR_SUCCESS : GetLastError();
            SetEvent(reader.done_);
        }
    }

    HANDLE thread_ = nullptr;
    HANDLE requested_ = nullptr;
    HANDLE done_ = nullptr;
    bool pending_ = false;
    HANDLE handle_ = nullptr;
    DWORD wanted_ = 0;
    DWORD got_ = 0;
    BOOL succeeded_ = FALSE;
    DWORD error_ = ERROR_SUCCESS;
    char buffer_[kBufferSize];
};

// Never destroyed: its thread may still be blocked in a read at exit.
WaitingReader& waitingReader() {
    static WaitingReader* const reader = new WaitingReader;
    return *reader;
}

DWORD originalConsoleMode = 0;
int escapesFd = -1;

void restoreConsoleMode() { SetConsoleMode(handleOf(escapesFd), originalConsoleMode); }

}  // namespace

void useBinaryStandardStreams() {
    for (const int fd : {kStandardInput, kStandardOutput, kStandardError}) _setmode(fd, _O_BINARY);
}

void fillClosedStandardStreams() {
    // The runtime keeps the three numbers for streams started without a
    // handle (-2); one that it left free is given NUL, opened the other way
    // round so that using it fails as the missing stream would.
    for (const int fd : {kStandardInput, kStandardOutput, kStandardError}) {
        if (_get_osfhandle(fd) != -1) continue;
        const int standIn = _open("NUL", (fd == kStandardInput ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
        if (standIn >= 0 && standIn != fd) _close(standIn);
    }
}

int openForReading(std::string_view utf8Path) {
    if (const std::optional<std::string_view> device = windowsDeviceName(utf8Path)) {
        lastError = kErrorDeviceName;
        refusedDevice = *device;
        return -1;
    }
    const std::wstring path = systemPath(utf8Path);
    if (path.empty()) return -1;
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        lastError = GetLastError();
        return -1;
    }
    return descriptorOf(handle, _O_RDONLY);
}

void closeFile(int fd) {
    forgetKind(fd);
    _close(fd);
}

ReadResult readSome(int fd, char* buffer, std::size_t capacity) {
    const HANDLE handle = handleOf(fd);
    if (interruptStatus() != 0) return {ReadStatus::Interrupted, 0};
    if (interruptEvent) {
        const HandleKind kind = kindOf(fd);
        if (kind == HandleKind::Console || kind == HandleKind::Pipe) {
            return waitingReader().read(handle, kind == HandleKind::Console, buffer, capacity);
        }
    }
    DWORD got = 0;
    if (ReadFile(handle, buffer, static_cast<DWORD>(std::min(capacity, kMaxTransfer)), &got, nullptr)) {
        return got > 0 ? ReadResult{ReadStatus::Data, got} : ReadResult{ReadStatus::End, 0};
    }
    const DWORD error = GetLastError();
    // A pipe whose writer has gone is at its end.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {ReadStatus::End, 0};
    lastError = error;
    return {ReadStatus::Error, 0};
}

bool writeAll(int fd, const char* data, std::size_t size) {
    const HANDLE handle = handleOf(fd);
    if (size > 0 && size <= INT_MAX && kindOf(fd) == HandleKind::Console) {
        const std::wstring wide = toWide(std::string_view(data, size));
        if (!wide.empty()) return writeConsole(handle, wide);
    }
    while (size > 0) {
        DWORD written = 0;
        if (!WriteFile(handle, data, static_cast<DWORD>(std::min(size, kMaxTransfer)), &written, nullptr)) {
            lastError = GetLastError();
            return false;
        }
        if (written == 0) {
            lastError = ERROR_WRITE_FAULT;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// A blocked write to a pipe cannot be broken off here: blocks stay whole.
std::size_t atomicWriteSize(int) { return 0; }

const char* lastErrorText() {
    if (lastError == kErrorDeviceName) {
        lastErrorMessage = "Windows reads that name as the device " + std::string(refusedDevice) + ", not as a file";
        return lastErrorMessage.c_str();
    }
    if (lastError == kErrorIsFolder) return "Is a directory";
    wchar_t* message = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        lastError, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    lastErrorMessage =
        length > 0 ? toUtf8({message, static_cast<std::size_t>(length)}) : "error " + std::to_string(lastError);
    LocalFree(message);
    while (!lastErrorMessage.empty() && (lastErrorMessage.back() == '\n' || lastErrorMessage.back() == '\r' ||
                                         lastErrorMessage.back() == '.' || lastErrorMessage.back() == ' ')) {
        lastErrorMessage.pop_back();
    }
    return lastErrorMessage.c_str();
}

bool isTerminal(int fd) { return kindOf(fd) == HandleKind::Console; }

std::optional<int> terminalColumns(int fd) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    const HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(handle, &info)) return std::nullopt;
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    return columns > 0 ? std::optional<int>(columns) : std::nullopt;
}

std::optional<std::uint64_t> regularFileSize(int fd) {
    const HANDLE handle = handleOf(fd);
    LARGE_INTEGER size{};
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}

bool enableTerminalEscapes(int fd) {
    DWORD mode = 0;
    if (!consoleMode(fd, mode)) return false;
    if (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) return true;
    if (!SetConsoleMode(handleOf(fd), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) return false;
    if (escapesFd < 0) {
        // The console outlives the program: leave it as it was found.
        escapesFd = fd;
        originalConsoleMode = mode;
        std::atexit(restoreConsoleMode);
    }
    return true;
}

std::int64_t monotonicNanoseconds() {
    LARGE_INTEGER frequency{}, counter{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counter);
    // In two parts, so that the product cannot overflow.
    const std::int64_t seconds = counter.QuadPart / frequency.QuadPart;
    const std::int64_t rest = counter.QuadPart % frequency.QuadPart;
    return seconds * 1'000'000'000 + rest * 1'000'000'000 / frequency.QuadPart;
}

void installInterruptHandlers() {
    if (!interruptEvent) interruptEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}


namespace {

// The most UTF-16 units a name within a folder may have.
constexpr std::size_t kMaxNameLength = 255;

// "NAME.kestrune-PID-N.tmp" beside NAME, or ".kestrune-PID-N.tmp" in its
// folder where the longer name would be too long.
std::string temporaryName(const std::string& finalPath, int attempt) {
    const std::string suffix =
        ".kestrune-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(attempt) + ".tmp";
    const std::size_t slash = finalPath.find_last_of("/\\:");
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    if (toWide(finalPath.substr(nameStart)).size() + suffix.size() <= kMaxNameLength) return finalPath + suffix;
    return finalPath.substr(0, nameStart) + suffix;
}

}  // namespace

std::optional<FileBeside> createFileBeside(std::string_view utf8Path) {
    FileBeside file;
    file.finalPath = std::string(utf8Path);
    const std::wstring finalPath = systemPath(file.finalPath);
    if (finalPath.empty()) return std::nullopt;
    // A folder of that name would be found only when the chart is renamed
    // over it, after every row.
    const DWORD attributes = GetFileAttributesW(finalPath.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        lastError = kErrorIsFolder;
        return std::nullopt;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        file.temporaryPath = temporaryName(file.finalPath, attempt);
        const HANDLE handle = CreateFileW(toWide(file.temporaryPath).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            lastError = GetLastError();
            if (lastError == ERROR_FILE_EXISTS || lastError == ERROR_ALREADY_EXISTS) continue;
            return std::nullopt;
        }
        file.fd = descriptorOf(handle, _O_WRONLY);
        if (file.fd < 0) {
            DeleteFileW(toWide(file.temporaryPath).c_str());
            return std::nullopt;
        }
        return file;
    }
    return std::nullopt;
}

bool commitFileBeside(const FileBeside& file) {
    const std::wstring temporaryPath = toWide(file.temporaryPath);
    const bool flushed = FlushFileBuffers(handleOf(file.fd)) != 0;
    if (!flushed) lastError = GetLastError();
    closeFile(file.fd);
    // Unlike rename(), MoveFileExW replaces an existing file only when told to.
    if (flushed &&
        MoveFileExW(temporaryPath.c_str(), toWide(file.finalPath).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    if (flushed) lastError = GetLastError();
    DeleteFileW(temporaryPath.c_str());
    return false;
}

void discardFileBeside(const FileBeside& file) {
    closeFile(file.fd);
    DeleteFileW(toWide(file.temporaryPath).c_str());
}

bool namesSpecialFile(std::string_view utf8Path) {
    const std::wstring path = toWide(utf8Path);
    if (path.empty()) return false;
    const HANDLE handle = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    const bool special = GetFileType(handle) != FILE_TYPE_DISK;
    CloseHandle(handle);
    return special;
}

int openForWriting(std::string_view utf8Path) {
    const std::wstring path = systemPath(utf8Path);
    if (path.empty()) return -1;
    const HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        lastError = GetLastError();
        return -1;
    }
    return descriptorOf(handle, _O_WRONLY);
}

}  // namespace kestrune::platform


// A piece of the C runtime, replaced for this program: the linker takes
// this definition, and the runtime's own is never pulled in.
extern "C" {

// msvcrt.dll under Wine looks for a byte one byte at a time; every record
// is searched for its line end and for quotes. SSE2, which every x86-64
// processor has, compares sixteen at once.
void* memchr(const void* memory, int value, std::size_t size) {
    const char* at = static_cast<const char*>(memory);
    const char* const end = at + size;
    const char wanted = static_cast<char>(value);
    const __m128i wantedBytes = _mm_set1_epi8(wanted);
    for (; end - at >= 16; at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        const unsigned found = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, wantedBytes)));
        if (found != 0) return const_cast<char*>(at + __builtin_ctz(found));
    }
    for (; at < end; ++at) {
        if (*at == wanted) return const_cast<char*>(at);
    }
    return nullptr;
}

}  // extern "C"
