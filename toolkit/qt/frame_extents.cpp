/*
 * Asks the X server about one window's frame, place and states, and asks the window manager to
 * move the window or let go of its forced states. The constructor gathers the connection, window,
 * root, atoms and list of supported features into one X11 object; where that fails, x11_ stays
 * null and the calls report nothing known or do nothing. Requests go out as messages to the root
 * window. Answers come back as properties or a new place, which are either polled while the
 * calling thread waits or announced through callbacks by the native event filter.
 */
#include "frame_extents.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <thread>
#include <vector>

namespace kestrune {
namespace {

// xcb hands over replies allocated with malloc, so they are released with free, not delete. A
// failed request gives a null reply, which callers must test for.
template <typename Reply>
std::unique_ptr<Reply, decltype(&std::free)> own(Reply* reply) {
    return {reply, &std::free};
}

// The 32-bit values of a window's property, empty when it is not set.
template <typename Value>
std::vector<Value> property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
    // The length is counted in 32-bit units: at most 4096 values are read, and the rest of a
    // longer property is left out.
    const auto reply = own(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, name, type, 0, 4096), nullptr));
    // A property that is not set comes back with format 0, so it ends here as well.
    if (!reply || reply->format != 32) return {};
    // The length is told in bytes: a frame of four sides is 16 bytes, hence 4 values.
    const std::span values(static_cast<const Value*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4);
    return {values.begin(), values.end()};
}

// Asks again and again until `answered` holds or `patience` is spent; the
// window manager's answers are changes of properties and places, whose
// notices go to the toolkit's own event reader.
template <typename Answered>
bool pollUntil(std::chrono::milliseconds patience, Answered answered) {
    // The condition is tested before the clock, so a patience of zero still takes one look and
    // never sleeps.
    const auto giveUpAt = std::chrono::steady_clock::now() + patience;
    while (!answered()) {
        if (std::chrono::steady_clock::now() >= giveUpAt) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The values index both kAtomNames and the atoms interned from it, so the two lists must keep the
// same order; kAtoms, being last, is their count.
enum Atom {
    kRequestFrameExtents,
    kFrameExtents,
    kSupported,
    kMoveResizeWindow,
    kState,
    kMaximizedVert,
    kMaximizedHorz,
    kFullScreen,
    kWmState,
    kAtoms
};
constexpr std::array<const char*, kAtoms> kAtomNames{
    "_NET_REQUEST_FRAME_EXTENTS", "_NET_FRAME_EXTENTS",          "_NET_SUPPORTED",
    "_NET_MOVERESIZE_WINDOW",     "_NET_WM_STATE",               "_NET_WM_STATE_MAXIMIZED_VERT",
    "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN",    "WM_STATE"};

// Rounds to the nearest device pixel: 101 at a scale of 1.25 is 126.25 and becomes 126.
int toDevice(int logical, qreal scale) { return static_cast<int>(std::lround(logical * scale)); }

}  // namespace

// Handed to x11_ only once the connection and root are known, so code that finds x11_ set may use
// them without further checks.
struct FrameExtents::X11 final : QAbstractNativeEventFilter {
    explicit X11(QWidget& widget) : widget(widget) {}

    QWidget& widget;
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = XCB_NONE;
    xcb_window_t root = XCB_NONE;
    std::array<xcb_atom_t, kAtoms> atoms{};
    std::vector<xcb_atom_t> supported;
    std::function<void()> statesChanged;
    std::function<void()> takingOnChanged;
    bool filtering = false;

    // Device pixels to one of the toolkit's.
    qreal scale() const { return widget.devicePixelRatio(); }

    bool supports(Atom name) const {
        return std::find(supported.begin(), supported.end(), atoms[name]) != supported.end();
    }

    void sendToRoot(xcb_atom_t type, std::array<uint32_t, 5> data) const {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = type;
        std::copy(data.begin(), data.end(), message.data.data32);
        // A message to the root with these two masks is how a window manager receives requests
        // about a window it manages.
        xcb_send_event(connection, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
        // xcb only buffers the event; without the flush a caller could poll for an answer to a
        // question not yet sent.
        xcb_flush(connection);
    }

    std::optional<QMarginsF> extents() const {
        const std::vector<uint32_t> sides = property<uint32_t>(connection, window, atoms[kFrameExtents], XCB_ATOM_CARDINAL);
        // The property gives left, right, top, bottom, while QMarginsF takes left, top, right,
        // bottom, so the middle two are swapped. Sides of 4, 4, 30, 4 at scale 2 become left 2,
        // top 15, right 2, bottom 2.
        if (sides.size() != 4) return std::nullopt;
        // left, right, top, bottom
        return QMarginsF(sides[0], sides[2], sides[1], sides[3]) / scale();
    }

    // The toolkit ignores the notice of a state property deleted (which is
    // how some window managers clear the last state), and then takes the
    // next full-screen notice for no change at all: the states are watched
    // here.
    // The taking on is watched here too: the window manager's state of
    // the window, its frame, and the window unmapped.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client; it is masked off so that such notices
        // are handled like the server's own.
        switch (event->response_type & 0x7f) {
            case XCB_PROPERTY_NOTIFY: {
                const auto* notice = static_cast<const xcb_property_notify_event_t*>(message);
                if (notice->window != window) break;
                if (notice->atom == atoms[kState] && statesChanged) statesChanged();
                if ((notice->atom == atoms[kWmState] || notice->atom == atoms[kFrameExtents]) && takingOnChanged) {
                    takingOnChanged();
                }
                break;
            }
            case XCB_UNMAP_NOTIFY:
                if (static_cast<const xcb_unmap_notify_event_t*>(message)->window == window && takingOnChanged) {
                    takingOnChanged();
                }
                break;
            default:
                break;
        }
        // False passes the event on, so the toolkit still handles everything seen here.
        return false;
    }
};

FrameExtents::FrameExtents(QWidget& widget) {
    // The offscreen platform offers the interface too, with no connection.
    const auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!native || !native->connection()) return;
    auto x11 = std::make_unique<X11>(widget);
    x11->connection = native->connection();
    // winId() creates the native window if there is none yet, so properties can be read before the
    // window is shown.
    x11->window = static_cast<xcb_window_t>(widget.winId());
    // Every question at once: one round trip.
    const xcb_get_geometry_cookie_t geometryCookie = xcb_get_geometry(x11->connection, x11->window);
    std::array<xcb_intern_atom_cookie_t, kAtoms> atomCookies{};
    for (std::size_t i = 0; i < kAtoms; ++i) {
        atomCookies[i] = xcb_intern_atom(x11->connection, 0, static_cast<uint16_t>(std::strlen(kAtomNames[i])),
                                         kAtomNames[i]);
    }
    // Replies are collected only after all the requests have been made; waiting for each in turn
    // would cost a round trip apiece. The geometry is wanted just for the root it names.
    const auto geometry = own(xcb_get_geometry_reply(x11->connection, geometryCookie, nullptr));
    for (std::size_t i = 0; i < kAtoms; ++i) {
        const auto reply = own(xcb_intern_atom_reply(x11->connection, atomCookies[i], nullptr));
        x11->atoms[i] = reply ? reply->atom : XCB_NONE;
    }
    if (!geometry) return;
    x11->root = geometry->root;
    x11->supported = property<xcb_atom_t>(x11->connection, x11->root, x11->atoms[kSupported], XCB_ATOM_ATOM);
    x11_ = std::move(x11);
}

FrameExtents::~FrameExtents() = default;

// Judged by the features listed on the root when this object was made: a window manager that does
// not list the frame extents counts as not running, and one started later goes unnoticed.
bool FrameExtents::windowManagerRunning() const { return x11_ && x11_->supports(kFrameExtents); }

// True means only that the question was sent; the answer is picked up by await().
bool FrameExtents::askBeforeShowing() {
    if (!x11_ || !x11_->supports(kRequestFrameExtents)) return false;
    x11_->sendToRoot(x11_->atoms[kRequestFrameExtents], {});
    return true;
}

std::optional<QMarginsF> FrameExtents::await(std::chrono::milliseconds patience) {
    if (!x11_) return std::nullopt;
    std::optional<QMarginsF> margins;
    // The last look leaves its result in `margins`, which is therefore empty when the patience
    // runs out.
    pollUntil(patience, [&] { return (margins = x11_->extents()).has_value(); });
    return margins;
}

FrameExtents::TakenOn FrameExtents::takenOn() const {
    if (!x11_) return TakenOn::NotYet;
    constexpr uint32_t kNormalState = 1;
    constexpr uint32_t kIconicState = 3;
    const std::vector<uint32_t> state = property<uint32_t>(x11_->connection, x11_->window, x11_->atoms[kWmState],
                                                           x11_->atoms[kWmState]);
    if (state.empty()) return TakenOn::NotYet;
    if (state[0] == kNormalState) return TakenOn::Shown;
    if (state[0] != kIconicState) return TakenOn::NotYet;
    const auto attributes = own(xcb_get_window_attributes_reply(
        x11_->connection, xcb_get_window_attributes(x11_->connection, x11_->window), nullptr));
    // An iconic window that is still mapped is one the window manager has not finished minimizing,
    // so it counts as not yet taken on.
    return attributes && attributes->map_state == XCB_MAP_STATE_UNMAPPED ? TakenOn::Minimized : TakenOn::NotYet;
}

bool FrameExtents::awaitTakenOnFramed(std::chrono::milliseconds patience) {
    return x11_ && pollUntil(patience, [this] { return takenOn() != TakenOn::NotYet && x11_->extents(); });
}

// The callback runs while the toolkit is reading events, so lengthy work belongs in a queued call.
// A second call replaces the callback.
void FrameExtents::watchTakingOn(std::function<void()> changed) {
    if (!x11_) return;
    installFilter();
    x11_->takingOnChanged = std::move(changed);
}

bool FrameExtents::moveManaged(QRect clientGeometry, std::chrono::milliseconds patience) {
    if (!x11_ || !x11_->supports(kMoveResizeWindow)) return false;
    constexpr uint32_t kStaticGravity = 10;  // the place given is the client area's own
    constexpr uint32_t kAllGiven = 0xfU << 8;  // x, y, width and height
    constexpr uint32_t kFromApplication = 1U << 12;
    const qreal scale = x11_->scale();
    const int x = toDevice(clientGeometry.x(), scale);
    const int y = toDevice(clientGeometry.y(), scale);
    // The first value packs gravity in the low byte, the given fields in bits 8 to 11 and the
    // sender from bit 12: 10, 0xf00 and 0x1000 make 0x1f0a.
    x11_->sendToRoot(x11_->atoms[kMoveResizeWindow],
                     {kStaticGravity | kAllGiven | kFromApplication, static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                      static_cast<uint32_t>(toDevice(clientGeometry.width(), scale)),
                      static_cast<uint32_t>(toDevice(clientGeometry.height(), scale))});
    return pollUntil(patience, [this, x, y] {
        // The client area's corner is translated to root coordinates, because inside a frame the
        // window's own position is relative to that frame. The match must be exact in device
        // pixels, so a window manager that adjusts the place uses up the patience and yields
        // false.
        const auto at = own(xcb_translate_coordinates_reply(
            x11_->connection, xcb_translate_coordinates(x11_->connection, x11_->window, x11_->root, 0, 0), nullptr));
        return at && at->dst_x == x && at->dst_y == y;
    });
}

std::optional<bool> FrameExtents::forcedState() const {
    if (!x11_) return std::nullopt;
    const std::vector<xcb_atom_t> states = property<xcb_atom_t>(x11_->connection, x11_->window, x11_->atoms[kState],
                                                                XCB_ATOM_ATOM);
    // A state property that is absent or empty gives false, a definite answer; only the lack of X
    // gives none.
    return std::any_of(states.begin(), states.end(), [this](xcb_atom_t state) {
        return state == x11_->atoms[kMaximizedVert] || state == x11_->atoms[kMaximizedHorz] ||
               state == x11_->atoms[kFullScreen];
    });
}

void FrameExtents::leaveForcedState() {
    if (!x11_) return;
    constexpr uint32_t kRemove = 0;
    constexpr uint32_t kFromApplication = 1;
    const auto& atoms = x11_->atoms;
    // One message has room for two states, so both maximized directions go together and full
    // screen follows in a second.
    x11_->sendToRoot(atoms[kState], {kRemove, atoms[kMaximizedVert], atoms[kMaximizedHorz], kFromApplication, 0});
    x11_->sendToRoot(atoms[kState], {kRemove, atoms[kFullScreen], XCB_NONE, kFromApplication, 0});
}

void FrameExtents::watchStates(std::function<void()> changed) {
    if (!x11_) return;
    installFilter();
    x11_->statesChanged = std::move(changed);
}

// Both watchers share one filter, installed once however often they are set. It needs x11_ to be
// set, which the callers check. Destroying the filter takes it off the application again.
void FrameExtents::installFilter() {
    if (x11_->filtering) return;
    QCoreApplication::instance()->installNativeEventFilter(x11_.get());
    x11_->filtering = true;
}

}  // namespace kestrune
