#include "shell_open.h"

#include <objbase.h>
#include <shellapi.h>

#include "utf16.h"

namespace kestrune::win32 {
namespace {

using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR, INT);
using CoInitializeExFunction = HRESULT(WINAPI*)(LPVOID, DWORD);

template <typename Function>
Function entryOf(const wchar_t* library, const char* name) {
    HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    return module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// The shell, and the COM it may use to open an address, are set up at the
// first address opened: loading them before the window shows costs its
// start-up a good part of its time.
ShellExecuteFunction shellExecute() {
    static const ShellExecuteFunction function = []() -> ShellExecuteFunction {
        // Kept for the program's life, as the shell's own threads may use it.
        if (const auto initialize = entryOf<CoInitializeExFunction>(L"ole32.dll", "CoInitializeEx")) {
            initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
        }
        return entryOf<ShellExecuteFunction>(L"shell32.dll", "ShellExecuteW");
    }();
    return function;
}

}  // namespace

void openInBrowser(HWND owner, std::string_view url) {
    if (const ShellExecuteFunction open = shellExecute()) {
        open(owner, L"open", toUtf16(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    }
}

}  // namespace kestrune::win32
