#pragma once
// The controller: owns the hidden Tk root and through it every window, all program state,
// the event queue with its pump, and the capture worker. Other threads only put event
// records on the queue and read the atomic flags and the published binding. The pump sleeps
// while the queue is empty: a put wakes the UI thread, so an idle program does not run.
#include "app/command_line.h"
#include "app/event_queue.h"
#include "app/events.h"
#include "app/plovik_check_host.h"
#include "app/plovik_window_host.h"
#include "app/ui_wake.h"
#include "binding/binding_model.h"
#include "binding/input_listener.h"
#include "capture/capture_rules.h"
#include "capture/selection_overlay.h"
#include "capture/windows_screen_grabber.h"
#include "clipboard/clipboard_cleanup.h"
#include "clipboard/windows_clipboard.h"
#include "collection/capture_session.h"
#include "common/capture_worker.h"
#include "runtime/interface_contract.h"
#include "runtime/preferences.h"
#include "selfcheck/self_check_run.h"
#include "tray/windows_tray.h"
#include "ui/home_refresh.h"
#include "ui/settings_window.h"
#include "ui/tk/photo.h"
#include "ui/tk/tk_interp.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

class WindowsInstance;
class InstanceWatch;

class Plovik {
public:
    // Builds everything but the listeners, the tray and the window. `here` is the program
    // directory: the interface file and the Tcl/Tk libraries lie there.
    Plovik(const Preferences& preferences, WindowsInstance* instance,
           std::optional<CommandLineOptions> smoke, std::filesystem::path here);
    Plovik(const Plovik&) = delete;
    Plovik& operator=(const Plovik&) = delete;
    // The rest of the teardown, in reverse member order: listeners, tray, the worker (its
    // running job finishes), the clipboard, the images, and last the root.
    ~Plovik();

    // Starts listeners, tray and window, runs the main loop; returns when `shutdown` has
    // ended it. Answers the exit status: 1 when a self-check report or picture could not be
    // written, else 0.
    int run();
    // Ends the program; a second call does nothing.
    void shutdown();
    // Any thread: puts an event record on the queue. Never blocks.
    void post(Event event) { events.put(std::move(event)); }

    // The commands of the settings window, on the UI thread (plovik_window.cpp).
    // Opens or brings forward the settings window; nothing while a capture is under way.
    void open_settings();
    // The window manager's close request: hides the window while the tray runs, else ends
    // the program. Multi-screenshot mode goes off; the screenshots stay.
    void close_settings();
    // Shows "home", "guide", "settings" or "licence"; throws ValueError("Unknown page").
    void show_view(const std::string& view);
    void open_help(const std::string& section);
    // Saves and applies a theme; a failed save changes nothing and says so.
    void set_theme(const std::string& id);
    // The settings checkbox: saves `wanted` and hands it to the cleanup on the worker; a
    // failed save says so. Answers the value in force.
    bool toggle_clipboard_cleanup(bool wanted);
    // The Multi-screenshot checkbox; refused while busy. Answers the value in force.
    bool toggle_multi(bool wanted);
    // The collection: copy a record's full image again (on the worker), remove, clear.
    void copy_capture(const CaptureRecord& record);
    void remove_capture(int number);
    void clear_captures();
    void capture_now();
    // Asks, starts the installer's uninstaller and quits.
    void uninstall();
    // Rebinding mode, from the home page's buttons.
    void start_listening();
    void cancel_listening();
    void remove_binding();

private:
    friend struct PlovikTestAccess;
    friend class PlovikWindowHost;
    friend class PlovikCheckHost;

    // Interface and look: the contract, the theme and its palette, the page shown.
    struct LookState {
        nlohmann::ordered_json interface;
        std::string theme;
        Palette palette;
        std::string view = "home";
        double ui_scale = 1.0;
        std::map<int, Image> icon_drawings; // by size, shared by the window and the tray
        std::map<int, tk::Photo> icon_images;
        // The home page's hint line as the last refresh left it.
        HomeRefresh hint;
        // The text of the toast asked for and not yet hidden; it shows only while the
        // settings window does.
        std::optional<std::string> toast;
    };
    // The binding in force, replaced whole and published, so a listener reads the old or the
    // new record; rebinding mode.
    struct BindingState {
        std::atomic<std::shared_ptr<const Binding>> cfg;
        std::atomic<bool> listening{false};
        int listener_count = 0;
    };
    // One capture at a time: Idle, Grabbing (busy), Selecting (busy, overlay showing),
    // Copying (busy and copy_in_progress). The overlay keeps the press point, the pending
    // pointer position and the repaint timer of the selection.
    struct CaptureState {
        std::atomic<bool> busy{false};
        // Bumped at every capture start and every teardown: older grab results are dropped.
        std::uint64_t capture_generation = 0;
        ScreenBounds bounds;       // read once per capture, by _begin
        std::optional<Image> shot; // the full-resolution grab while the overlay shows
        // "normal" or "zoomed" when a capture hid the settings window, for its return.
        std::optional<std::string> restore_window_state;
        // The foreground window when the capture began: the paste target, which gets the
        // foreground back as the overlay goes.
        std::uintptr_t return_to = 0;
        // The capture generation whose overlay shows, 0 while none does: the keyboard
        // listener reads it to keep the overlay's keys (listener_decisions.h).
        std::atomic<std::uint64_t> overlay_keys{0};
        bool copy_in_progress = false;
        // The last copy handed to the worker: whether it is still waiting, running or done.
        std::optional<JobHandle> copy_job;
        // The collection number of the screenshot being copied again.
        std::optional<int> copy_number;
        nlohmann::ordered_json capture_metrics = nlohmann::ordered_json::object();
        // Used by the grab jobs on the worker; its grab entry is replaceable.
        ScreenGrabber grabber;
        // Made once and kept withdrawn between captures.
        std::unique_ptr<SelectionOverlay> overlay;
    };
    struct Collection {
        CaptureSession session;
        int collection_page = 0;
    };
    // Every write goes through the cleanup policy, on the worker.
    struct Clipboard {
        std::unique_ptr<ClipboardCleanup> cleanup;
        WindowsClipboard* backend = nullptr; // owned by `cleanup`
        bool cleanup_enabled = false;
        std::optional<JobHandle> cleanup_future;
    };

    // Shows a modal error box, or in self-check mode the console line and the report's
    // error, so that no box holds an unattended run. Never fails.
    void _error(const std::string& message);
    // Writes the self-check report when self-check mode has a report path.
    void _write_smoke_report();
    void _apply_palette();
    // The icon drawn at `size`, once, and a Tk photo of it, made once and kept.
    const Image& _icon(int size);
    const tk::Photo& _photo(int size);
    int _px(double length) const { return px(length, look.ui_scale); }
    std::vector<std::string> _font(std::string_view role = "body", bool bold = false) const {
        return font(look.interface, look.ui_scale, role, bold);
    }

    void _start_listeners();
    // Creates the tray icon; its events arrive on the queue. Throws when it cannot start.
    void _start_tray();
    // The tray title names the binding in force.
    void _update_tray_title();
    // After a successful copy nobody can see the toast of: a balloon of the tray icon.
    void _notify_copied(const CopyResult& result, bool numbered) noexcept;

    // Listener threads: every key press, every button press and release.
    void _on_press(const KeyPress& key);
    // Inside the keyboard hook: keeps and posts the overlay's keys while it shows.
    bool _claim_key(std::uint16_t vk, bool alt);
    void _on_click(const ButtonEvent& button);
    void _stop_listening() { binding.listening = false; }
    // Brings the home page up to date and ends with the tray title.
    void _refresh(const HomeRefresh& refresh = {});

    // The settings window's side (plovik_window.cpp). Each does nothing before the window
    // exists.
    void _render_settings();
    void _render_collection();
    void _show_toast(const std::string& message);
    void _hide_toast();
    void _hide_tooltip();
    // A yes/no question over the settings window; true for yes.
    bool _ask(const std::string& question);
    void _set_binding(std::optional<Binding> binding);
    std::optional<Binding> _binding_value() const;

    // Queues an expiry check of the clipboard cleanup on the worker, once the last one has
    // finished; re-arms itself every second until shutdown.
    void _cleanup_tick();

    // The capture, in the order it happens (plovik_capture.cpp).
    void _begin();
    void _capture_ready(const CaptureReadyEvent& event);
    void _capture_failed(const CaptureFailedEvent& event);
    void _show_selection(const Image& shot, const Image& display, const BgraRows& rows);
    // The overlay, made at the first need (run schedules its build ahead of the first
    // capture; a capture that comes sooner makes it itself).
    SelectionOverlay& _selection_overlay();
    void _prepare_overlay();
    void _release(std::optional<ScreenPoint> origin, ScreenPoint at);
    void _copy_done(const CopyDoneEvent& event);
    // Ends any capture: later grab results are dropped, busy is cleared, the overlay goes;
    // with `restore` the settings window comes back if the capture hid it. Never fails.
    void _teardown(bool restore = true) noexcept;
    // Shows the settings window a capture hid and gives it the foreground; false when there
    // was none to bring back.
    bool _restore_capture_window() noexcept;
    // The overlay's Escape or Alt+F4, from the keyboard listener.
    void _overlay_key(const OverlayKeyEvent& event);

    // The settings window's state ("normal", "zoomed", "iconic", "withdrawn"), or nothing
    // before it exists.
    std::optional<std::string> _settings_window_state();

    // One pass over the queue, run by the wake of a put; it drains everything, also what is
    // put during the pass.
    void _pump();
    void _handle(const Event& event);
    void _handle_failure(const Event& event, const std::exception& error);

    // Members are destroyed bottom-up, which is the second half of the teardown (shutdown is
    // the first): nothing may outlive what it uses.
    const Preferences& preferences;
    WindowsInstance* instance;
    std::optional<CommandLineOptions> smoke;
    std::filesystem::path here;
    // Outlives every thread that posts: listeners, tray, worker jobs.
    EventQueue<Event> events;
    std::atomic<bool> shutting_down{false};
    // Counted by the instance watch's thread as it posts the activation.
    std::atomic<int> activation_count{0};
    bool tray_started = false;
    // The tray has answered its start, with "ready" or "error". Until then its icon may
    // already show, so closing the window hides it rather than ending the program.
    bool tray_reported = false;
    std::optional<std::string> runtime_error;
    BindingState binding;
    // Runs the pump when a put finds the queue empty. It outlives everything that puts,
    // the Tk root's callbacks included.
    std::unique_ptr<UiWake> wake;
    // Outlives every Tk object below it and, while the clipboard's owner is its window, the
    // clipboard.
    std::unique_ptr<tk::TkInterp> root;
    bool pumping = false; // a pass is running: a nested event loop must not start another
    // Posts the requests of later starts; its thread ends before the instance closes.
    std::unique_ptr<InstanceWatch> instance_watch;
    // Below the root: the overlay is a Tk window. Its grabber outlives the worker's jobs.
    CaptureState capture;
    LookState look;
    Collection collection;
    Clipboard clipboard;
    // Goes before the clipboard: its running job finishes its write first.
    std::unique_ptr<CaptureWorker> worker;
    std::unique_ptr<WindowsTray> tray;
    std::unique_ptr<KeyboardListener> keyboard;
    std::unique_ptr<MouseListener> mouse;
    tk::Timer cleanup_timer;
    tk::Timer prepare_timer;              // the overlay's build ahead of the first capture
    bool smoke_report_unwritable = false; // not tried again
    // The self-check run, in self-check mode only; it sees the controller through
    // `check_host`, and its timers go before the root.
    PlovikCheckHost check_host{*this};
    std::unique_ptr<SelfCheckRun> self_check;
    // The settings window, built at its first opening and kept to the end; it goes before
    // the root. It sees the controller through `window_host`.
    PlovikWindowHost window_host{*this};
    std::unique_ptr<SettingsWindow> window;
};

} // namespace vantrel
