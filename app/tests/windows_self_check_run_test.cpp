// The real vantrel.exe's self-check run, each case in a Wine session of its own: a copy of
// the program runs the whole scripted sequence and its report, its pictures and its
// preference files are read afterwards. The pictures stay in the build folder
// (tests/self-check/<case>) for a person to look at.
#include "capture/windows_dpi.h"
#include "common/path_text.h"
#include "common/program_dir.h"
#include "runtime/json_file.h"
#include "tests/support/child_process.h"
#include "tests/support/image_decode.h"
#include "tests/support/temp_folder.h"
#include "tests/support/windows_scoped_variable.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;
using testing::ChildProcess;

constexpr int LONG_HOLD_SECONDS = 60; // a safety net: a finished run is asked to quit

fs::path built_program_dir() {
    return program_dir().parent_path() / "bin";
}

std::string file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One self-check run of a fresh copy of the program.
class SelfCheckRun : public ::testing::Test {
protected:
    void SetUp() override {
        app_ = folder_.path() / "app";
        fs::copy(built_program_dir(), app_, fs::copy_options::recursive);
        // Whatever an earlier test left beside the built program is not part of this copy.
        for (const char* stale : {"preferences.json", "button.json", "installed.json"}) {
            fs::remove(app_ / stale);
        }
        report_ = folder_.path() / "report.json";
        const char* session = std::getenv("VANTREL_SELF_CHECK_SESSION");
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        pictures_ = program_dir() / "self-check" / (name + (session ? session : ""));
        fs::remove_all(pictures_);
    }

    // An installed copy keeps its preferences in APPDATA\Vantrel, here a folder of the test's.
    fs::path make_installed() {
        std::ofstream(app_ / "installed.json") << "{}";
        appdata_.emplace(L"APPDATA", folder_.path() / "appdata");
        return folder_.path() / "appdata" / "Vantrel";
    }

    // Preferences as the program itself writes them, with a theme and a cleanup choice that
    // are neither the defaults nor what the run leaves behind by chance.
    void seed_preferences(const fs::path& dir) {
        fs::create_directories(dir);
        preferences_ = dir / "preferences.json";
        atomic_json(preferences_, Json{{"theme", "light-gray"}, {"clipboardCleanup", true}});
        preferences_bytes_ = file_bytes(preferences_);
    }

    ChildProcess start(bool pictures, int hold_seconds) {
        std::vector<std::string> args = {"--smoke-test", "--smoke-report", path_text(report_),
                                         "--smoke-hold-seconds", std::to_string(hold_seconds)};
        if (pictures) {
            args.insert(args.end(), {"--smoke-screenshot-dir", path_text(pictures_)});
        }
        started_ = Clock::now();
        return ChildProcess(app_ / "vantrel.exe", args);
    }

    std::optional<Json> report() const { return read_json(report_); }

    // Runs the whole sequence; once the report shows it has ended, the run is asked to quit
    // as an installer would, so the test does not sit out the hold. Answers the last report.
    Json full_run() {
        ChildProcess run = start(true, LONG_HOLD_SECONDS);
        const auto finished = [](const Json& r) {
            return r.contains("error") || (r.value("navigationCaptureChecked", false) &&
                                           r.value("multiCaptureChecked", false) &&
                                           r.value("clipboardCleanupChecked", false));
        };
        std::optional<double> sequence_ms;
        while (run.running()) {
            if (const auto r = report(); r && finished(*r)) {
                sequence_ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - started_).count();
                testing::run_program(app_ / "vantrel.exe", {"--quit-existing"});
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        EXPECT_EQ(run.wait((LONG_HOLD_SECONDS + 20) * 1000), 0) << run.standard_output();
        if (sequence_ms) {
            std::printf("self-check sequence ended %.0f ms after the start\n", *sequence_ms);
        }
        const auto last = report();
        EXPECT_TRUE(last) << "no report";
        if (last) { // the run's own figures, for the log
            std::printf("captureMetrics %s\n",
                        last->value("captureMetrics", Json()).dump().c_str());
        }
        return last.value_or(Json::object());
    }

    void expect_preferences_unchanged() const {
        EXPECT_EQ(file_bytes(preferences_), preferences_bytes_) << preferences_;
    }

    testing::TempFolder folder_;
    fs::path app_;
    fs::path report_;
    fs::path pictures_;
    fs::path preferences_;
    std::string preferences_bytes_;
    std::optional<testing::ScopedVariable> appdata_;
    Clock::time_point started_;
};

// Everything a successful run leaves: the three flags, every metric with its JSON type, the
// window's rectangles inside the virtual screen, and every picture as a PNG of its size.
void expect_complete_run(const Json& r, const fs::path& pictures, const fs::path& app) {
    EXPECT_FALSE(r.contains("error")) << r.value("error", "");
    for (const char* flag :
         {"navigationCaptureChecked", "multiCaptureChecked", "clipboardCleanupChecked"}) {
        EXPECT_EQ(r.value(flag, false), true) << flag;
    }

    const Json metrics = r.value("captureMetrics", Json::object());
    for (const char* duration : {"grabAndDimMs", "presentMs", "lastDragDispatchMs", "cropAndCopyMs",
                                 "dragPaintMedianMs", "dragPaintP95Ms"}) {
        EXPECT_TRUE(metrics.contains(duration) && metrics[duration].is_number_float())
            << duration << ": " << metrics.dump();
    }
    EXPECT_TRUE(metrics.contains("screenPixels") && metrics["screenPixels"].is_number_integer())
        << metrics.dump();
    const Json captures = metrics.value("syntheticMultiCaptureMs", Json());
    EXPECT_TRUE(captures.is_array() && captures.size() == 4) << metrics.dump();
    for (const Json& ms : captures) {
        EXPECT_TRUE(ms.is_number_float()) << captures.dump();
    }

    enable_dpi_awareness(); // the program's pixels are physical ones
    const ScreenBounds screen = virtual_screen();
    EXPECT_EQ(metrics.value("screenPixels", 0LL),
              static_cast<long long>(screen.width) * screen.height);
    ASSERT_EQ(r.value("settingsVisible", false), true);
    const Json geometry = r.value("geometry", Json::object());
    for (const char* key :
         {"workArea", "outerBounds", "clientBounds", "footerBounds", "bodyBounds"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(geometry.contains(key)) << geometry.dump();
        const auto rect = geometry[key].get<std::vector<int>>();
        ASSERT_EQ(rect.size(), 4u);
        EXPECT_LE(screen.x, rect[0]);
        EXPECT_LE(screen.y, rect[1]);
        EXPECT_LT(rect[0], rect[2]);
        EXPECT_LT(rect[1], rect[3]);
        EXPECT_LE(rect[2], screen.x + screen.width);
        EXPECT_LE(rect[3], screen.y + screen.height);
    }

    const auto client = geometry["clientBounds"].get<std::vector<int>>();
    const Size window{client[2] - client[0], client[3] - client[1]};
    std::vector<std::string> names = {"settings", "guide", "licence", "home", "clipboard-settings"};
    const auto interface = read_json(app / "desktop-interface.json");
    ASSERT_TRUE(interface);
    for (const auto& [id, theme] : (*interface)["themes"].items()) {
        names.push_back(id);
        names.push_back("multi-" + id);
    }
    const auto picture_size = [&](const std::string& name) {
        const std::string bytes = file_bytes(pictures / (name + ".png"));
        if (bytes.size() < 8 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
            ADD_FAILURE() << name << ".png is missing or not a PNG";
            return Size{};
        }
        return testing::decode_image(
                   std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()))
            .size();
    };
    for (const std::string& name : names) {
        EXPECT_EQ(picture_size(name), window) << name;
    }
    EXPECT_EQ(picture_size("selection"), (Size{screen.width, screen.height}));
}

TEST_F(SelfCheckRun, PortableCopyPassesEveryStageAndKeepsItsPreferences) {
    seed_preferences(app_);
    const Json r = full_run();
    expect_complete_run(r, pictures_, app_);
    EXPECT_EQ(r.value("installed", true), false);
    expect_preferences_unchanged();
}

TEST_F(SelfCheckRun, InstalledCopyPassesEveryStageAndKeepsItsPreferences) {
    const fs::path settings = make_installed();
    seed_preferences(settings);
    const Json r = full_run();
    expect_complete_run(r, pictures_, app_);
    EXPECT_EQ(r.value("installed", false), true);
    EXPECT_EQ(fs::u8path(r.value("preferencesPath", "")), settings / "preferences.json");
    expect_preferences_unchanged();
    EXPECT_FALSE(fs::exists(app_ / "preferences.json")); // nothing beside the installed program
}

TEST_F(SelfCheckRun, FailedExpectationEndsTheRunThroughTheReport) {
    // The test-only fault: stage D expects a wrong colour at the selection's edge.
    ASSERT_STREQ(std::getenv("VANTREL_SELF_CHECK_FAULT"), "selection-edge");
    seed_preferences(app_);
    ChildProcess run = start(true, LONG_HOLD_SECONDS);
    EXPECT_EQ(run.wait(LONG_HOLD_SECONDS * 1000 / 2), 0) << "the failure did not end the run";
    const auto r = report();
    ASSERT_TRUE(r);
    const std::string error = r->value("error", "");
    EXPECT_EQ(error.rfind("Navigation/capture check: ", 0), 0u) << error;
    EXPECT_TRUE(error.ends_with("\nSelection edge is not family yellow")) << error;
    // The read-back that sets the first flag comes after the failing stage.
    for (const char* flag :
         {"navigationCaptureChecked", "multiCaptureChecked", "clipboardCleanupChecked"}) {
        EXPECT_EQ(r->value(flag, true), false) << flag;
    }
    EXPECT_FALSE(fs::exists(pictures_ / "selection.png"));
    EXPECT_TRUE(fs::exists(pictures_ / "home.png")); // the page walk before it went through
    expect_preferences_unchanged();                  // the theme loop had put the theme back
}

TEST_F(SelfCheckRun, WithoutPictureFolderOnlyTheHoldEndsTheRun) {
    constexpr int HOLD_SECONDS = 4;
    seed_preferences(app_);
    ChildProcess run = start(false, HOLD_SECONDS);
    EXPECT_EQ(run.wait(30000), 0);
    const double seconds = std::chrono::duration<double>(Clock::now() - started_).count();
    EXPECT_GE(seconds, HOLD_SECONDS);
    const auto r = report();
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->contains("error")) << r->dump();
    for (const char* flag :
         {"navigationCaptureChecked", "multiCaptureChecked", "clipboardCleanupChecked"}) {
        EXPECT_EQ(r->value(flag, true), false) << flag;
    }
    EXPECT_FALSE(r->value("captureMetrics", Json::object()).contains("dragPaintMedianMs"));
    for (auto it = fs::recursive_directory_iterator(folder_.path());
         it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == app_ / "lib") {
            it.disable_recursion_pending(); // Tk's own demo images
            continue;
        }
        EXPECT_NE(it->path().extension(), ".png") << it->path();
    }
    expect_preferences_unchanged();
}

TEST_F(SelfCheckRun, HoldEndingInsideTheThemeLoopLeavesTheUsersTheme) {
    // The theme pictures start after 1 s and take a few seconds: the hold ends among them.
    seed_preferences(app_);
    ChildProcess run = start(true, 3);
    EXPECT_EQ(run.wait(30000), 0);
    const auto r = report();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value("theme", ""), "light-gray");
    expect_preferences_unchanged();
}

} // namespace
} // namespace vantrel
