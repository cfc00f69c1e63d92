/*
 * Ties the banner's signals and the timer to their effects: pointer movement over element 0 shows
 * the frame, a click on it opens the page, and a timeout advances the rotation. Each tick gives
 * the rotation a short-lived adapter over the elements array, through which it can test an index
 * and copy that element's picture into element 0.
 */
#include "banner_controller.h"

#include <QTimer>
#include <stdexcept>

#include "image_box.h"
#include "shape_frame.h"
#include "window_services.h"

namespace kestrune {
namespace {

class ElementPictures final : public BannerPictures {
public:
    explicit ElementPictures(const std::array<ImageBox*, BannerController::kElements>& elements)
        : elements_(elements) {}

    bool hasElement(std::int16_t index) const override {
        return index >= 0 && static_cast<std::size_t>(index) < elements_.size();
    }

    // The array is read unchecked, so hasElement must have accepted the index: 6 is the last. A
    // null picture throws before element 0 is touched.
    void showPictureOf(std::int16_t index) override {
        const QPixmap picture = elements_[static_cast<std::size_t>(index)]->picture();
        if (picture.isNull()) throw std::runtime_error("banner element has no picture");
        elements_[0]->setPicture(picture);
    }

private:
    const std::array<ImageBox*, BannerController::kElements>& elements_;
};

}  // namespace

BannerController::BannerController(const std::array<ImageBox*, kElements>& elements, ShapeFrame& frame,
                                   QTimer& timer, WindowServices& services, QUrl sponsorPage, QObject* parent)
    : QObject(parent), elements_(elements), frame_(frame), services_(services), sponsorPage_(std::move(sponsorPage)) {
    ImageBox* const banner = elements_[0];
    connect(banner, &ImageBox::mouseMoved, &frame_, &QWidget::show);
    connect(banner, &ImageBox::clicked, this, [this] {
        // An empty URL is not valid, so the click then does nothing.
        if (sponsorPage_.isValid()) services_.openUrl(sponsorPage_);
    });
    connect(&timer, &QTimer::timeout, this, &BannerController::tick);
}

void BannerController::fitFrame() {
    const ImageBox* const banner = elements_[0];
    frame_.setGeometry(banner->geometry());
    // Drawn over the banner, whichever picture it shows.
    frame_.raise();
}

void BannerController::tick() {
    ElementPictures pictures(elements_);
    rotation_.tick(pictures);
}

void BannerController::bareSurfaceMoved() { frame_.hide(); }

}  // namespace kestrune
