#include "bench/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <iterator>
#include <stdexcept>

namespace vantrel::bench {

namespace {

constexpr KeySym KEYSYMS[] = {XK_Print, XK_Pause, XK_Escape}; // in XKey's order

// A window of another client can go between two requests about it (XQueryTree, then
// XGetWindowAttributes): Xlib's default handler would end the program for that, without its
// destructors. Each request's own result says whether it failed.
int ignore_error(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

struct XScreen::Connection {
    std::unique_ptr<Display, int (*)(Display*)> display{XOpenDisplay(nullptr), XCloseDisplay};
    Window root = 0;
    KeyCode codes[std::size(KEYSYMS)] = {};
    Display* get() const { return display.get(); }
};

XScreen::XScreen() : x_(std::make_unique<Connection>()) {
    Display* dpy = x_->get();
    if (!dpy) {
        throw std::runtime_error("cannot open the X display");
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
        throw std::runtime_error("the X server has no XTest");
    }
    XSetErrorHandler(ignore_error);
    x_->root = DefaultRootWindow(dpy);
    for (std::size_t i = 0; i < std::size(KEYSYMS); ++i) {
        x_->codes[i] = XKeysymToKeycode(dpy, KEYSYMS[i]);
        if (x_->codes[i] == 0) {
            throw std::runtime_error("no key gives the keysym " + std::to_string(KEYSYMS[i]));
        }
    }
    width_ = DisplayWidth(dpy, DefaultScreen(dpy));
    height_ = DisplayHeight(dpy, DefaultScreen(dpy));
}

XScreen::~XScreen() = default;

void XScreen::tap(XKey key) {
    const KeyCode code = x_->codes[static_cast<std::size_t>(key)];
    XTestFakeKeyEvent(x_->get(), code, True, CurrentTime);
    XTestFakeKeyEvent(x_->get(), code, False, CurrentTime);
    XFlush(x_->get());
}

void XScreen::move_pointer(int x, int y) {
    XTestFakeMotionEvent(x_->get(), DefaultScreen(x_->get()), x, y, CurrentTime);
    XSync(x_->get(), False);
}

Rgb XScreen::pixel(int x, int y) {
    // XDestroyImage is a macro, so the deleter is a lambda.
    const auto destroy = [](XImage* i) { XDestroyImage(i); };
    const std::unique_ptr<XImage, decltype(destroy)> image(
        XGetImage(x_->get(), x_->root, x, y, 1, 1, AllPlanes, ZPixmap), destroy);
    if (!image) {
        return {-1, -1, -1};
    }
    const unsigned long p = XGetPixel(image.get(), 0, 0);
    return {static_cast<int>((p >> 16) & 0xff), static_cast<int>((p >> 8) & 0xff),
            static_cast<int>(p & 0xff)};
}

XScreen::WindowId XScreen::find_shown(const std::string& name, const std::string& program) {
    return find_below(x_->root, name, program, 2);
}

void XScreen::close(WindowId window) {
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(x_->get(), "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(x_->get(), "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(x_->get(), window, False, NoEventMask, &e);
    XFlush(x_->get());
}

XScreen::WindowId XScreen::find_below(WindowId parent, const std::string& name,
                                      const std::string& program, int depth) {
    Window root_return = 0, parent_return = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(x_->get(), parent, &root_return, &parent_return, &children, &count)) {
        return 0;
    }
    const std::unique_ptr<Window, int (*)(void*)> owned(children, XFree);
    for (unsigned i = 0; i < count; ++i) {
        if (matches(children[i], name, program)) {
            return children[i];
        }
    }
    for (unsigned i = 0; depth > 1 && i < count; ++i) {
        if (const WindowId found = find_below(children[i], name, program, depth - 1)) {
            return found;
        }
    }
    return 0;
}

bool XScreen::matches(WindowId w, const std::string& name, const std::string& program) {
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(x_->get(), w, &attributes) || attributes.map_state != IsViewable) {
        return false;
    }
    char* title = nullptr;
    const bool named = XFetchName(x_->get(), w, &title) && title && name == title;
    if (title) {
        XFree(title);
    }
    XClassHint hint{};
    if (!named || !XGetClassHint(x_->get(), w, &hint)) {
        return false;
    }
    const bool ours = hint.res_name && program == hint.res_name;
    XFree(hint.res_name);
    XFree(hint.res_class);
    return ours;
}

} // namespace vantrel::bench
