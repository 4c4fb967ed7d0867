#pragma once
// The controller: owns the hidden Tk root and through it every window, all program state,
// the event queue with its 12 ms pump, and the capture worker. Other threads only put event
// records on `events` and read the atomic flags and the published binding.
#include "app/capture_worker.h"
#include "app/command_line.h"
#include "app/event_queue.h"
#include "app/events.h"
#include "binding/binding_model.h"
#include "binding/input_decisions.h"
#include "binding/input_listener.h"
#include "clipboard/clipboard_cleanup.h"
#include "clipboard/windows_clipboard.h"
#include "collection/capture_session.h"
#include "runtime/interface_contract.h"
#include "runtime/preferences.h"
#include "tray/windows_tray.h"
#include "ui/tk/photo.h"
#include "ui/tk/tk_interp.h"

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace vantrel {

class WindowsInstance;

class Plovik {
public:
    // `here` is the program directory: the interface file and the Tcl/Tk libraries lie there.
    Plovik(const Preferences& preferences, WindowsInstance* instance,
           std::optional<CommandLineOptions> smoke, std::filesystem::path here);
    ~Plovik();
    Plovik(const Plovik&) = delete;
    Plovik& operator=(const Plovik&) = delete;

    // Starts listeners, tray and window, runs the main loop; returns when the loop has ended.
    void run();
    // Ends the program; a second call does nothing.
    void shutdown();
    // Any thread: puts an event record on the queue. Never blocks.
    void post(Event event) { events.put(std::move(event)); }

    // Shows a modal error box; falls back to standard output. Never fails.
    void _error(const std::string& message);
    // Writes the self-check report when self-check mode has a report path.
    void _write_smoke_report();
    // Saves and applies a theme; a failed save changes nothing and says so. The settings
    // window, once it exists, is rebuilt in the new colours here.
    void set_theme(const std::string& id);
    // A Tk photo of the drawn icon at `size`, made once and kept.
    const tk::Photo& _photo(int size);
    // A length at 96 dots per inch in screen pixels; the Tk font of a type role.
    int _px(double length) const { return px(length, ui_scale); }
    std::vector<std::string> _font(std::string_view role = "body", bool bold = false) const {
        return font(interface, ui_scale, role, bold);
    }

    // Queues an expiry check of the clipboard cleanup on the worker, once the last one has
    // finished; re-arms itself every second until shutdown.
    void _cleanup_tick();
    // The settings checkbox's command: saves the value of `cleanup_var` and hands it to the
    // cleanup on the worker; a failed save puts the checkbox back and says so.
    void toggle_clipboard_cleanup();
    // Creates the tray icon; its events arrive on the queue. Throws when it cannot start.
    void _start_tray();
    // The tray title names the binding in force.
    void _update_tray_title();

    // Listener threads: every key press, every button press and release.
    void _on_press(const KeyPress& key);
    void _on_click(const ButtonEvent& button);
    // Rebinding mode, from the home page's buttons.
    void start_listening();
    void cancel_listening();
    void _stop_listening() { listening = false; }
    void remove_binding();
    // Brings the home page up to date: its hint line shows the warning, else the flash. The
    // home page is built by the settings window; until it exists only the tray title, which
    // every refresh ends with, follows.
    void _refresh(const HomeRefresh& refresh = {});

    // Interface and look.
    nlohmann::ordered_json interface;
    std::string theme;
    Palette palette;
    std::string view = "home";
    double ui_scale = 1.0;
    std::map<int, tk::Photo> icon_images;

    // Process context.
    const Preferences& preferences;
    WindowsInstance* instance;
    std::optional<CommandLineOptions> smoke;
    int activation_count = 0;
    int listener_count = 0;
    std::unique_ptr<KeyboardListener> keyboard;
    std::unique_ptr<MouseListener> mouse;
    std::unique_ptr<WindowsTray> tray;
    bool tray_started = false;
    std::optional<std::string> runtime_error;
    std::atomic<bool> shutting_down{false};

    // Binding: replaced whole and published, so a listener reads the old or the new record.
    std::atomic<std::shared_ptr<const Binding>> cfg;
    std::atomic<bool> listening{false};

    // Queue and worker.
    EventQueue<Event> events;
    std::unique_ptr<CaptureWorker> worker;

    // Capture.
    std::atomic<bool> busy{false};
    std::uint64_t capture_generation = 0;
    nlohmann::ordered_json capture_metrics = nlohmann::ordered_json::object();

    // Collection.
    CaptureSession session;

    // Clipboard: every write goes through the cleanup policy, on the worker.
    std::unique_ptr<ClipboardCleanup> clipboard;
    WindowsClipboard* clipboard_backend = nullptr; // owned by `clipboard`
    bool cleanup_enabled = false;
    std::optional<JobHandle> cleanup_future;
    // The Tcl variable behind the settings checkbox.
    const std::string cleanup_var = "::vantrel_cleanup_enabled";

    // The hidden root. Declared last among the Tk users' owners, destroyed first by `run`.
    std::unique_ptr<tk::TkInterp> root;

private:
    void _pump();
    void _handle(const Event& event);
    void _handle_failure(const Event& event, const std::exception& error);
    void _apply_palette();
    void _post_listener_decision(const ListenerPost& decision);
    void _apply_binding_change(const BindingChange& change, std::optional<Binding> binding);
    void _run_until_shutdown();
    void _end_run();
    void _stop_listeners();
    ListenerFlags _listener_flags() const { return {listening, busy, shutting_down}; }
    std::shared_ptr<const Binding> _binding() const { return cfg.load(); }
    std::optional<Binding> _binding_value() const {
        const auto binding = _binding();
        return binding ? std::optional<Binding>(*binding) : std::nullopt;
    }

    std::filesystem::path here_;
    tk::Timer pump_timer_;
    tk::Timer cleanup_timer_;
    std::vector<tk::Timer> smoke_timers_;
};

} // namespace vantrel
