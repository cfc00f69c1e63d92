// Watches an X server for the top-level windows of a given title and prints,
// each time one is shown, hidden, moved or resized, where its client area
// stands on the screen:
//
//   MICROSECONDS WINDOW shown|hidden X Y WIDTH HEIGHT
//
// MICROSECONDS is the wall clock (since the epoch) at which the event was
// read. The positions are worked out from the server's own structure
// events, not polled, so a window that is shown in one place and moved a
// few milliseconds later is seen in both places. "ready" is printed once
// the watch is in place.
//
// Usage: x_window_watcher TITLE [SECONDS]   (SECONDS: stop after that long)
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <unordered_map>

namespace {

struct Node {
    xcb_window_t parent = XCB_NONE;
    int x = 0;  // outer top-left, relative to the parent's inside
    int y = 0;
    int width = 0;
    int height = 0;
    int border = 0;
    bool mapped = false;
    std::optional<bool> titled;  // unknown until first asked
};

struct Shown {
    bool shown = false;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const Shown&) const = default;
};

// Place and size from an event or reply that carries them.
template <typename Geometry>
void place(Node& node, const Geometry& geometry) {
    node.x = geometry.x;
    node.y = geometry.y;
    node.width = geometry.width;
    node.height = geometry.height;
    node.border = geometry.border_width;
}

template <typename Reply>
using ReplyPtr = std::unique_ptr<Reply, decltype(&std::free)>;

template <typename Reply>
ReplyPtr<Reply> own(Reply* reply) {
    return ReplyPtr<Reply>(reply, &std::free);
}

long long nowMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

class Watcher {
public:
    Watcher(xcb_connection_t* connection, xcb_window_t root, std::string title)
        : connection_(connection), root_(root), title_(std::move(title)) {
        wmName_ = atom("WM_NAME");
        netWmName_ = atom("_NET_WM_NAME");
        watch(root_);
        nodes_[root_].mapped = true;
    }

    void handle(const xcb_generic_event_t& event) {
        // Synthetic events (sent by the window manager) carry root
        // coordinates; the real ones tell all there is to know.
        if (event.response_type & 0x80) return;
        switch (event.response_type) {
            case XCB_CREATE_NOTIFY: created(reinterpret_cast<const xcb_create_notify_event_t&>(event)); break;
            case XCB_CONFIGURE_NOTIFY: configured(reinterpret_cast<const xcb_configure_notify_event_t&>(event)); break;
            case XCB_REPARENT_NOTIFY: reparented(reinterpret_cast<const xcb_reparent_notify_event_t&>(event)); break;
            case XCB_MAP_NOTIFY: mapped(reinterpret_cast<const xcb_map_notify_event_t&>(event).window, true); break;
            case XCB_UNMAP_NOTIFY: mapped(reinterpret_cast<const xcb_unmap_notify_event_t&>(event).window, false); break;
            case XCB_DESTROY_NOTIFY: nodes_.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window); break;
            case XCB_PROPERTY_NOTIFY: propertyChanged(reinterpret_cast<const xcb_property_notify_event_t&>(event)); break;
            default: break;
        }
    }

    // Prints every titled window whose place or visibility changed.
    void report(long long micros) {
        for (auto& [window, node] : nodes_) {
            if (!node.titled.value_or(false)) continue;
            const Shown now = shownState(window);
            Shown& before = reported_[window];
            if (now == before) continue;
            before = now;
            std::printf("%lld 0x%x %s %d %d %d %d\n", micros, window, now.shown ? "shown" : "hidden", now.x, now.y,
                        now.width, now.height);
        }
        std::fflush(stdout);
    }

private:
    xcb_atom_t atom(const char* name) {
        const auto reply = own(xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
        return reply ? reply->atom : XCB_NONE;
    }

    void watch(xcb_window_t window) {
        const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY |
                              XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
    }

    // Learns a window from the server itself: used where events may have
    // been missed before the watch on it was in place.
    void learn(xcb_window_t window) {
        watch(window);
        const auto tree = own(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr));
        const auto geometry = own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
        const auto attributes = own(xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, window), nullptr));
        if (!tree || !geometry || !attributes) return;
        Node& node = nodes_[window];
        node.parent = tree->parent;
        place(node, *geometry);
        node.mapped = attributes->map_state != XCB_MAP_STATE_UNMAPPED;
        if (node.parent != XCB_NONE && !nodes_.contains(node.parent)) learn(node.parent);
    }

    // The window may have changed since it was created: its state is read
    // from the server, with the watch on it already in place.
    void created(const xcb_create_notify_event_t& event) { learn(event.window); }

    void configured(const xcb_configure_notify_event_t& event) {
        if (!nodes_.contains(event.window)) learn(event.window);
        place(nodes_[event.window], event);
    }

    void reparented(const xcb_reparent_notify_event_t& event) {
        if (!nodes_.contains(event.parent)) learn(event.parent);
        if (!nodes_.contains(event.window)) learn(event.window);
        Node& node = nodes_[event.window];
        node.parent = event.parent;
        node.x = event.x;
        node.y = event.y;
    }

    void mapped(xcb_window_t window, bool isMapped) {
        if (!nodes_.contains(window)) learn(window);
        Node& node = nodes_[window];
        node.mapped = isMapped;
        if (isMapped && !node.titled) node.titled = hasTitle(window);
    }

    void propertyChanged(const xcb_property_notify_event_t& event) {
        if (event.atom != wmName_ && event.atom != netWmName_) return;
        if (auto found = nodes_.find(event.window); found != nodes_.end()) found->second.titled = hasTitle(event.window);
    }

    bool hasTitle(xcb_window_t window) {
        for (const xcb_atom_t property : {netWmName_, wmName_}) {
            const auto reply = own(xcb_get_property_reply(
                connection_, xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
                nullptr));
            if (!reply || reply->format != 8) continue;
            const std::string name(static_cast<const char*>(xcb_get_property_value(reply.get())),
                                   static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
            return name == title_;
        }
        return false;
    }

    // Shown when the window and all its ancestors are mapped; the place is
    // that of the client area, borders left out.
    Shown shownState(xcb_window_t window) const {
        const Node& node = nodes_.at(window);
        Shown state{.shown = true, .x = node.border, .y = node.border, .width = node.width, .height = node.height};
        for (xcb_window_t at = window; at != root_;) {
            const auto found = nodes_.find(at);
            if (found == nodes_.end()) return Shown{};
            const Node& step = found->second;
            state.shown = state.shown && step.mapped;
            state.x += step.x;
            state.y += step.y;
            at = step.parent;
            if (at != root_) {
                const auto parent = nodes_.find(at);
                if (parent == nodes_.end()) return Shown{};
                state.x += parent->second.border;
                state.y += parent->second.border;
            }
        }
        return state;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_;
    std::string title_;
    xcb_atom_t wmName_ = XCB_NONE;
    xcb_atom_t netWmName_ = XCB_NONE;
    std::unordered_map<xcb_window_t, Node> nodes_;
    std::unordered_map<xcb_window_t, Shown> reported_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: x_window_watcher TITLE [SECONDS]\n");
        return 64;
    }
    const double seconds = argc == 3 ? std::strtod(argv[2], nullptr) : 0;
    int screenNumber = 0;
    xcb_connection_t* const connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "x_window_watcher: cannot open the display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber; ++i) xcb_screen_next(&screens);
    Watcher watcher(connection, screens.data->root, argv[1]);
    // A round trip: the watch is in place once the server has answered.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::printf("ready\n");
    std::fflush(stdout);

    const long long stopAt = seconds > 0 ? nowMicroseconds() + static_cast<long long>(seconds * 1e6) : 0;
    pollfd descriptor{.fd = xcb_get_file_descriptor(connection), .events = POLLIN, .revents = 0};
    while (!xcb_connection_has_error(connection)) {
        // One event at a time: a window shown and moved at once is seen in
        // both places.
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            watcher.handle(*event);
            std::free(event);
            watcher.report(nowMicroseconds());
        }
        if (stopAt && nowMicroseconds() >= stopAt) break;
        poll(&descriptor, 1, 50);
    }
    xcb_disconnect(connection);
    return 0;
}
