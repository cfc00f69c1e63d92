// Gives the banner controls their behaviour: the frame fitted at Load and
// shown or hidden by pointer movement, the picture cycle on the timer, and
// the sponsor's page opened on a click.
#pragma once

#include <QObject>
#include <QUrl>
#include <array>
#include <cstddef>

#include "banner_rotation.h"

class QTimer;

namespace kestrune {

class ImageBox;
class ShapeFrame;
class WindowServices;

class BannerController : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t kElements = 7;

    BannerController(const std::array<ImageBox*, kElements>& elements, ShapeFrame& frame, QTimer& timer,
                     WindowServices& services, QUrl sponsorPage, QObject* parent = nullptr);

    // Load: fits the frame to wherever the banner is.
    void fitFrame();
    // The timer's handler.
    void tick();
    // Pointer movement over the window outside every control.
    void bareSurfaceMoved();

    std::int16_t tickCounter() const { return rotation_.counter(); }

private:
    std::array<ImageBox*, kElements> elements_;
    ShapeFrame& frame_;
    WindowServices& services_;
    QUrl sponsorPage_;
    BannerRotation rotation_;
};

}  // namespace kestrune
