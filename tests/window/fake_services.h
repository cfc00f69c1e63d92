// Window services that record instead of showing, so no box blocks a test.
#pragma once

#include <QString>
#include <QUrl>
#include <QVector>

#include "window_services.h"

namespace kestrune {

class FakeServices final : public WindowServices {
public:
    struct Message {
        QString prompt;
        BoxIcon icon;
        QString title;
    };

    void showMessage(QWidget*, const QString& prompt, BoxIcon icon, const QString& title) override {
        messages.append({prompt, icon, title});
    }
    void end() override { ++endCalls; }
    void openUrl(const QUrl& url) override { openedUrls.append(url); }

    QVector<Message> messages;
    int endCalls = 0;
    QVector<QUrl> openedUrls;
};

}  // namespace kestrune
