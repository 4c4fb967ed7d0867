#pragma once
// The self-check reports as JSON objects, keys in their fixed order. Writing them to disk is
// the caller's (atomically, like every JSON file of the program). Texts are made valid UTF-8
// on the way in (an error text may quote raw bytes of a broken file), so the reports can
// always be written.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace vantrel {

using Json = nlohmann::ordered_json;

// The state the main report describes, taken from the controller.
struct MainReportState {
    std::string version;
    long long instance_pid = 0;
    std::string config_path;
    std::string preferences_path;
    bool installed = false;
    Json binding; // the binding record, or null
    std::string theme;
    int activation_count = 0;
    bool settings_visible = false;
    int listener_count = 0;
    bool tray_started = false;
    Json interface_version; // as stored in the interface file
    bool navigation_capture_checked = false;
    bool multi_capture_checked = false;
    bool clipboard_cleanup_checked = false;
    Json capture_metrics = Json::object();
    std::vector<std::string> themes; // theme labels in the interface file's order
    std::optional<std::string> error;
    std::optional<Json> geometry; // only while the settings window is visible
};

Json main_report(const MainReportState& state);
// Written by a start that found Vantrel already running.
Json secondary_instance_report(bool quit_existing, long long instance_pid);
// Written when start-up fails; `primary` only when this process had become the owner.
Json startup_error_report(const std::string& error, bool primary);

} // namespace vantrel
