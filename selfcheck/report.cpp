#include "selfcheck/report.h"

#include "common/utf8.h"

namespace vantrel {

Json main_report(const MainReportState& s) {
    Json report = Json::object();
    report["version"] = valid_utf8(s.version);
    report["primary"] = true;
    report["instancePid"] = s.instance_pid;
    report["configPath"] = valid_utf8(s.config_path);
    report["preferencesPath"] = valid_utf8(s.preferences_path);
    report["installed"] = s.installed;
    report["binding"] = s.binding;
    report["theme"] = valid_utf8(s.theme);
    report["activationCount"] = s.activation_count;
    report["settingsVisible"] = s.settings_visible;
    report["listenerCount"] = s.listener_count;
    report["trayStarted"] = s.tray_started;
    report["interfaceVersion"] = s.interface_version;
    report["navigationCaptureChecked"] = s.navigation_capture_checked;
    report["multiCaptureChecked"] = s.multi_capture_checked;
    report["clipboardCleanupChecked"] = s.clipboard_cleanup_checked;
    report["captureMetrics"] = s.capture_metrics;
    Json themes = Json::array();
    for (const auto& label : s.themes) {
        themes.push_back(valid_utf8(label));
    }
    report["themes"] = std::move(themes);
    if (s.error) {
        report["error"] = valid_utf8(*s.error);
    }
    if (s.settings_visible && s.geometry) {
        report["geometry"] = *s.geometry;
    }
    return report;
}

Json secondary_instance_report(bool quit_existing, long long instance_pid) {
    Json report = Json::object();
    report["primary"] = false;
    report["existingActivated"] = !quit_existing;
    report["quitRequested"] = quit_existing;
    report["instancePid"] = instance_pid;
    report["listenerCount"] = 0;
    report["trayStarted"] = false;
    return report;
}

Json startup_error_report(const std::string& error, bool primary) {
    Json report = Json::object();
    report["error"] = valid_utf8(error);
    report["primary"] = primary;
    return report;
}

} // namespace vantrel
