#include "selfcheck/report.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

std::vector<std::string> keys(const Json& object) {
    std::vector<std::string> out;
    for (const auto& [key, value] : object.items()) {
        out.push_back(key);
    }
    return out;
}

TEST(SelfCheckReport, MainReportKeysStandInOrderAndOptionalOnesAppearOnlyWhenDue) {
    MainReportState state;
    state.version = "0.3.1";
    state.theme = "dark";
    state.themes = {"Light", "Dark"};
    const std::vector<std::string> base = {"version",
                                           "primary",
                                           "instancePid",
                                           "configPath",
                                           "preferencesPath",
                                           "installed",
                                           "binding",
                                           "theme",
                                           "activationCount",
                                           "settingsVisible",
                                           "listenerCount",
                                           "trayStarted",
                                           "interfaceVersion",
                                           "navigationCaptureChecked",
                                           "multiCaptureChecked",
                                           "clipboardCleanupChecked",
                                           "captureMetrics",
                                           "themes"};
    EXPECT_EQ(keys(main_report(state)), base);
    EXPECT_TRUE(main_report(state)["binding"].is_null());

    // A geometry without a visible window is not reported.
    state.geometry = Json::object({{"workArea", {0, 0, 1920, 1040}}});
    EXPECT_EQ(keys(main_report(state)), base);

    state.settings_visible = true;
    state.error = "Tray startup failed: no shell";
    auto with_all = base;
    with_all.push_back("error");
    with_all.push_back("geometry");
    const Json report = main_report(state);
    EXPECT_EQ(keys(report), with_all);
    EXPECT_EQ(report["error"], "Tray startup failed: no shell");
}

TEST(SelfCheckReport, SecondaryAndStartupErrorReports) {
    EXPECT_EQ(secondary_instance_report(false, 42).dump(),
              R"({"primary":false,"existingActivated":true,"quitRequested":false,)"
              R"("instancePid":42,"listenerCount":0,"trayStarted":false})");
    EXPECT_EQ(secondary_instance_report(true, 7)["existingActivated"], false);
    EXPECT_EQ(secondary_instance_report(true, 7)["quitRequested"], true);
    EXPECT_EQ(
        startup_error_report("Vantrel is still closing; close it before continuing", false).dump(),
        R"({"error":"Vantrel is still closing; close it before continuing","primary":false})");
}

TEST(SelfCheckReport, TextsThatAreNotUtf8CanStillBeWritten) {
    // The JSON reader quotes what it last read, so a binary interface file puts raw bytes
    // into the error text; the JSON writer throws on them.
    const std::string error = "[json.exception.parse_error.101] parse error at line 1, column 1: "
                              "syntax error while parsing value - invalid literal; last read: "
                              "'\x89PNG\xFF'";
    const std::string replaced = "last read: '\xEF\xBF\xBDPNG\xEF\xBF\xBD'";
    const Json startup = startup_error_report(error, false);
    EXPECT_NO_THROW((void)startup.dump());
    EXPECT_TRUE(startup["error"].get<std::string>().ends_with(replaced));

    MainReportState state;
    state.error = error;
    state.config_path = "C:\\Users\\J\xFCrgen\\button.json";
    state.themes = {"Light \xC0"};
    const Json main = main_report(state);
    EXPECT_NO_THROW((void)main.dump());
    EXPECT_EQ(main["configPath"], "C:\\Users\\J\xEF\xBF\xBDrgen\\button.json");
    EXPECT_TRUE(main["error"].get<std::string>().ends_with(replaced));
}

} // namespace
} // namespace vantrel
