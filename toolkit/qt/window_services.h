// What the window needs of the desktop beyond its own widgets: modal message
// boxes, ending the program, and opening a web address. Tests substitute
// their own, so that no box blocks and no browser starts.
#pragma once

#include <QString>
#include <QUrl>

class QWidget;

namespace kestrune {

// A box's icon, beside its one OK button.
enum class BoxIcon { Warning, Information };

class WindowServices {
public:
    virtual ~WindowServices() = default;
    // Modal, with one OK button; returns when the user has closed it. The
    // prompt's CR LF pairs break its lines.
    virtual void showMessage(QWidget* owner, const QString& prompt, BoxIcon icon, const QString& title) = 0;
    // Ends the program at once: no further event is handled.
    virtual void end() = 0;
    // Hands the address to the desktop's handler; failures are ignored.
    virtual void openUrl(const QUrl& url) = 0;
};

// The real desktop: QMessageBox, the application's event loop, and the
// desktop's URL opener.
class DesktopServices final : public WindowServices {
public:
    void showMessage(QWidget* owner, const QString& prompt, BoxIcon icon, const QString& title) override;
    void end() override;
    void openUrl(const QUrl& url) override;
};

}  // namespace kestrune
