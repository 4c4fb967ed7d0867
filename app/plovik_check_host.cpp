// The self-check run's way into the controller (plovik_check_host.h).
#include "app/plovik_check_host.h"

#include "app/console.h"
#include "app/plovik.h"
#include "capture/capture_rules.h"

namespace vantrel {

tk::TkInterp& PlovikCheckHost::tk() {
    return *p_.root;
}
CaptureWorker& PlovikCheckHost::worker() {
    return *p_.worker;
}
const Preferences& PlovikCheckHost::preferences() const {
    return p_.preferences;
}
SettingsWindow* PlovikCheckHost::window() {
    return p_.window.get();
}
CaptureSession& PlovikCheckHost::collection() {
    return p_.collection.session;
}
int PlovikCheckHost::collection_page() const {
    return p_.collection.collection_page;
}
ScreenGrabber& PlovikCheckHost::grabber() {
    return p_.capture.grabber;
}
SelectionOverlay* PlovikCheckHost::overlay() {
    return p_.capture.overlay.get();
}
ClipboardCleanup& PlovikCheckHost::cleanup() {
    return *p_.clipboard.cleanup;
}
WindowsClipboard& PlovikCheckHost::clipboard() {
    return *p_.clipboard.backend;
}

bool PlovikCheckHost::shutting_down() const {
    return p_.shutting_down;
}
bool PlovikCheckHost::busy() const {
    return p_.capture.busy;
}
const nlohmann::ordered_json& PlovikCheckHost::interface_contract() const {
    return p_.look.interface;
}
const std::string& PlovikCheckHost::theme() const {
    return p_.look.theme;
}
std::optional<std::string> PlovikCheckHost::window_state() {
    return p_._settings_window_state();
}

void PlovikCheckHost::open_settings() {
    p_.open_settings();
}
void PlovikCheckHost::close_settings() {
    p_.close_settings();
}
void PlovikCheckHost::show_view(const std::string& view) {
    p_.show_view(view);
}
void PlovikCheckHost::set_theme(const std::string& id) {
    p_.set_theme(id);
}
bool PlovikCheckHost::toggle_multi(bool wanted) {
    return p_.toggle_multi(wanted);
}
void PlovikCheckHost::capture_now() {
    p_.capture_now();
}
void PlovikCheckHost::copy_capture(const CaptureRecord& record) {
    p_.copy_capture(record);
}
void PlovikCheckHost::remove_capture(int number) {
    p_.remove_capture(number);
}
void PlovikCheckHost::clear_captures() {
    p_.clear_captures();
}
void PlovikCheckHost::show_toast(const std::string& message) {
    p_._show_toast(message);
}
void PlovikCheckHost::hide_toast() {
    p_._hide_toast();
}

bool PlovikCheckHost::cleanup_enabled() const {
    return p_.clipboard.cleanup_enabled;
}
void PlovikCheckHost::set_cleanup_enabled(bool enabled) {
    p_.clipboard.cleanup_enabled = enabled;
}
std::optional<JobHandle> PlovikCheckHost::cleanup_job() const {
    return p_.clipboard.cleanup_future;
}
void PlovikCheckHost::cleanup_tick() {
    p_._cleanup_tick();
}

void PlovikCheckHost::show_prepared_screen(const ScreenBounds& screen, const Image& prepared) {
    p_.capture.bounds = screen;
    p_.capture.busy = true;
    p_._show_selection(prepared, prepared, {});
}
ScreenBounds PlovikCheckHost::capture_bounds() const {
    return p_.capture.bounds;
}
void PlovikCheckHost::end_capture() {
    p_._teardown(false);
}
nlohmann::ordered_json& PlovikCheckHost::capture_metrics() {
    return p_.capture.capture_metrics;
}

void PlovikCheckHost::say(const std::string& line) {
    print_line(line);
}
void PlovikCheckHost::set_error(const std::string& error) {
    p_.runtime_error = error;
}
void PlovikCheckHost::write_report() {
    p_._write_smoke_report();
}
void PlovikCheckHost::shutdown() {
    p_.shutdown();
}
void PlovikCheckHost::quit_soon() {
    p_.post(QuitEvent{});
}

} // namespace vantrel
