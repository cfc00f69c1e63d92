// kestrune.exe: the window on Windows.
#include "win32.h"

#include <commctrl.h>
#include <imm.h>

#include "build_settings.h"
#include "form1.h"
#include "startup_marks.h"

int WINAPI wWinMain(HINSTANCE module, HINSTANCE, PWSTR, int showCommand) {
    kestrune::win32::markStartup("wWinMain");
    // The fields take digits and a point, typed as they are: no input
    // method composes them. Without one, no window of the program gets an
    // input method window of its own, nor its context told of every font.
    ImmDisableIME(static_cast<DWORD>(-1));
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    kestrune::win32::markStartup("common controls");
    int status = 1;
    {
        kestrune::win32::Form1 form(module, {KESTRUNE_CONTACT_WEBSITE, KESTRUNE_CONTACT_EMAIL, KESTRUNE_SPONSOR_HOST});
        if (form.show(showCommand)) {
            MSG message{};
            while (GetMessageW(&message, nullptr, 0, 0) > 0) {
                if (IsDialogMessageW(form.window(), &message)) continue;
                TranslateMessage(&message);
                DispatchMessageW(&message);
            }
            status = static_cast<int>(message.wParam);
        }
    }
    return status;
}
