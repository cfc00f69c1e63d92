// What the window needs of the desktop beyond its own widgets: modal message
// boxes, ending the program, and opening a web address. Tests substitute
// their own, so that no box blocks and no browser starts.
#pragma once

#include <QString>
#include <QUrl>

#include "calculate_command.h"

class QWidget;

namespace kestrune {

inline constexpr const char* kApplicationTitle = "Kestrune";

class WindowServices {
public:
    virtual ~WindowServices() = default;
    // Modal, with one OK button; returns when the user has closed it. An
    // empty title gives the application's title.
    virtual void showMessage(QWidget* owner, const QString& prompt, MessageStyle style, const QString& title) = 0;
    // Ends the program at once: no further event is handled.
    virtual void end() = 0;
    // Hands the address to the desktop's handler; failures are ignored.
    virtual void openUrl(const QUrl& url) = 0;
};

// The real desktop: QMessageBox, the application's event loop, and the
// desktop's URL opener.
class DesktopServices final : public WindowServices {
public:
    void showMessage(QWidget* owner, const QString& prompt, MessageStyle style, const QString& title) override;
    void end() override;
    void openUrl(const QUrl& url) override;
};

}  // namespace kestrune
