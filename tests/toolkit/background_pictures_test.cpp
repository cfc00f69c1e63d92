/*
 * Checks that pictures loaded from a list of files are handed out by their position in that list,
 * as a pixmap or as an icon. The first test uses good files built into the program and compares
 * sizes and pixels. The second mixes a missing and a damaged file with a good one, and asks for
 * positions outside the list.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "background_pictures.h"

using namespace kestrune;

class BackgroundPicturesTest : public QObject {
    Q_OBJECT

private slots:
    // Registers the built-in assets before the first test, so that the ":/assets" paths can be
    // opened even if the linker would leave their registration out.
    void initTestCase() { Q_INIT_RESOURCE(assets); }
    void eachFileGivesItsPicturesInOrder();
    void anUnreadableFileGivesNothingAndSparesTheOthers();
};

void BackgroundPicturesTest::eachFileGivesItsPicturesInOrder() {
    BackgroundPictures pictures(
        {QStringLiteral(":/assets/banknotes.jpg"), QStringLiteral(":/assets/kestrune.ico"),
         QStringLiteral(":/assets/banner3.gif")});
    QCOMPARE(pictures.take(0).size(), QSize(164, 254));
    QList<QSize> iconSizes = pictures.takeIcon(1).availableSizes();
    // Sorted by width because the order of an icon's available sizes is not part of what is
    // tested.
    std::sort(iconSizes.begin(), iconSizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(iconSizes, QList<QSize>({QSize(16, 16), QSize(32, 32)}));
    const QPixmap banner = pictures.take(2);
    QCOMPARE(banner.size(), QSize(550, 130));
    // Both sides are brought to one format first, since images of different formats compare
    // unequal even when they show the same pixels.
    QCOMPARE(banner.toImage().convertToFormat(QImage::Format_RGB32),
             QImage(QStringLiteral(":/assets/banner3.gif")).convertToFormat(QImage::Format_RGB32));
    // Taken twice, the same picture again.
    QCOMPARE(pictures.take(0).size(), QSize(164, 254));
}

void BackgroundPicturesTest::anUnreadableFileGivesNothingAndSparesTheOthers() {
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString garbage = scratch.filePath(QStringLiteral("garbage.gif"));
    QFile file(garbage);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The text starts with a GIF signature but no picture follows, so the content fails and not
    // just the file name. All 17 bytes must be written for that.
    QCOMPARE(file.write("GIF89a not really"), qint64(17));
    file.close();

    BackgroundPictures pictures({scratch.filePath(QStringLiteral("missing.jpg")), garbage,
                                 QStringLiteral(":/assets/banner1.gif")});
    QVERIFY(pictures.take(0).isNull());
    QVERIFY(pictures.takeIcon(1).isNull());
    QVERIFY(pictures.take(1).isNull());
    // The two failures before it must not shift the positions: the good file is still number 2.
    QCOMPARE(pictures.take(2).size(), QSize(550, 130));
    // The nearest positions outside a list of three, one on each side.
    for (const qsizetype outside : {qsizetype(-1), qsizetype(3)}) {
        QVERIFY(pictures.take(outside).isNull());
        QVERIFY(pictures.takeIcon(outside).isNull());
    }
}

QTEST_MAIN(BackgroundPicturesTest)
#include "background_pictures_test.moc"
