#pragma once
// The X server as a user's keyboard and a camera on the screen: key taps sent through XTest
// (so they travel the whole way into Wine, as a real key does), single pixels read back from
// the root window (what is shown, Wine's virtual desktop and everything in it), and the
// top-level windows that Wine makes as X children of its desktop window. Xlib's headers stay
// in x_screen.cpp: their macros (KeyPress, Window...) clash with the project's names.
#include <memory>
#include <string>

namespace vantrel::bench {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

enum class XKey { print_screen, pause, escape };

class XScreen {
public:
    using WindowId = unsigned long; // an X window id; 0 for none

    XScreen(); // throws when there is no display or it has no XTest
    ~XScreen();
    XScreen(const XScreen&) = delete;
    XScreen& operator=(const XScreen&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // Press and release of the key, flushed to the server.
    void tap(XKey key);
    void move_pointer(int x, int y);
    Rgb pixel(int x, int y); // {-1, -1, -1} when it cannot be read

    // A viewable window named `name` whose class names `program`, one or two levels below
    // the root (Wine's desktop window holds the programs' windows), or 0.
    WindowId find_shown(const std::string& name, const std::string& program);
    // Asks the window to close as a window manager's close button does.
    void close(WindowId window);

private:
    struct Connection;
    WindowId find_below(WindowId parent, const std::string& name, const std::string& program,
                        int depth);
    bool matches(WindowId w, const std::string& name, const std::string& program);

    std::unique_ptr<Connection> x_;
    int width_ = 0, height_ = 0;
};

} // namespace vantrel::bench
