// Clicks on the banner through a real X server: the address goes to the
// desktop's opener (a stand-in that writes it down), once per click.
#include <QApplication>
#include <QFile>
#include <QTest>
#include <memory>

#include "build_settings.h"
#include "desktop_input.h"
#include "form1.h"
#include "image_box.h"
#include "recording_services.h"

using namespace kestrune;
using namespace kestrune::desktop;

class BannerDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void aDoubleClickOpensThePageOnce();

private:
    // The addresses handed to the opener so far, one a line.
    static QStringList opened() {
        QFile log(qEnvironmentVariable("KESTRUNE_OPENED_LOG"));
        if (!log.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    std::unique_ptr<RecordingServices> services;
    std::unique_ptr<Form1> form;
};

void BannerDesktopTest::init() {
    QVERIFY2(qEnvironmentVariableIsSet("KESTRUNE_OPENED_LOG"), "run through run_on_desktop.sh");
    services = std::make_unique<RecordingServices>();
    form = std::make_unique<Form1>(*services);
    form->showCentred();
    QVERIFY(QTest::qWaitForWindowActive(form.get(), desktop::kShownWithinMs));
}

void BannerDesktopTest::cleanup() {
    form.reset();
    services.reset();
}

void BannerDesktopTest::aDoubleClickOpensThePageOnce() {
    const QString address = QStringLiteral("http://" KESTRUNE_SPONSOR_HOST "/index.php?id=12378");
    const int before = opened().size();
    // Long enough for a second opener started by mistake to have written.
    const auto settle = [] { QTest::qWait(QApplication::doubleClickInterval() + 1500); };
    const ImageBox& banner = *form->imgAd(0);

    QVERIFY(clickAt(banner, banner.rect().center(), 1, 2));
    QVERIFY(waitFor([&] { return opened().size() > before; }));
    settle();
    QCOMPARE(opened().mid(before), QStringList{address});

    QVERIFY(clickAt(banner, banner.rect().center() + QPoint(120, 20)));
    QVERIFY(waitFor([&] { return opened().size() > before + 1; }));
    settle();
    QCOMPARE(opened().mid(before), QStringList({address, address}));
    QVERIFY(services->prompts.isEmpty());
}

QTEST_MAIN(BannerDesktopTest)
#include "banner_desktop_test.moc"
