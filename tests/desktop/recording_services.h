// The real desktop's services, with a note of every box asked for. Ending
// the program is noted and not done, so that the test goes on.
#pragma once

#include <QStringList>

#include "window_services.h"

namespace kestrune::desktop {

class RecordingServices final : public WindowServices {
public:
    void showMessage(QWidget* owner, const QString& prompt, BoxIcon icon, const QString& title) override {
        prompts.append(prompt);
        desktop_.showMessage(owner, prompt, icon, title);
    }
    void end() override { ++endCalls; }
    void openUrl(const QUrl& url) override { desktop_.openUrl(url); }

    QStringList prompts;
    int endCalls = 0;

private:
    DesktopServices desktop_;
};

}  // namespace kestrune::desktop
