// Pictures decoded on a thread of their own while the window is being
// built, so that their decoding overlaps the font set-up of the first
// layout instead of adding to it.
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <future>

namespace kestrune {

class BackgroundPictures {
public:
    explicit BackgroundPictures(const QStringList& files);

    // The picture of the file at `index`, waiting for the decoding if it is
    // not done yet; a null pixmap where the file cannot be read.
    QPixmap take(qsizetype index);
    // The same as decoded, for drawing at a scale of its own.
    QImage takeImage(qsizetype index);
    // Every picture in the file at `index` (an icon file holds one for each
    // size), as one icon.
    QIcon takeIcon(qsizetype index);

private:
    using Pictures = QList<QList<QImage>>;  // each file's pictures
    const QList<QImage>& picturesOf(qsizetype index);

    // From std::async: its end waits for the decoding, so the thread never
    // outlives the pictures' owner.
    std::future<Pictures> decoding_;
    Pictures pictures_;
};

}  // namespace kestrune
