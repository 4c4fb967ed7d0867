// The controller's side of the settings window: opening, navigating, closing, the
// collection's commands, the toast and the uninstaller. The window itself (ui/) reads the
// controller through PlovikWindowHost and keeps none of its state.
#include "app/constants.h"
#include "app/plovik.h"
#include "common/elapsed.h"
#include "common/errors.h"
#include "image/dib.h"
#include "ui/collection_layout.h"
#include "ui/print_screen_rule.h"
#include "ui/process_launch.h"
#include "ui/uninstall_flow.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <utility>

namespace vantrel {

namespace {

constexpr std::array<std::string_view, 4> VIEWS{"home", "guide", "settings", "licence"};

} // namespace

void Plovik::open_settings() {
    if (capture.busy) {
        return;
    }
    if (!window) {
        window = std::make_unique<SettingsWindow>(*root, window_host);
    }
    // The first opening builds, fits and places it; later ones show it where it was.
    window->open();
}

void Plovik::close_settings() {
    _hide_toast();
    // The screenshots stay; the view is not rendered again until the next rebuild.
    collection.session.set_enabled(false);
    capture.restore_window_state.reset();
    // A copy already under way finishes and reports through its "copy_done".
    if (capture.busy && !capture.copy_in_progress) {
        _teardown(false);
    }
    if (window) {
        window->clear_multi_toggle();
    }
    _stop_listening();
    _refresh();
    _hide_tooltip();
    // A tray still starting may show its icon before its "ready" is handled: the window
    // hides, and should the tray fail after all, its error opens the window again.
    const bool tray_pending = tray && !tray_reported;
    if (!tray_started && !tray_pending) {
        shutdown();
        return;
    }
    if (window) {
        window->withdraw();
    }
}

void Plovik::show_view(const std::string& view) {
    if (std::find(VIEWS.begin(), VIEWS.end(), view) == VIEWS.end()) {
        throw ValueError("Unknown page");
    }
    _stop_listening();
    look.view = view;
    _render_settings();
}

void Plovik::open_help(const std::string& section) {
    std::string view = section;
    std::transform(view.begin(), view.end(), view.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    show_view(view);
}

void Plovik::_render_settings() {
    if (window && window->exists()) {
        window->render();
    }
}

void Plovik::_render_collection() {
    if (window) {
        window->render_collection();
    }
}

void Plovik::_show_toast(const std::string& message) {
    look.toast = message;
    if (window) {
        window->show_toast(message);
    }
}

void Plovik::_hide_toast() {
    look.toast.reset();
    if (window) {
        window->hide_toast();
    }
    // The tray's balloon is the same confirmation: it goes too, so that it is in no grab.
    if (tray) {
        try {
            tray->show_notice("");
        } catch (const std::exception&) {
        }
    }
}

void Plovik::_hide_tooltip() {
    if (window) {
        window->hide_tooltip();
    }
}

void Plovik::set_theme(const std::string& id) {
    try {
        preferences.save_theme(id);
    } catch (const SystemError&) {
        _error("Could not save the theme. Check that the settings folder is writable.");
        return;
    }
    look.theme = id;
    _apply_palette();
    _hide_tooltip();
    _render_settings();
    _write_smoke_report();
}

bool Plovik::toggle_clipboard_cleanup(bool value) {
    if (shutting_down) {
        return clipboard.cleanup_enabled;
    }
    try {
        preferences.save_clipboard_cleanup(value);
    } catch (const SystemError&) {
        // The checkbox goes back before the box shows.
        root->set_var(CLEANUP_VAR, tk::TclObj(clipboard.cleanup_enabled ? 1 : 0));
        _error("Could not save clipboard cleanup. Check that the settings folder is writable.");
        return clipboard.cleanup_enabled;
    }
    clipboard.cleanup_enabled = value;
    // Behind every job already queued: a copy queued before the click keeps the old setting.
    ClipboardCleanup* cleanup = clipboard.cleanup.get();
    worker->submit([cleanup, value] { cleanup->set_enabled(value); });
    return value;
}

bool Plovik::toggle_multi(bool wanted) {
    // The mode never changes during a capture or a copy; the checkbox goes back.
    if (capture.busy) {
        return collection.session.enabled();
    }
    _stop_listening();
    collection.session.set_enabled(wanted);
    _render_collection();
    _refresh();
    return collection.session.enabled();
}

void Plovik::clear_captures() {
    collection.session.clear();
    collection.collection_page = 0;
    _render_collection();
}

void Plovik::remove_capture(int number) {
    collection.session.remove(number);
    _render_collection();
}

void Plovik::copy_capture(const CaptureRecord& record) {
    if (capture.busy || shutting_down || !record) {
        return;
    }
    capture.busy = true;
    capture.copy_in_progress = true;
    capture.copy_number = record->number;
    _hide_toast();
    _refresh();
    // The job holds the record itself: a Remove or Clear all meanwhile does not take the
    // image from under it.
    ClipboardCleanup* cleanup = clipboard.cleanup.get();
    capture.copy_job = worker->submit([this, cleanup, record] {
        const auto start = std::chrono::steady_clock::now();
        std::optional<std::string> error;
        if (!shutting_down) {
            try {
                cleanup->copy(image_to_dib(record->image));
            } catch (const std::exception& failure) {
                error = failure.what();
            }
        }
        const double elapsed_ms = ms_since(start);
        CopyResult result;
        result.error = std::move(error);
        result.elapsed_ms = elapsed_ms;
        post(CopyDoneEvent{std::move(result)});
    });
}

void Plovik::capture_now() {
    if (!binding.listening && !capture.busy) {
        _begin();
    }
}

bool Plovik::_ask(const std::string& question) {
    tk::Words words{"tk_messageBox", "-type",  "yesno",    "-icon", "question",
                    "-title",        APP_NAME, "-message", question};
    if (window && window->exists()) {
        words.push_back("-parent");
        words.push_back(window->path());
    }
    return root->call(words).str() == "yes";
}

void Plovik::uninstall() {
    const UninstallSteps steps{
        [this](const std::string& message) { _error(message); },
        [this](const std::string& question) { return _ask(question); },
        [](const std::filesystem::path& program) { launch_detached(program); },
        [this] { shutdown(); }};
    vantrel::uninstall(preferences.installed(), preferences.executable_dir(), steps);
}

// What the window reads and the commands it runs.

const nlohmann::ordered_json& PlovikWindowHost::interface_contract() const {
    return p_.look.interface;
}
const std::string& PlovikWindowHost::theme() const {
    return p_.look.theme;
}
const Palette& PlovikWindowHost::palette() const {
    return p_.look.palette;
}
double PlovikWindowHost::ui_scale() const {
    return p_.look.ui_scale;
}
// The scale follows the settings window from monitor to monitor; the overlay and the grab
// work in physical pixels and need none.
void PlovikWindowHost::screen_dpi_changed(int dpi) {
    const double scale = ui_scale_for(dpi);
    if (scale != p_.look.ui_scale) {
        p_.look.ui_scale = scale;
        p_._render_settings();
    }
}
const std::string& PlovikWindowHost::view() const {
    return p_.look.view;
}
std::optional<std::string> PlovikWindowHost::binding_description() const {
    const auto binding = p_._binding_value();
    return binding ? std::optional<std::string>(describe(binding)) : std::nullopt;
}
bool PlovikWindowHost::bound_to_print_screen() const {
    return is_print_screen(p_._binding_value());
}
bool PlovikWindowHost::system_print_screen_capture() const {
    return print_screen_opens_system_capture(read_print_screen_setting());
}
bool PlovikWindowHost::listening() const {
    return p_.binding.listening;
}
bool PlovikWindowHost::busy() const {
    return p_.capture.busy;
}
bool PlovikWindowHost::shutting_down() const {
    return p_.shutting_down;
}
bool PlovikWindowHost::multi_enabled() const {
    return p_.collection.session.enabled();
}
bool PlovikWindowHost::cleanup_enabled() const {
    return p_.clipboard.cleanup_enabled;
}
const std::vector<CaptureRecord>& PlovikWindowHost::captures() const {
    return p_.collection.session.items();
}
int PlovikWindowHost::collection_page() const {
    return p_.collection.collection_page;
}
void PlovikWindowHost::set_collection_page(int page) {
    p_.collection.collection_page = page;
}
bool PlovikWindowHost::installed() const {
    return p_.preferences.installed();
}
std::filesystem::path PlovikWindowHost::settings_directory() const {
    return p_.preferences.directory();
}
// The program's folder decides installed or portable and holds the uninstaller; the files
// shipped with the program (LICENSE, the interface) lie in the resource folder.
std::filesystem::path PlovikWindowHost::program_directory() const {
    return p_.preferences.executable_dir();
}
std::filesystem::path PlovikWindowHost::resource_directory() const {
    return p_.here;
}
std::string PlovikWindowHost::version() const {
    return std::string(APP_VERSION);
}

void PlovikWindowHost::show_view(const std::string& view) {
    p_.show_view(view);
}
void PlovikWindowHost::open_help(const std::string& section) {
    p_.open_help(section);
}
void PlovikWindowHost::set_theme(const std::string& id) {
    p_.set_theme(id);
}
void PlovikWindowHost::start_listening() {
    p_.start_listening();
}
void PlovikWindowHost::cancel_listening() {
    p_.cancel_listening();
}
void PlovikWindowHost::remove_binding() {
    p_.remove_binding();
}
void PlovikWindowHost::capture_now() {
    p_.capture_now();
}
bool PlovikWindowHost::toggle_multi(bool wanted) {
    return p_.toggle_multi(wanted);
}
bool PlovikWindowHost::toggle_clipboard_cleanup(bool wanted) {
    return p_.toggle_clipboard_cleanup(wanted);
}
void PlovikWindowHost::copy_capture(const CaptureRecord& record) {
    p_.copy_capture(record);
}
void PlovikWindowHost::remove_capture(int number) {
    p_.remove_capture(number);
}
void PlovikWindowHost::clear_captures() {
    p_.clear_captures();
}
void PlovikWindowHost::uninstall() {
    p_.uninstall();
}
void PlovikWindowHost::shutdown() {
    p_.shutdown();
}
void PlovikWindowHost::close_settings() {
    p_.close_settings();
}

} // namespace vantrel
