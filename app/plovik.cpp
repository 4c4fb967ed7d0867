#include "app/plovik.h"

#include "app/console.h"
#include "app/constants.h"
#include "app/event_pump.h"
#include "app/fatal.h"
#include "app/listener_decisions.h"
#include "app/rebinding.h"
#include "common/errors.h"
#include "common/path_text.h"
#include "common/windows_foreground.h"
#include "instance/instance_watch.h"
#include "runtime/json_file.h"
#include "selfcheck/check_steps.h"
#include "selfcheck/report.h"
#include "tray/icon_drawing.h"
#include "ui/tk/image_photo.h"

#include <process.h>

#include <utility>

namespace vantrel {

namespace {

constexpr int CLEANUP_TICK_MS = 1000;
constexpr int DEFAULT_ICON_SIZE = 64;
constexpr int PREPARE_OVERLAY_DELAY_MS = 1000;

} // namespace

Plovik::Plovik(const Preferences& preferences_, WindowsInstance* instance_,
               std::optional<CommandLineOptions> smoke_, std::filesystem::path here_)
    : preferences(preferences_), instance(instance_), smoke(std::move(smoke_)),
      here(std::move(here_)) {
    // The interface contract, then the saved theme (the contract gives the default).
    look.interface = load_interface(here, here);
    look.theme = preferences.load_theme(look.interface.at("defaultTheme").get<std::string>());
    _apply_palette();
    _set_binding(load_config(preferences));
    worker = std::make_unique<CaptureWorker>();

    root = std::make_unique<tk::TkInterp>(here / "lib");
    // Once Tcl has started; held in a member that outlives the root.
    wake = std::make_unique<UiWake>([this] { _pump(); });
    root->set_error_reporter([](const std::string& report) { write_stderr(report); });
    root->call({"wm", "withdraw", "."});
    if (smoke) {
        SelfCheckOptions options{smoke->smoke_hold_seconds, std::nullopt};
        if (smoke->smoke_screenshot_dir) {
            options.pictures = std::filesystem::u8path(*smoke->smoke_screenshot_dir);
        }
        self_check = std::make_unique<SelfCheckRun>(check_host, std::move(options));
    }

    // The backend's own window, on a thread of its own, owns every clipboard write.
    auto backend = std::make_unique<WindowsClipboard>();
    clipboard.backend = backend.get();
    clipboard.cleanup = std::make_unique<ClipboardCleanup>(std::move(backend),
                                                           preferences.load_clipboard_cleanup());
    clipboard.cleanup_enabled = clipboard.cleanup->enabled();
    cleanup_timer = root->schedule(CLEANUP_TICK_MS, [this] { _cleanup_tick(); });

    look.ui_scale = ui_scale_for(root->call({"winfo", "fpixels", ".", "1i"}).as_double());
    try {
        root->call({"wm", "iconphoto", ".", "-default", _photo(DEFAULT_ICON_SIZE)});
    } catch (const std::exception&) {
        // A window without the drawn icon still works.
    }
    // From here on a put wakes the pump; until then nothing runs that puts.
    events.set_wake([ui_wake = wake.get()] { ui_wake->wake(); });
    if (instance) {
        // A failed wait is reported and the program goes on without requests of later
        // starts: it stays usable, and the next start still finds it by its mutex.
        instance_watch = std::make_unique<InstanceWatch>(
            *instance,
            [this](InstanceRequest request) {
                if (request == InstanceRequest::settings) {
                    ++activation_count; // before the post, so its handling sees it
                    post(SettingsEvent{});
                } else {
                    post(QuitEvent{});
                }
            },
            [](const std::string& error) {
                print_line(handler_failure_line("instance poll", error));
            });
    }
}

Plovik::~Plovik() = default;

void Plovik::_apply_palette() {
    look.palette = apply_palette(look.interface, look.theme);
}

int Plovik::run() {
    _start_listeners();
    try {
        _start_tray();
    } catch (const std::exception& error) {
        if (smoke) {
            // The listeners stop as the controller goes, before the failure is reported.
            throw std::runtime_error(std::string("Tray startup failed: ") + error.what());
        }
        _error(std::string("Vantrel could not create its tray icon.\n\n") + error.what() +
               "\n\nThe settings window will stay open instead.");
    }
    open_settings();
    if (smoke) {
        // The hold first: whatever follows, an unattended run ends.
        self_check->start();
        if (smoke->smoke_theme) {
            set_theme(*smoke->smoke_theme);
        }
    }
    if (!shutting_down) {
        // Once the icon and the window have been drawn: on few cores the overlay's build
        // would hold up the shell's drawing of the new icon.
        prepare_timer = root->schedule(PREPARE_OVERLAY_DELAY_MS, [this] { _prepare_overlay(); });
        root->run();
    }
    return self_check && self_check->output_failure() ? 1 : 0;
}

void Plovik::_start_listeners() {
    keyboard = std::make_unique<KeyboardListener>(
        [this](const KeyPress& key) { _on_press(key); },
        [this](std::uint16_t vk, bool alt) { return _claim_key(vk, alt); });
    mouse = std::make_unique<MouseListener>([this](const ButtonEvent& b) { _on_click(b); });
    InputListener::watch_together({keyboard.get(), mouse.get()}, [] {
        print_line("Vantrel: input was reaching neither the keyboard nor the mouse hook "
                   "(Windows removes a hook that answered too slowly); both were installed "
                   "again.");
    });
    keyboard->start();
    mouse->start();
    binding.listener_count = 2;
}

std::optional<std::string> Plovik::_settings_window_state() {
    if (!window) {
        return std::nullopt;
    }
    const std::string state = window->state();
    return state.empty() ? std::nullopt : std::optional<std::string>(state);
}

void Plovik::_on_press(const KeyPress& key) {
    const auto cfg = binding.cfg.load(); // one read for the kind test and the value comparison
    if (auto event =
            decide_press({binding.listening, capture.busy, shutting_down}, cfg.get(), key)) {
        post(std::move(*event));
    }
}

bool Plovik::_claim_key(std::uint16_t vk, bool alt) {
    if (auto event = decide_overlay_key(capture.overlay_keys, vk, alt)) {
        post(*event);
        return true;
    }
    return false;
}

void Plovik::_on_click(const ButtonEvent& button) {
    const auto cfg = binding.cfg.load();
    if (auto event =
            decide_click({binding.listening, capture.busy, shutting_down}, cfg.get(), button)) {
        post(std::move(*event));
    }
}

void Plovik::start_listening() {
    if (!may_start_listening(capture.busy)) {
        return;
    }
    binding.listening = true;
    _refresh();
}

void Plovik::cancel_listening() {
    binding.listening = false;
    _refresh();
}

void Plovik::remove_binding() {
    binding.listening = false;
    const BindingChange change = removal_change(save_config(preferences, std::nullopt));
    if (change.apply) {
        _set_binding(std::nullopt);
    }
    _refresh(change.refresh);
}

void Plovik::_set_binding(std::optional<Binding> value) {
    binding.cfg.store(value ? std::make_shared<const Binding>(std::move(*value)) : nullptr);
}

std::optional<Binding> Plovik::_binding_value() const {
    const auto cfg = binding.cfg.load();
    return cfg ? std::optional<Binding>(*cfg) : std::nullopt;
}

void Plovik::_refresh(const HomeRefresh& refresh) {
    look.hint = refresh;
    if (window) {
        window->refresh(refresh);
    }
    _update_tray_title();
}

void Plovik::_pump() {
    // A pass runs when a put found the queue empty. A handler's nested event loop (a modal
    // box) may see a wake: the running pass handles that record once the handler returns.
    if (shutting_down || pumping) {
        return;
    }
    struct Pass {
        bool& pumping;
        explicit Pass(bool& flag) : pumping(flag) { pumping = true; }
        ~Pass() { pumping = false; }
    } pass(pumping);
    drain_events(
        events, [this](const Event& event) { _handle(event); },
        [this](const Event& event, const std::exception& error) { _handle_failure(event, error); });
}

void Plovik::_handle_failure(const Event& event, const std::exception& error) {
    print_line(handler_failure_line(event_kind(event), error.what()));
    // A capture that failed to start or to show ends, and the user is told.
    if (std::holds_alternative<ShootEvent>(event) ||
        std::holds_alternative<CaptureReadyEvent>(event)) {
        _teardown(true);
        _error(std::string("Could not show the selection.\n\n") + error.what());
    }
}

void Plovik::_handle(const Event& event) {
    struct Dispatch {
        Plovik& self;
        void operator()(const ShootEvent&) const { self._begin(); }
        void operator()(const CaptureReadyEvent& e) const { self._capture_ready(e); }
        void operator()(const CaptureFailedEvent& e) const { self._capture_failed(e); }
        void operator()(const CopyDoneEvent& e) const { self._copy_done(e); }
        void operator()(const BoundEvent& e) const {
            self.binding.listening = false; // applied whether or not rebinding mode is still on
            const BindingChange change =
                bound_change(e.binding, e.note, save_config(self.preferences, e.binding));
            if (change.apply) {
                self._set_binding(e.binding);
            }
            self._refresh(change.refresh);
        }
        void operator()(const RefusedEvent& e) const { self._refresh(refused_refresh(e.text)); }
        void operator()(const SettingsEvent&) const {
            self.open_settings();
            self._write_smoke_report();
        }
        void operator()(const TrayReadyEvent&) const {
            self.tray_started = true;
            self.tray_reported = true;
            self._write_smoke_report();
        }
        void operator()(const TrayErrorEvent& e) const {
            self.tray_started = false;
            self.tray_reported = true;
            self.runtime_error = e.error;
            self.open_settings();
            if (self.smoke) {
                self.shutdown(); // its report carries the error
            } else {
                self._error("Vantrel could not create its tray icon.\n\n" + e.error +
                            "\n\nSettings will stay available; closing it will exit the app.");
            }
        }
        void operator()(const QuitEvent&) const { self.shutdown(); }
        void operator()(const OverlayKeyEvent& e) const { self._overlay_key(e); }
    };
    std::visit(Dispatch{*this}, event);
}

void Plovik::_error(const std::string& message) {
    if (smoke) {
        print_line(message);
        if (!runtime_error) {
            runtime_error = message;
        }
        return;
    }
    // After a shortcut another program has the foreground, and the box would open behind it
    // with no button on the taskbar: its owner, the hidden root, takes the foreground first,
    // as the overlay does, so the box comes up active; the window that had it gets it back
    // when the box has gone.
    const std::uintptr_t before = foreground_window();
    const bool elsewhere = !of_this_process(before);
    if (elsewhere) {
        try {
            take_foreground(
                root_window(std::stoull(root->call({"winfo", "id", "."}).str(), nullptr, 16)));
        } catch (const std::exception&) {
            // The box shows all the same, perhaps behind.
        }
    }
    show_error_box(root.get(), message);
    if (elsewhere && of_this_process(foreground_window()) && can_return_to(before)) {
        take_foreground(before);
    }
}

void Plovik::shutdown() {
    if (shutting_down) {
        return;
    }
    _write_smoke_report(); // a failure is said and the program stops all the same
    shutting_down = true;  // a copy job that has not written yet skips its write
    _hide_toast();
    collection.session.set_enabled(false);
    collection.session.clear();
    // Queued jobs are cancelled; a running one finishes before the clipboard goes.
    worker->close();
    capture.restore_window_state.reset();
    _teardown(false);
    _hide_tooltip();
    if (tray) {
        tray->stop();
    }
    try {
        root->quit();
    } catch (const std::exception&) {
    }
}

void Plovik::_write_smoke_report() {
    // After a failed write the report is not tried again: the run is ending with that
    // failure.
    if (!smoke || !smoke->smoke_report || smoke_report_unwritable) {
        return;
    }
    MainReportState state;
    state.version = std::string(APP_VERSION);
    state.instance_pid = _getpid();
    state.config_path = path_text(preferences.config_path());
    state.preferences_path = path_text(preferences.preferences_path());
    state.installed = preferences.installed();
    if (const auto cfg = binding.cfg.load()) {
        state.binding = *cfg;
    }
    state.theme = look.theme;
    state.activation_count = activation_count;
    // A minimised window counts as visible; a closed one (withdrawn) does not.
    state.settings_visible = window && window->exists() && window->state() != "withdrawn";
    state.listener_count = binding.listener_count;
    state.tray_started = tray_started;
    state.interface_version = look.interface.at("version");
    const CheckedStages& checked = self_check->checked();
    state.navigation_capture_checked = checked.navigation_capture;
    state.multi_capture_checked = checked.multi_capture;
    state.clipboard_cleanup_checked = checked.clipboard_cleanup;
    state.capture_metrics = capture.capture_metrics;
    for (const auto& [id, record] : look.interface.at("themes").items()) {
        state.themes.push_back(record.at("label").get<std::string>());
    }
    state.error = runtime_error;
    if (state.settings_visible) {
        root->call({"update", "idletasks"}); // the measurement sees the finished layout
        const WindowGeometry g = window->geometry();
        const ShellWidgets& shell = window->shell();
        state.geometry = Json::object({
            {"workArea", g.work_area},
            {"outerBounds", g.outer_bounds},
            {"clientBounds", g.client_bounds},
            {"footerBounds", widget_screen_rect(*root, shell.footer)},
            {"bodyBounds", widget_screen_rect(*root, shell.body_viewport)},
        });
    }
    try {
        atomic_json(std::filesystem::u8path(*smoke->smoke_report), main_report(state));
    } catch (const SystemError& error) {
        smoke_report_unwritable = true;
        self_check->output_failed("Vantrel could not write the self-check report " +
                                  *smoke->smoke_report + ": " + error.what());
    }
}

void Plovik::_cleanup_tick() {
    if (shutting_down) {
        return;
    }
    // At most one expiry check is queued or running; a failed one is dropped silently and
    // the copy stays pending for the next.
    if (!clipboard.cleanup_future || clipboard.cleanup_future->finished()) {
        ClipboardCleanup* cleanup = clipboard.cleanup.get();
        clipboard.cleanup_future = worker->submit([cleanup] { cleanup->expire(); });
    }
    cleanup_timer = root->schedule(CLEANUP_TICK_MS, [this] { _cleanup_tick(); });
}

void Plovik::_start_tray() {
    tray = std::make_unique<WindowsTray>(
        [this](int side) { return TrayIconPixels::of(_icon(side)); }, describe(_binding_value()),
        [this](TrayEvent report) { post(event_of(std::move(report))); });
}

void Plovik::_notify_copied(const CopyResult& result, bool numbered) noexcept {
    // The toast says "Copied" in the window; when the window is not on the screen, as after
    // a plain capture, the tray icon says it with the size. A numbered copy came from the
    // collection's page, which shows.
    if (!tray || !tray_started || numbered || result.error || !result.crop || shutting_down) {
        return;
    }
    try {
        if (const auto state = _settings_window_state(); state == "normal" || state == "zoomed") {
            return;
        }
        tray->show_notice(copied_notice(result.crop->width(), result.crop->height()));
    } catch (const std::exception&) {
        // Only a confirmation: the crop is on the clipboard all the same.
    }
}

void Plovik::_update_tray_title() {
    if (!tray) {
        return;
    }
    try {
        tray->set_title(describe(_binding_value()));
    } catch (const std::exception&) {
        // The title is cosmetic; the icon keeps working.
    }
}

const Image& Plovik::_icon(int size) {
    auto found = look.icon_drawings.find(size);
    if (found == look.icon_drawings.end()) {
        found = look.icon_drawings.emplace(size, draw_icon(size)).first;
    }
    return found->second;
}

const tk::Photo& Plovik::_photo(int size) {
    auto found = look.icon_images.find(size);
    if (found == look.icon_images.end()) {
        found = look.icon_images.emplace(size, tk::Photo(*root, tk::pixel_view(_icon(size)))).first;
    }
    return found->second;
}

} // namespace vantrel
