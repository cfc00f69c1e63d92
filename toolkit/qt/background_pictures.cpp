/*
 * Decodes the files on one thread, started by the constructor, into a list of pictures for each
 * file. The first call that takes a picture waits for that thread and moves the result into the
 * object; later calls read it there. Pixmaps are made only in the take calls, as a pixmap needs
 * the GUI thread.
 */
#include "background_pictures.h"

#include <QImageReader>

namespace kestrune {
namespace {

// QImage, unlike QPixmap, may be made off the GUI thread.
QList<QImage> decodeFile(const QString& file) {
    QList<QImage> pictures;
    QImageReader reader(file);
    do {
        QImage picture = reader.read();
        if (picture.isNull()) break;
        pictures.append(std::move(picture));
    } while (reader.jumpToNextImage());
    return pictures;
}

QList<QList<QImage>> decodeAll(const QStringList& files) {
    QList<QList<QImage>> pictures;
    pictures.reserve(files.size());
    // An unreadable file still adds its empty list, so an index means the same file here as in
    // `files`.
    for (const QString& file : files) pictures.append(decodeFile(file));
    return pictures;
}

}  // namespace

BackgroundPictures::BackgroundPictures(const QStringList& files)
    : decoding_(std::async(std::launch::async, decodeAll, files)) {}

const QList<QImage>& BackgroundPictures::picturesOf(qsizetype index) {
    // get() leaves the future invalid, so only the first call waits.
    if (decoding_.valid()) pictures_ = decoding_.get();
    static const QList<QImage> none;
    return index >= 0 && index < pictures_.size() ? pictures_[index] : none;
}

QPixmap BackgroundPictures::take(qsizetype index) {
    const QList<QImage>& pictures = picturesOf(index);
    return pictures.isEmpty() ? QPixmap() : QPixmap::fromImage(pictures.front());
}

QImage BackgroundPictures::takeImage(qsizetype index) {
    const QList<QImage>& pictures = picturesOf(index);
    return pictures.isEmpty() ? QImage() : pictures.front();
}

QIcon BackgroundPictures::takeIcon(qsizetype index) {
    QIcon icon;
    for (const QImage& picture : picturesOf(index)) icon.addPixmap(QPixmap::fromImage(picture));
    return icon;
}

}  // namespace kestrune
