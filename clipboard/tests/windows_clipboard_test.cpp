// The Win32 clipboard backend and the cleanup policy over it, against the real clipboard,
// with a helper process as the other program.
//
// What Wine 8 does here, and how the tests allow for it:
// - Sequence numbers do not start at 0 and advance by one for every EmptyClipboard and
//   SetClipboardData, and once more when CloseClipboard synthesizes CF_BITMAP and CF_DIBV5
//   from CF_DIB: the tests compare numbers read during the run, never fixed values.
// - Registered format ids change from one wineserver to the next: they come from the
//   backend (`exclude`, `marker`), never from constants.
// - The clipboard is emptied when the last Wine process of the desktop exits, and a helper's
//   copy loses its owner (GetClipboardOwner gives null) when the helper exits: every check
//   happens while this test process is alive.
// - EmptyClipboard sends WM_DESTROYCLIPBOARD to the previous owner and waits for it, up to
//   five seconds: the owner's thread must keep dispatching messages. The backend's window
//   has a thread of its own for that; the helper's hold waits dispatch too.
// - Two processes that open the clipboard with no window do not exclude each other: every
//   opening here uses a real window.
#include "clipboard/clipboard_cleanup.h"
#include "clipboard/windows_clipboard.h"
#include "common/errors.h"
#include "common/program_dir.h"
#include "common/windows_handle.h"
#include "image/convert.h"
#include "image/dib.h"
#include "tests/support/child_process.h"
#include "tests/support/test_images.h"
#include "tests/support/thread_names.h"
#include "tests/support/windows_clipboard_holder.h"
#include "tests/support/windows_test_window.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>

namespace vantrel {
namespace {

using testing::patterned;
using testing::same_pixels;

// The helper program lies beside this test.
std::filesystem::path helper_program() {
    return program_dir() / "windows_clipboard_helper.exe";
}
constexpr Color BLUE{7, 19, 211};
constexpr Color RED{210, 42, 5};

HWND as_hwnd(void* hwnd) {
    return static_cast<HWND>(hwnd);
}

// Opens the clipboard for a test's own look at it, and closes it again.
class Opened {
public:
    explicit Opened(void* hwnd) {
        if (!OpenClipboard(as_hwnd(hwnd))) {
            throw SystemError("the test could not open the clipboard");
        }
    }
    ~Opened() { CloseClipboard(); }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
};

std::vector<UINT> formats_on_clipboard(void* hwnd) {
    const Opened opened(hwnd);
    std::vector<UINT> formats;
    for (UINT f = EnumClipboardFormats(0); f != 0; f = EnumClipboardFormats(f)) {
        formats.push_back(f);
    }
    return formats;
}

// The formats of `formats` that are among `wanted`, in clipboard order.
std::vector<UINT> only(const std::vector<UINT>& formats, const std::vector<UINT>& wanted) {
    std::vector<UINT> out;
    for (const UINT f : formats) {
        if (std::find(wanted.begin(), wanted.end(), f) != wanted.end()) {
            out.push_back(f);
        }
    }
    return out;
}

Bytes block_on_clipboard(void* hwnd, UINT format) {
    const Opened opened(hwnd);
    const HANDLE block = GetClipboardData(format);
    if (!block) {
        return {};
    }
    const auto* data = static_cast<const std::uint8_t*>(GlobalLock(block));
    Bytes out(data, data + GlobalSize(block));
    GlobalUnlock(block);
    return out;
}

// Puts `payload` on the clipboard as the only block of `format`, owned by `hwnd`, the way
// no Vantrel write would; gives the sequence number after it.
std::uint32_t place_block(void* hwnd, UINT format, const Bytes& payload) {
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE, payload.size()));
    std::memcpy(GlobalLock(block.get()), payload.data(), payload.size());
    GlobalUnlock(block.get());
    {
        const Opened opened(hwnd);
        EmptyClipboard();
        if (!SetClipboardData(format, block.get())) {
            throw SystemError("the test could not place its block");
        }
        block.release(); // the clipboard's now
    }
    return GetClipboardSequenceNumber();
}

OwnershipToken token_of(std::uint8_t byte) {
    OwnershipToken token;
    token.fill(byte);
    return token;
}

// Another program's plain copy of a filled image, made by the helper process.
void other_program_copies(Size size, Color color) {
    testing::ChildProcess helper(helper_program(),
                                 {"copy", std::to_string(size.width), std::to_string(size.height),
                                  std::to_string(color.r), std::to_string(color.g),
                                  std::to_string(color.b)});
    ASSERT_EQ(helper.wait(20000), 0) << "the helper's copy failed";
}

class WindowsClipboardTest : public ::testing::Test {
protected:
    std::optional<Image> clipboard_image() { return read_clipboard_image(window.get()); }

    // The test's own window, for looking at the clipboard.
    testing::TestWindow window;
    WindowsClipboard backend;
    const Image blue = Image(PixelMode::rgb, 80, 60, BLUE);
};

TEST_F(WindowsClipboardTest, PlainWritePlacesOnlyTheBitmap) {
    const std::uint32_t sequence = backend.write(image_to_dib(blue), std::nullopt);
    EXPECT_EQ(sequence, GetClipboardSequenceNumber());
    // The backend's own window, on a thread of its own.
    const HWND owner = as_hwnd(backend.hwnd());
    EXPECT_EQ(GetClipboardOwner(), owner);
    const DWORD owner_thread = GetWindowThreadProcessId(owner, nullptr);
    EXPECT_NE(owner_thread, GetCurrentThreadId());
    EXPECT_EQ(testing::thread_name(owner_thread), "clipboard_owner");
    EXPECT_FALSE(clipboard_has_format(backend.exclude()));
    EXPECT_FALSE(clipboard_has_format(backend.marker()));
    // The system may offer CF_BITMAP and CF_DIBV5 made from the bitmap; nothing else.
    std::vector<UINT> placed = formats_on_clipboard(window.get());
    std::erase_if(placed, [](UINT f) { return f == CF_BITMAP || f == CF_DIBV5; });
    EXPECT_EQ(placed, std::vector<UINT>{CF_DIB});
}

TEST_F(WindowsClipboardTest, MarkedWritePlacesExclusionOwnershipAndBitmapInOrder) {
    const OwnershipToken token = token_of(0x5a);
    backend.write(image_to_dib(blue), token);
    EXPECT_TRUE(clipboard_has_format(backend.exclude()));
    EXPECT_TRUE(clipboard_has_format(backend.marker()));
    const std::vector<UINT> ours = {backend.exclude(), backend.marker(), CF_DIB};
    EXPECT_EQ(only(formats_on_clipboard(window.get()), ours), ours);

    const Bytes exclusion = block_on_clipboard(window.get(), backend.exclude());
    ASSERT_GE(exclusion.size(), 1u);
    EXPECT_EQ(exclusion[0], 0);
    const Bytes marker = block_on_clipboard(window.get(), backend.marker());
    ASSERT_GE(marker.size(), TOKEN_SIZE);
    EXPECT_TRUE(std::equal(token.begin(), token.end(), marker.begin()));
    EXPECT_EQ(block_on_clipboard(window.get(), CF_DIB), image_to_dib(blue));
}

TEST_F(WindowsClipboardTest, ImagesReadBackByteForByteAndRgbaAsRgb) {
    for (const Size size : {Size{80, 60}, Size{100, 100}, Size{33, 7}}) {
        SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height);
        const Image rgb = patterned(PixelMode::rgb, size.width, size.height);
        backend.write(image_to_dib(rgb), token_of(1));
        const std::optional<Image> back = clipboard_image();
        ASSERT_TRUE(back);
        EXPECT_TRUE(same_pixels(*back, rgb));
    }
    const Image rgba = patterned(PixelMode::rgba, 80, 60);
    backend.write(image_to_dib(rgba), std::nullopt);
    const std::optional<Image> back = clipboard_image();
    ASSERT_TRUE(back);
    EXPECT_TRUE(same_pixels(*back, to_rgb(rgba)));
}

TEST_F(WindowsClipboardTest, ClearIfOwnedAnswersByOwnerSequenceAndToken) {
    const OwnershipToken token = token_of(0x33);
    struct Row {
        const char* what;
        // Changes the clipboard after the marked write; gives the token and sequence to ask with.
        std::function<std::pair<OwnershipToken, std::uint32_t>(std::uint32_t written)> after;
        ClearResult result;
    };
    const auto marked_copy = [&](const Bytes& payload) {
        // As the backend's window, so that only the block itself differs.
        const std::uint32_t sequence = place_block(backend.hwnd(), backend.marker(), payload);
        return std::pair{token, sequence};
    };
    const std::vector<Row> rows = {
        {"its own current copy",
         [&](std::uint32_t s) {
             return std::pair{token, s};
         },
         ClearResult::cleared},
        {"recorded sequence 0",
         [&](std::uint32_t) {
             return std::pair{token, 0u};
         },
         ClearResult::replaced},
        {"the sequence number minus one",
         [&](std::uint32_t s) {
             return std::pair{token, s - 1};
         },
         ClearResult::replaced},
        {"a wrong token of 32 letters x",
         [&](std::uint32_t s) {
             return std::pair{token_of('x'), s};
         },
         ClearResult::replaced},
        {"a later plain copy by the same window",
         [&](std::uint32_t) {
             const std::uint32_t s = backend.write(image_to_dib(blue), std::nullopt);
             return std::pair{token, s};
         },
         ClearResult::replaced},
        {"an identical image copied by another program",
         [&](std::uint32_t s) {
             other_program_copies(blue.size(), BLUE);
             return std::pair{token, s};
         },
         ClearResult::replaced},
        {"an identical image from copy_image_to_clipboard",
         [&](std::uint32_t s) {
             copy_image_to_clipboard(blue);
             return std::pair{token, s};
         },
         ClearResult::replaced},
        {"an ownership block shorter than the token",
         [&](std::uint32_t) { return marked_copy(Bytes(token.begin(), token.begin() + 16)); },
         ClearResult::replaced},
        {"an ownership block longer than the token that starts with it",
         [&](std::uint32_t) {
             Bytes longer(token.begin(), token.end());
             longer.resize(48, 0x77);
             return marked_copy(longer);
         },
         ClearResult::cleared},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const std::uint32_t written = backend.write(image_to_dib(blue), token);
        const auto [asked_token, asked_sequence] = row.after(written);
        const std::uint32_t before = GetClipboardSequenceNumber();
        EXPECT_EQ(to_string(backend.clear_if_owned(asked_token, asked_sequence)),
                  to_string(row.result));
        if (row.result == ClearResult::cleared) {
            EXPECT_FALSE(clipboard_image());
        } else {
            EXPECT_EQ(GetClipboardSequenceNumber(), before) << "the clipboard changed";
        }
    }
}

TEST_F(WindowsClipboardTest, AnotherProgramHoldingTheClipboardOpen) {
    const OwnershipToken token = token_of(0x44);
    const std::uint32_t sequence = backend.write(image_to_dib(blue), token);
    testing::ClipboardHeldOpen held;
    EXPECT_EQ(backend.clear_if_owned(token, sequence), ClearResult::busy);
    try {
        backend.write(image_to_dib(patterned(PixelMode::rgb, 5, 5)), std::nullopt);
        ADD_FAILURE() << "the write should have failed";
    } catch (const SystemError& e) {
        EXPECT_STREQ(e.what(), "Another program is holding the clipboard open");
    }
    held.release();
    // "busy" decided nothing: the copy is still there, and still ours to clear.
    EXPECT_EQ(GetClipboardSequenceNumber(), sequence);
    EXPECT_EQ(backend.clear_if_owned(token, sequence), ClearResult::cleared);
}

// Another program that holds the clipboard only briefly: the write's retries (10, 50 ms
// apart) outlast it, and the copy goes on.
TEST_F(WindowsClipboardTest, AWriteOutlastsAProgramThatHoldsTheClipboardBriefly) {
    const Image image = patterned(PixelMode::rgb, 30, 20);
    testing::ClipboardHeldOpen held;
    std::thread letting_go([&] {
        Sleep(120); // a few attempts in, well inside the budget
        held.let_go();
    });
    std::uint32_t sequence = 0;
    std::string error;
    try {
        sequence = backend.write(image_to_dib(image), std::nullopt);
    } catch (const std::exception& e) {
        error = e.what();
    }
    letting_go.join();
    EXPECT_EQ(error, "");
    EXPECT_EQ(sequence, GetClipboardSequenceNumber());
    EXPECT_EQ(GetClipboardOwner(), as_hwnd(backend.hwnd()));
    const std::optional<Image> back = clipboard_image();
    ASSERT_TRUE(back);
    EXPECT_TRUE(same_pixels(*back, image));
}

// The case that hung: the thread that built the backend (the UI thread) waits, without
// dispatching messages, for what a worker is doing with the clipboard (in the program: for
// the cleanup lock that the worker holds across its write). Every write after the first
// empties a copy the backend's window owns, and EmptyClipboard waits for that window's thread
// to answer WM_DESTROYCLIPBOARD: the window must not belong to the waiting thread. (Wine gives
// up after 5 s, Windows never.)
TEST_F(WindowsClipboardTest, AWorkerCopiesWhileTheThreadThatBuiltTheBackendWaits) {
    double now = 0;
    ClipboardCleanup cleanup(std::make_unique<WindowsClipboard>(), true, [&now] { return now; });
    const UniqueHandle done(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    std::optional<ClearResult> result;
    std::string error;
    std::thread worker([&] {
        try {
            for (int i = 0; i < 3; ++i) {
                cleanup.copy(image_to_dib(blue));
            }
            now = 600;
            result = cleanup.expire();
        } catch (const std::exception& e) {
            error = e.what();
        }
        SetEvent(done.get());
    });
    // Well below Wine's 5 s; the copies take milliseconds.
    const bool finished = WaitForSingleObject(done.get(), 4000) == WAIT_OBJECT_0;
    worker.join();
    EXPECT_TRUE(finished) << "the worker's copies waited for this thread";
    EXPECT_EQ(error, "");
    EXPECT_EQ(result, ClearResult::cleared);
    EXPECT_FALSE(clipboard_image());
}

// The policy over the real clipboard on a synthetic clock, as the self-check plays it.
TEST_F(WindowsClipboardTest, CleanupExpiresOnlyItsOwnCopy) {
    double now = 0;
    ClipboardCleanup cleanup(std::make_unique<WindowsClipboard>(), true, [&now] { return now; });
    const Image red(PixelMode::rgb, 80, 60, RED);

    cleanup.copy(image_to_dib(blue));
    EXPECT_TRUE(clipboard_has_format(backend.exclude()));
    EXPECT_TRUE(clipboard_has_format(backend.marker()));
    now = 599;
    EXPECT_EQ(cleanup.expire(), std::nullopt);
    EXPECT_TRUE(clipboard_image());
    now = 601;
    EXPECT_EQ(cleanup.expire(), ClearResult::cleared);
    EXPECT_FALSE(clipboard_image());

    for (const Color other : {BLUE, RED}) {
        cleanup.copy(image_to_dib(blue));
        other_program_copies(blue.size(), other);
        now += 601;
        EXPECT_EQ(cleanup.expire(), ClearResult::replaced);
        const std::optional<Image> left = clipboard_image();
        ASSERT_TRUE(left);
        EXPECT_TRUE(same_pixels(*left, other == BLUE ? blue : red));
    }

    cleanup.copy(image_to_dib(blue));
    now += 601;
    {
        testing::ClipboardHeldOpen held;
        EXPECT_EQ(cleanup.expire(), ClearResult::busy);
        EXPECT_TRUE(cleanup.pending());
    }
    now += 1;
    EXPECT_EQ(cleanup.expire(), ClearResult::cleared);
    EXPECT_FALSE(clipboard_image());
}

} // namespace
} // namespace vantrel
