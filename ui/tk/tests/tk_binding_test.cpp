// The Tk binding under Wine: words stay data, callbacks report their errors and the loop
// goes on, photos keep their pixels.
#include "common/program_dir.h"
#include "ui/tk/photo.h"
#include "ui/tk/tk_interp.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <thread>

namespace vantrel::tk {
namespace {

std::filesystem::path library_dir() {
    // Test programs sit in tests/, the program and its libraries in bin/.
    return program_dir().parent_path() / "bin" / "lib";
}

class TkBinding : public ::testing::Test {
protected:
    static void SetUpTestSuite() { interp_ = std::make_unique<TkInterp>(library_dir()); }
    static void TearDownTestSuite() { interp_.reset(); }
    static std::unique_ptr<TkInterp> interp_;
    TkInterp& tk() { return *interp_; }
};
std::unique_ptr<TkInterp> TkBinding::interp_;

TEST_F(TkBinding, TextThatLooksLikeScriptIsShownLiterally) {
    tk().set_var("x", TclObj("substituted"));
    int n = 0;
    for (const char* text : {"[exit 3]", "{", "$x", "}\"[set x boom]\"{", "\\"}) {
        const std::string path = ".literal" + std::to_string(n++);
        tk().call({"label", path, "-text", text});
        tk().call({"pack", path});
        tk().process_pending();
        EXPECT_EQ(tk().call({path, "cget", "-text"}).str(), text);
    }
    EXPECT_EQ(tk().get_var("x").str(), "substituted");
}

// Characters above U+FFFF are pairs of 16-bit characters inside this Tcl: text reaches Tcl
// and comes back through one conversion, and Tcl's own string commands work on it.
TEST_F(TkBinding, TextOfAnyCharacterRoundTripsAndTclWorksOnIt) {
    const std::string emoji = "\xF0\x9F\x98\x80"; // U+1F600
    EXPECT_EQ(tk().call({"string", "length", emoji}).as_int(), 2) << "Tcl's characters";
    const struct {
        const char* name;
        std::string text;
        std::string shown; // what comes back
        std::string lower; // string tolower
    } cases[] = {
        {"emoji alone", emoji, emoji, emoji},
        {"emoji after capitals",
         "\xC3\x84"
         "B " +
             emoji,
         "\xC3\x84"
         "B " +
             emoji,
         "\xC3\xA4"
         "b " +
             emoji},
        {"rare CJK at the end", "X\xF0\xA0\x80\x80", "X\xF0\xA0\x80\x80", "x\xF0\xA0\x80\x80"},
        {"highest character", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        // Tcl with 16-bit characters maps case only below U+10000.
        {"Deseret capital", "\xF0\x90\x90\x80", "\xF0\x90\x90\x80", "\xF0\x90\x90\x80"},
        {"NUL inside", std::string("a\0B", 3), std::string("a\0B", 3), std::string("a\0b", 3)},
        {"ill-formed bytes", "A\xF0\x9F\xFF", "A\xEF\xBF\xBD\xEF\xBF\xBD",
         "a\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"encoded surrogate", "\xED\xA0\xBD", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD",
         "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = ".text" + std::to_string(n++);
        tk().call({"label", path, "-text", c.text});
        tk().call({"pack", path});
        tk().process_pending();
        EXPECT_EQ(tk().call({path, "cget", "-text"}).str(), c.shown);
        EXPECT_EQ(tk().call({"string", "tolower", c.text}).str(), c.lower);
        EXPECT_EQ(tk().call({"string", "toupper", c.text}).str(),
                  tk().call({"string", "toupper", c.shown}).str());
        // Text that Tcl made itself reads back the same way.
        EXPECT_EQ(tk().call({"string", "range", c.text, "0", "end"}).str(), c.shown);
        tk().call({"destroy", path});
    }
    // A lone half that Tcl itself holds reads back as U+FFFD.
    EXPECT_EQ(tk().call({"string", "index", emoji, "0"}).str(), "\xEF\xBF\xBD");
    EXPECT_EQ(tk().call({"format", "%c", "55357"}).str(), "\xEF\xBF\xBD");
}

TEST_F(TkBinding, ThrowingCallbackIsReportedAndTheLoopGoesOn) {
    std::vector<std::string> reports;
    tk().set_error_reporter([&](const std::string& report) { reports.push_back(report); });
    Command failing = tk().command([](const Words&) { throw std::runtime_error("boom"); });
    std::vector<std::string> received;
    Command recording = tk().command([&](const Words& args) {
        for (const auto& a : args) {
            received.push_back(a.str());
        }
    });
    // `after` joins its words into a script, so only a bare command name goes through it;
    // data reaches a callback as words of its own.
    tk().call({"after", "0", failing});
    Timer later = tk().schedule(10, [&] { tk().call({recording, "[exit 4]", "$x"}); });
    Timer stop = tk().schedule(30, [&] { tk().quit(); });
    tk().run();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("boom"), std::string::npos);
    EXPECT_EQ(received, (std::vector<std::string>{"[exit 4]", "$x"}));

    Timer throwing = tk().schedule(0, [] { throw std::runtime_error("timer boom"); });
    Timer stop2 = tk().schedule(20, [&] { tk().quit(); });
    tk().run();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_NE(reports[1].find("timer boom"), std::string::npos);
    tk().set_error_reporter(nullptr);
}

TEST_F(TkBinding, AQuitAskedBeforeOrDuringARunEndsIt) {
    // A stuck run would be ended by the watchdog, which tells the test so.
    bool watchdog_fired = false;
    const auto watchdog = [&] {
        return tk().schedule(3000, [&] {
            watchdog_fired = true;
            tk().quit();
        });
    };
    {
        SCOPED_TRACE("asked before the run");
        Timer guard = watchdog();
        tk().quit();
        tk().run();
        EXPECT_FALSE(watchdog_fired);
    }
    {
        SCOPED_TRACE("asked inside the run, then a nested run");
        watchdog_fired = false;
        Timer guard = watchdog();
        bool nested_returned = false;
        Timer inner = tk().schedule(10, [&] {
            tk().quit();
            tk().run(); // returns at once: the quit stands for every level
            nested_returned = true;
        });
        tk().run();
        EXPECT_TRUE(nested_returned);
        EXPECT_FALSE(watchdog_fired);
    }
    {
        SCOPED_TRACE("the quit was used up: the next run waits for its own");
        watchdog_fired = false;
        bool ran = false;
        Timer later = tk().schedule(20, [&] {
            ran = true;
            tk().quit();
        });
        tk().run();
        EXPECT_TRUE(ran);
    }
}

// Once a modal loop has run (a message box, a window drag), Tcl's Windows notifier keeps a
// repeating timer for such loops whenever idle work is queued, and Tcl_DoOneEvent returns
// for each WM_TIMER it dispatched. An event source counts the loop's passes.
TEST_F(TkBinding, TheModalLoopsTimerNeitherWakesTheRunNorKeepsADrainGoing) {
    struct Passes {
        int count = 0;
        bool slow = false; // each pass slower than the timer's period, as on a loaded machine
        static void setup(ClientData, int) {}
        static void check(ClientData data, int) {
            auto* self = static_cast<Passes*>(data);
            // Past 100 passes it stops sleeping, so that a failing drain still ends.
            if (++self->count < 100 && self->slow) {
                std::this_thread::sleep_for(std::chrono::milliseconds(15));
            }
        }
    } passes;
    // What tk_messageBox does around its modal loop: the notifier makes its window then.
    Tcl_SetServiceMode(Tcl_SetServiceMode(TCL_SERVICE_ALL));
    Tcl_CreateEventSource(&Passes::setup, &Passes::check, &passes);
    {
        SCOPED_TRACE("a run idle for a second after idle work");
        tk().call({"after", "idle", "set", "idle_ran", "1"}); // arms the notifier's timer
        Timer stop = tk().schedule(1000, [&] { tk().quit(); });
        tk().run();
        EXPECT_LE(passes.count, 5) << "woken by the timer's ticks";
    }
    {
        SCOPED_TRACE("a drain whose every pass is slow");
        passes = {0, true};
        tk().call({"set", "idle_ran", "0"});
        tk().call({"after", "idle", "set", "idle_ran", "1"});
        tk().process_pending();
        EXPECT_EQ(tk().get_var("idle_ran").as_int(), 1);
        EXPECT_LE(passes.count, 5) << "the timer's ticks kept the loop going";
    }
    Tcl_DeleteEventSource(&Passes::setup, &Passes::check, &passes);
}

TEST_F(TkBinding, TclErrorsBecomeExceptionsAndCommandsGoWithTheirHandles) {
    EXPECT_THROW(tk().call({"no_such_command"}), TclError);
    std::string name;
    {
        Command c = tk().command([](const Words&) {});
        name = c.name();
        EXPECT_EQ(tk().call({"info", "commands", name}).str(), name);
    }
    EXPECT_EQ(tk().call({"info", "commands", name}).str(), "");
    Timer t = tk().schedule(10000, [] {});
    EXPECT_TRUE(t.pending());
    t.cancel();
    EXPECT_FALSE(t.pending());
}

TEST(TkHandles, OutliveTheirInterpreterHarmlessly) {
    Command command;
    Timer timer;
    std::optional<Photo> photo;
    {
        TkInterp second(library_dir());
        command = second.command([](const Words&) {});
        timer = second.schedule(10000, [] {});
        const std::uint8_t pixel[3] = {1, 2, 3};
        photo.emplace(second, PixelView{pixel, 1, 1, 3, 3});
    }
    EXPECT_FALSE(timer.pending());
    timer.cancel();
    command.reset();
    photo.reset();
}

TEST_F(TkBinding, PhotoReadsBackTheSamePixels) {
    for (int channels : {3, 4}) {
        const int width = 7, height = 5;
        std::vector<std::uint8_t> pixels(static_cast<size_t>(width) * height * channels);
        for (size_t i = 0; i < pixels.size(); ++i) {
            pixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
        }
        if (channels == 4) {
            for (size_t i = 3; i < pixels.size(); i += 4) {
                pixels[i] = 255; // Tk keeps straight alpha only for opaque pixels exactly
            }
        }
        Photo photo(tk(), PixelView{pixels.data(), width, height, channels, width * channels});
        const PhotoPixels back = photo.read();
        ASSERT_EQ(back.width, width);
        ASSERT_EQ(back.height, height);
        for (int i = 0; i < width * height; ++i) {
            for (int c = 0; c < 3; ++c) {
                EXPECT_EQ(back.rgba[i * 4 + c], pixels[i * channels + c]) << channels << " " << i;
            }
            EXPECT_EQ(back.rgba[i * 4 + 3], 255);
        }
    }
}

} // namespace
} // namespace vantrel::tk
