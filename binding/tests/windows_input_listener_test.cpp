// The real hooks under injected input: what the listeners report, what the controller's
// decisions make of it, and that the input still reaches the focused window.
#include "app/listener_decisions.h"
#include "app/tests/event_printer.h"
#include "binding/input_listener.h"
#include "binding/tests/windows_injected_input.h"
#include "common/foreground.h"
#include "tests/support/thread_names.h"
#include "tests/support/wait_until.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>
#include <windows.h>
#include <wtsapi32.h>

namespace vantrel {
namespace {

using testing::FocusedWindow;
using testing::key_input;
using testing::mouse_input;

struct Button {
    std::string name;
    bool pressed;
    friend bool operator==(const Button&, const Button&) = default;
};

// A key press as recorded; 0 stands for "no code".
struct Key {
    std::string name;
    std::string character;
    unsigned vk;
    friend bool operator==(const Key&, const Key&) = default;
};

void PrintTo(const Key& key, std::ostream* out) {
    *out << "{\"" << key.name << "\", \"" << key.character << "\", 0x" << std::hex << key.vk << "}";
}

// The controller's side, as the listeners see it: three flags and the published binding,
// read once per callback; what the callbacks see and post is recorded.
class Controller {
public:
    std::atomic<bool> listening{false}, busy{false}, shutting_down{false};
    std::atomic<std::shared_ptr<const Binding>> cfg;

    void on_press(const KeyPress& key) {
        const std::shared_ptr<const Binding> binding = cfg.load();
        std::optional<Event> post = decide_press(flags(), binding.get(), key);
        std::lock_guard lock(mutex_);
        keys_.push_back({key.name, key.character, key.vk.value_or(0)});
        if (post) {
            posts_.push_back(std::move(*post));
        }
    }

    void on_click(const ButtonEvent& button) {
        const std::shared_ptr<const Binding> binding = cfg.load();
        std::optional<Event> post = decide_click(flags(), binding.get(), button);
        std::lock_guard lock(mutex_);
        buttons_.push_back({std::string(button.name), button.pressed});
        if (post) {
            posts_.push_back(std::move(*post));
        }
    }

    void bind(Binding binding) { cfg.store(std::make_shared<const Binding>(std::move(binding))); }

    // Inside the hook, as the controller's claim: the overlay's keys while it shows.
    std::atomic<std::uint64_t> overlay{0};
    bool claim(std::uint16_t vk, bool alt) {
        std::optional<OverlayKeyEvent> post = decide_overlay_key(overlay, vk, alt);
        if (post) {
            std::lock_guard lock(mutex_);
            posts_.push_back(*post);
        }
        return post.has_value();
    }

    std::vector<Key> keys() const {
        std::lock_guard lock(mutex_);
        return keys_;
    }
    std::vector<Button> buttons() const {
        std::lock_guard lock(mutex_);
        return buttons_;
    }
    std::vector<Event> posts() const {
        std::lock_guard lock(mutex_);
        return posts_;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        keys_.clear();
        buttons_.clear();
        posts_.clear();
    }

private:
    ListenerFlags flags() const { return {listening.load(), busy.load(), shutting_down.load()}; }

    mutable std::mutex mutex_;
    std::vector<Key> keys_;
    std::vector<Button> buttons_;
    std::vector<Event> posts_;
};

// Runs the test thread's messages (the focused window's) until `done`.
template <class Done> bool pump_until(Done done) {
    return testing::wait_until(
        done, testing::PATIENCE,
        [] {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            testing::run_messages();
        },
        std::chrono::milliseconds(0));
}

void send(std::vector<INPUT> inputs) {
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)),
              inputs.size());
}

// A press and release of one key, with `held` keys down around it.
std::vector<INPUT> stroke(WORD vk, bool extended = false, std::vector<WORD> held = {}) {
    std::vector<INPUT> inputs;
    for (WORD key : held) {
        inputs.push_back(key_input(key, false, false));
    }
    inputs.push_back(key_input(vk, extended, false));
    inputs.push_back(key_input(vk, extended, true));
    for (auto key = held.rbegin(); key != held.rend(); ++key) {
        inputs.push_back(key_input(*key, false, true));
    }
    return inputs;
}

void tap(WORD vk, bool extended = false, std::vector<WORD> held = {}) {
    send(stroke(vk, extended, std::move(held)));
}

bool lock_on(WORD vk) {
    return (GetKeyState(vk) & 1) != 0;
}
bool caps_lock_on() {
    return lock_on(VK_CAPITAL);
}

// Unassigned: no layout gives it a meaning, and no binding or overlay takes it.
constexpr WORD MARKER_KEY = 0xE8;

class InputListenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pump_until([&] { return GetForegroundWindow() == window.handle(); }));
        keyboard.start();
        mouse.start();
    }

    // The thread's key state (GetKeyState) follows its input messages as they are run, so input
    // sent earlier may not be in it yet. Input arrives in order: once a key sent now has reached
    // the window, and the listener (which reports a key after the window has it), everything
    // sent before it is in.
    void catch_up() {
        const auto seen = [](const auto& list, auto key_of) {
            return std::count_if(list.begin(), list.end(),
                                 [&](const auto& item) { return key_of(item) == MARKER_KEY; });
        };
        const auto window_saw = [&] {
            return seen(window.key_downs, [](WPARAM vk) { return vk; });
        };
        const auto listener_saw = [&] {
            return seen(controller.keys(), [](const Key& key) { return key.vk; });
        };
        const auto by_window = window_saw();
        const auto by_listener = listener_saw();
        tap(MARKER_KEY);
        ASSERT_TRUE(pump_until([&] {
            return window_saw() > by_window &&
                   (!keyboard.running() || listener_saw() > by_listener);
        }));
    }

    // Turns Caps Lock or Num Lock on or off.
    void set_lock(WORD vk, bool on) {
        catch_up();
        if (lock_on(vk) != on) {
            tap(vk);
            ASSERT_TRUE(pump_until([&] { return lock_on(vk) == on; }));
        }
    }

    void TearDown() override {
        // Leave the locks off, as the session had them, also when a test failed half-way.
        set_lock(VK_CAPITAL, false);
        set_lock(VK_NUMLOCK, false);
    }

    // Waits until the keyboard listener has seen `count` presses since the last clear.
    void wait_keys(std::size_t count) {
        ASSERT_TRUE(pump_until([&] { return controller.keys().size() >= count; }))
            << "saw " << controller.keys().size() << " of " << count << " key presses";
    }
    void wait_buttons(std::size_t count) {
        ASSERT_TRUE(pump_until([&] { return controller.buttons().size() >= count; }))
            << "saw " << controller.buttons().size() << " of " << count << " button events";
    }

    FocusedWindow window;
    Controller controller;
    KeyboardListener keyboard{
        [this](const KeyPress& key) { controller.on_press(key); },
        [this](std::uint16_t vk, bool alt) { return controller.claim(vk, alt); }};
    MouseListener mouse{[this](const ButtonEvent& button) { controller.on_click(button); }};
};

TEST_F(InputListenerTest, KeyPressesCarryNameCharacterAndCode) {
    const struct {
        WORD vk;
        bool extended;
        Key expected;
    } cases[] = {
        {VK_SNAPSHOT, true, {"print_screen", "", 0x2C}},
        {VK_RCONTROL, true, {"ctrl_r", "", 0xA3}},
        // Injected side-neutral Ctrl: the extended flag tells the side.
        {VK_CONTROL, true, {"ctrl_r", "", 0xA3}},
        {VK_CONTROL, false, {"ctrl_l", "", 0xA2}},
        {VK_LSHIFT, false, {"shift_l", "", 0xA0}},
        {VK_ESCAPE, false, {"esc", "", 0x1B}},
        {VK_F8, false, {"f8", "", 0x77}},
        {'Q', false, {"", "q", 0x51}},
        {VK_OEM_2, false, {"", "/", VK_OEM_2}},
        {VK_NUMPAD5, false, {"", "5", VK_NUMPAD5}},
        // Neither a name nor a character.
        {VK_BROWSER_BACK, true, {"", "", 0xA6}},
    };
    catch_up();
    const bool turned_on = !lock_on(VK_NUMLOCK);
    set_lock(VK_NUMLOCK, true);
    if (turned_on) {
        // The listener reports the lock key itself a moment after the system's state shows
        // it: let that report in before the count starts.
        ASSERT_TRUE(pump_until([&] {
            const std::vector<Key> keys = controller.keys();
            return std::any_of(keys.begin(), keys.end(),
                               [](const Key& key) { return key.vk == VK_NUMLOCK; });
        }));
    }
    controller.clear();
    std::vector<Key> expected;
    for (const auto& c : cases) {
        tap(c.vk, c.extended);
        expected.push_back(c.expected);
    }
    // AltGr as Windows sends it: a left Ctrl with a scan code of its own, then right Alt.
    INPUT altgr_ctrl = key_input(VK_LCONTROL, false, false);
    altgr_ctrl.ki.wScan = 0x21D;
    INPUT altgr_ctrl_up = altgr_ctrl;
    altgr_ctrl_up.ki.dwFlags |= KEYEVENTF_KEYUP;
    send({altgr_ctrl, key_input(VK_RMENU, true, false), altgr_ctrl_up,
          key_input(VK_RMENU, true, true)});
    expected.push_back({"alt_gr", "", 0xA5});
    tap(VK_RMENU, true);
    expected.push_back({"alt_r", "", 0xA5});
    wait_keys(expected.size());
    // Releases are not reported: one press per key.
    EXPECT_EQ(controller.keys(), expected);
}

TEST_F(InputListenerTest, CharactersFollowShiftCapsLockAndCtrl) {
    // One batch: each press must be typed with the state of its own moment, though all of
    // them are in before the first is reported.
    std::vector<INPUT> inputs;
    for (auto part : {stroke('A', false, {VK_LSHIFT}), stroke(VK_CAPITAL), stroke('A'),
                      stroke('A', false, {VK_LCONTROL}), stroke(VK_CAPITAL), stroke('A')}) {
        inputs.insert(inputs.end(), part.begin(), part.end());
    }
    send(inputs);
    const std::vector<Key> expected{
        {"shift_l", "", 0xA0},
        {"", "A", 0x41},
        {"caps_lock", "", 0x14},
        {"", "A", 0x41},
        {"ctrl_l", "", 0xA2},
        // Ctrl+A types a control character: no character.
        {"", "", 0x41},
        {"caps_lock", "", 0x14},
        {"", "a", 0x41},
    };
    wait_keys(expected.size());
    EXPECT_EQ(controller.keys(), expected);
}

// Text sent as Unicode (VK_PACKET): a character above U+FFFF comes as two halves, which make
// one press of that character; a half without its partner is no press at all.
TEST_F(InputListenerTest, UnicodeTextJoinsItsHalvesAndALoneHalfBindsNothing) {
    const auto unit = [](wchar_t value, bool up) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wScan = value;
        input.ki.dwFlags = KEYEVENTF_UNICODE | (up ? KEYEVENTF_KEYUP : 0);
        return input;
    };
    const auto units = [&](std::initializer_list<wchar_t> values) {
        std::vector<INPUT> inputs;
        for (wchar_t value : values) {
            inputs.push_back(unit(value, false));
            inputs.push_back(unit(value, true));
        }
        return inputs;
    };
    const std::string emoji = "\xF0\x9F\x98\x80"; // U+1F600: D83D DE00
    controller.listening = true;
    send(units({0xD83D, 0xDE00}));
    send(units({0x00E9}));
    send(units({0xD83D}));
    tap('Q');
    send(units({0xDE00}));
    send(units({0xDE00, 0xD83D}));
    send(units({0xD83D, 0xDE00}));
    tap(VK_F8);
    const std::vector<Key> expected{
        {"", emoji, VK_PACKET}, {"", "\xC3\xA9", VK_PACKET},
        {"", "q", 0x51},        {"", emoji, VK_PACKET},
        {"f8", "", 0x77},
    };
    wait_keys(expected.size());
    controller.listening = false;
    EXPECT_EQ(controller.keys(), expected);
    ASSERT_FALSE(controller.posts().empty());
    EXPECT_EQ(controller.posts().front(),
              Event(BoundEvent{Binding::character(emoji),
                               "Note: this fires every time you type '" + emoji + "'."}));
}

TEST_F(InputListenerTest, AShiftReleasedWhileTheHookWasAwayIsNotHeldAnyMore) {
    // Seen going down, then released while no hook listened: as after a switch to another
    // desktop. (Wine lets go of a modifier that X does not hold, so a key held before the
    // start cannot be shown here.)
    send({key_input(VK_LSHIFT, false, false)});
    wait_keys(1);
    keyboard.stop();
    send({key_input(VK_LSHIFT, false, true)});
    ASSERT_TRUE(pump_until([] { return (GetAsyncKeyState(VK_LSHIFT) & 0x8000) == 0; }));
    keyboard.start();
    tap('A');
    wait_keys(2);
    EXPECT_EQ(controller.keys(), (std::vector<Key>{{"shift_l", "", 0xA0}, {"", "a", 0x41}}));
}

TEST_F(InputListenerTest, RebindingTurnsTheNextPressIntoABinding) {
    controller.bind(Binding::key("print_screen"));
    controller.listening = true;
    tap(VK_ESCAPE);
    tap(VK_CAPITAL);
    ASSERT_TRUE(pump_until(caps_lock_on));
    tap('A');
    tap(VK_BROWSER_BACK, true);
    tap(VK_SNAPSHOT, true);
    wait_keys(5);
    controller.listening = false;
    set_lock(VK_CAPITAL, false);
    const std::vector<Event> expected{
        BoundEvent{Binding::key("esc"), "Note: Esc also cancels a capture in progress."},
        BoundEvent{Binding::key("caps_lock"), "Note: this fires while you type as well."},
        BoundEvent{Binding::character("a"), "Note: this fires every time you type 'A'."},
        BoundEvent{Binding::virtual_key(0xA6), std::nullopt},
        // The binding in force does not shoot while listening.
        BoundEvent{Binding::key("print_screen"), std::nullopt},
    };
    EXPECT_EQ(controller.posts(), expected);
}

TEST_F(InputListenerTest, BoundKeyShootsAndStillReachesTheFocusedWindow) {
    controller.bind(Binding::character("q"));
    tap('Q');
    tap('W');
    tap('Q', false, {VK_LSHIFT});
    wait_keys(4);
    EXPECT_EQ(controller.posts(), (std::vector<Event>{ShootEvent{}, ShootEvent{}}));
    ASSERT_TRUE(pump_until([&] { return window.key_downs.size() >= 4; }));
    EXPECT_EQ(window.key_downs, (std::vector<WPARAM>{'Q', 'W', VK_SHIFT, 'Q'}));

    // Busy (a capture under way): the same key posts nothing.
    controller.clear();
    controller.busy = true;
    tap('Q');
    wait_keys(1);
    EXPECT_TRUE(controller.posts().empty());
}

TEST_F(InputListenerTest, WhileTheOverlayShowsEscapeAndAltF4AreKeptFromEveryProgram) {
    // The focused window stands for the program under an overlay that was refused the
    // keyboard: it must not see the keys the overlay takes, Alt+F4 above all.
    controller.overlay = 5;
    tap(VK_ESCAPE);
    tap(VK_F4, false, {VK_LMENU});
    // Alt's release comes back a moment later, behind a key that means nothing.
    ASSERT_TRUE(pump_until([&] { return window.key_downs.size() >= 2; }));
    // The listener sends that release as input of its own, which passes the hooks one event
    // at a time: a key sent before the system has taken it would still come with Alt held
    // (and Alt+F4 would close the window).
    ASSERT_TRUE(pump_until([] { return (GetAsyncKeyState(VK_MENU) & 0x8000) == 0; }));
    tap(VK_F4); // without Alt: an ordinary key
    INPUT own_alt[] = {key_input(VK_MENU, false, false), key_input(VK_MENU, false, true)};
    for (INPUT& input : own_alt) {
        input.ki.dwExtraInfo = OWN_INPUT_TAG; // the program's own, as foreground.h injects it
    }
    send({own_alt[0], own_alt[1]});
    tap('A');
    ASSERT_TRUE(pump_until([&] {
        return !window.key_downs.empty() && window.key_downs.back() == 'A';
    })) << ::testing::PrintToString(window.key_downs);
    // Alt+F4's Alt goes up after a key that means nothing, so the window sees no lone Alt tap
    // (which would open its menu).
    EXPECT_EQ(window.key_downs, (std::vector<WPARAM>{VK_MENU, 0xE8, VK_F4, VK_MENU, 'A'}));
    EXPECT_EQ(controller.posts(), (std::vector<Event>{OverlayKeyEvent{5, OverlayKey::cancel},
                                                      OverlayKeyEvent{5, OverlayKey::close}}));
    wait_keys(3); // the listener reports a key after the window has it
    std::vector<unsigned> reported;
    for (const Key& key : controller.keys()) {
        reported.push_back(key.vk);
    }
    EXPECT_EQ(reported, (std::vector<unsigned>{VK_LMENU, VK_F4, 'A'})); // neither kept key

    // No overlay: Escape is everyone's again.
    controller.overlay = 0;
    window.key_downs.clear();
    tap(VK_ESCAPE);
    ASSERT_TRUE(pump_until([&] { return !window.key_downs.empty(); }));
    EXPECT_EQ(window.key_downs, (std::vector<WPARAM>{VK_ESCAPE}));
}

TEST_F(InputListenerTest, MouseButtonsBindOrAreRefusedAndReleasesPostNothing) {
    controller.listening = true;
    send({mouse_input(MOUSEEVENTF_MIDDLEDOWN), mouse_input(MOUSEEVENTF_MIDDLEUP),
          mouse_input(MOUSEEVENTF_XDOWN, XBUTTON1), mouse_input(MOUSEEVENTF_XUP, XBUTTON1),
          mouse_input(MOUSEEVENTF_XDOWN, XBUTTON2), mouse_input(MOUSEEVENTF_XUP, XBUTTON2),
          mouse_input(MOUSEEVENTF_LEFTDOWN), mouse_input(MOUSEEVENTF_LEFTUP),
          mouse_input(MOUSEEVENTF_RIGHTDOWN), mouse_input(MOUSEEVENTF_RIGHTUP),
          mouse_input(MOUSEEVENTF_WHEEL, WHEEL_DELTA), mouse_input(MOUSEEVENTF_MOVE)});
    const std::vector<Button> seen{
        {"middle", true}, {"middle", false}, {"x1", true},    {"x1", false},   {"x2", true},
        {"x2", false},    {"left", true},    {"left", false}, {"right", true}, {"right", false}};
    wait_buttons(seen.size());
    EXPECT_EQ(controller.buttons(), seen);
    const std::string refusal(MAIN_BUTTONS_REFUSAL);
    EXPECT_EQ(controller.posts(), (std::vector<Event>{
                                      BoundEvent{Binding::button("middle"), std::nullopt},
                                      BoundEvent{Binding::button("x1"), std::nullopt},
                                      BoundEvent{Binding::button("x2"), std::nullopt},
                                      RefusedEvent{refusal},
                                      RefusedEvent{refusal},
                                  }));

    // Bound to x2: only its press shoots; keys never do.
    controller.clear();
    controller.listening = false;
    controller.bind(Binding::button("x2"));
    send({mouse_input(MOUSEEVENTF_MIDDLEDOWN), mouse_input(MOUSEEVENTF_MIDDLEUP),
          mouse_input(MOUSEEVENTF_XDOWN, XBUTTON2), mouse_input(MOUSEEVENTF_XUP, XBUTTON2)});
    tap('X');
    wait_buttons(4);
    wait_keys(1);
    EXPECT_EQ(controller.posts(), (std::vector<Event>{ShootEvent{}}));
}

// The notification windows of the listeners, as the system would address them.
HWND notice_window(const wchar_t* window_class) {
    return FindWindowExW(HWND_MESSAGE, nullptr, window_class, nullptr);
}

TEST_F(InputListenerTest, UnlockAndResumeInstallTheHooksAgainOnce) {
    const HWND keys = notice_window(L"Vantrel.KeyboardListener");
    const HWND buttons = notice_window(L"Vantrel.MouseListener");
    ASSERT_NE(keys, nullptr);
    ASSERT_NE(buttons, nullptr);
    // Each on its own named thread.
    EXPECT_EQ(testing::thread_name(GetWindowThreadProcessId(keys, nullptr)), "keyboard_hook");
    EXPECT_EQ(testing::thread_name(GetWindowThreadProcessId(buttons, nullptr)), "mouse_hook");
    EXPECT_EQ(keyboard.installs(), 1u);
    for (const HWND window : {keys, buttons}) {
        PostMessageW(window, WM_WTSSESSION_CHANGE, WTS_SESSION_UNLOCK, 0);
        PostMessageW(window, WM_WTSSESSION_CHANGE, WTS_SESSION_LOCK, 0);
        PostMessageW(window, WM_POWERBROADCAST, PBT_APMRESUMEAUTOMATIC, 0);
    }
    ASSERT_TRUE(pump_until([&] { return keyboard.installs() == 3 && mouse.installs() == 3; }));

    // One hook each: every event is reported once.
    tap(VK_F2);
    send({mouse_input(MOUSEEVENTF_MIDDLEDOWN), mouse_input(MOUSEEVENTF_MIDDLEUP)});
    tap(VK_F3);
    send({mouse_input(MOUSEEVENTF_XDOWN, XBUTTON1), mouse_input(MOUSEEVENTF_XUP, XBUTTON1)});
    wait_keys(2);
    wait_buttons(4);
    EXPECT_EQ(controller.keys(), (std::vector<Key>{{"f2", "", VK_F2}, {"f3", "", VK_F3}}));
    EXPECT_EQ(
        controller.buttons(),
        (std::vector<Button>{{"middle", true}, {"middle", false}, {"x1", true}, {"x1", false}}));
}

// Windows removes a hook that answered too slowly and tells nobody; Wine never does, so the
// test removes it the same way. The next key then reaches no hook of the watching pair, which
// both install theirs again, report it once, and hear the key after it.
TEST_F(InputListenerTest, AHookRemovedBehindItsBackIsInstalledAgainAndReportedOnce) {
    Controller watched;
    std::atomic<int> reports{0};
    KeyboardListener keys([&](const KeyPress& key) { watched.on_press(key); });
    MouseListener buttons([&](const ButtonEvent& button) { watched.on_click(button); });
    InputListener::watch_together({&keys, &buttons}, [&] { ++reports; });
    keys.start();
    buttons.start();
    tap(VK_F6);
    ASSERT_TRUE(pump_until([&] { return watched.keys().size() == 1; }));
    // Input within a moment of a hook call counts as heard: the next key comes later.
    const DWORD heard = GetTickCount();
    pump_until([&] { return GetTickCount() - heard > 500; });

    keys.remove_hook_unannounced();
    tap(VK_F7);
    ASSERT_TRUE(pump_until([&] { return keys.installs() == 2 && buttons.installs() == 2; }))
        << keys.installs() << " and " << buttons.installs() << " installs";
    EXPECT_EQ(reports.load(), 1);
    tap(VK_F8);
    send({mouse_input(MOUSEEVENTF_MIDDLEDOWN), mouse_input(MOUSEEVENTF_MIDDLEUP)});
    ASSERT_TRUE(pump_until([&] { return watched.keys().size() == 2; }));
    ASSERT_TRUE(pump_until([&] { return watched.buttons().size() == 2; }));
    EXPECT_EQ(watched.keys(), (std::vector<Key>{{"f6", "", VK_F6}, {"f8", "", VK_F8}}));
    // The program underneath had every key.
    wait_keys(3);
    EXPECT_EQ(controller.keys(),
              (std::vector<Key>{{"f6", "", VK_F6}, {"f7", "", VK_F7}, {"f8", "", VK_F8}}));
    // Heard input is no silence, however long the quiet after it lasts (three checks here).
    const DWORD quiet = GetTickCount();
    pump_until([&] { return GetTickCount() - quiet > 3500; });
    EXPECT_EQ(keys.installs(), 2u);
    EXPECT_EQ(buttons.installs(), 2u);
    EXPECT_EQ(reports.load(), 1);
}

TEST_F(InputListenerTest, StartAndStopAreIdempotentAndStopRemovesTheHook) {
    keyboard.start();
    EXPECT_EQ(keyboard.installs(), 1u);
    keyboard.stop();
    keyboard.stop();
    EXPECT_FALSE(keyboard.running());
    EXPECT_EQ(notice_window(L"Vantrel.KeyboardListener"), nullptr);

    // A second listener, still running, shows that the stopped one sees nothing.
    Controller other;
    KeyboardListener witness([&](const KeyPress& key) { other.on_press(key); });
    witness.start();
    tap(VK_F4);
    ASSERT_TRUE(pump_until([&] { return other.keys().size() == 1; }));
    EXPECT_TRUE(controller.keys().empty());

    keyboard.start();
    EXPECT_TRUE(keyboard.running());
    EXPECT_EQ(keyboard.installs(), 2u);
    // A lone key-down, with no event behind it, is reported too.
    send({key_input(VK_F5, false, false)});
    wait_keys(1);
    send({key_input(VK_F5, false, true)});
    EXPECT_EQ(controller.keys(), (std::vector<Key>{{"f5", "", VK_F5}}));
    // `witness` is destroyed while running: its destructor stops it.
}

} // namespace
} // namespace vantrel
