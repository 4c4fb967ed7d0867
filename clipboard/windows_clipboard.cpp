#include "clipboard/windows_clipboard.h"

#include "common/errors.h"
#include "common/windows_handle.h"
#include "common/windows_message_thread.h"
#include "common/windows_message_window.h"
#include "image/dib.h"

#include <cstring>
#include <utility>
#include <vector>
#include <windows.h>

namespace vantrel {
namespace {

constexpr int OPEN_ATTEMPTS = 10;
constexpr DWORD OPEN_RETRY_MS = 50;
const char* const HELD_OPEN = "Another program is holding the clipboard open";

HWND as_hwnd(void* hwnd) {
    return static_cast<HWND>(hwnd);
}

// A movable global memory block for one format, freed unless the clipboard took it (then
// `block.release()`: the system owns it from that moment).
struct GlobalBlock {
    UINT format;
    UniqueGlobal block;
};

// A locked view of a global memory block, unlocked on every way out.
class GlobalView {
public:
    explicit GlobalView(HGLOBAL handle)
        : handle_(handle), data_(static_cast<std::uint8_t*>(GlobalLock(handle))) {}
    GlobalView(const GlobalView&) = delete;
    GlobalView& operator=(const GlobalView&) = delete;
    ~GlobalView() {
        if (data_) {
            GlobalUnlock(handle_);
        }
    }
    std::uint8_t* data() const { return data_; }

private:
    HGLOBAL handle_;
    std::uint8_t* data_;
};

// How hard to try opening the clipboard: a write waits for another program to let go of
// it (after every failed attempt, the last one too); an ownership check does not wait.
enum class Patience { retry, once };

// The clipboard, open for as long as this lives unless closed earlier; closed on the
// thread that opened it.
class OpenClipboardScope {
public:
    OpenClipboardScope(HWND hwnd, Patience patience) {
        if (patience == Patience::once) {
            open_ = OpenClipboard(hwnd) != 0;
            return;
        }
        for (int attempt = 0; attempt < OPEN_ATTEMPTS && !open_; ++attempt) {
            open_ = OpenClipboard(hwnd) != 0;
            if (!open_) {
                Sleep(OPEN_RETRY_MS);
            }
        }
    }
    OpenClipboardScope(const OpenClipboardScope&) = delete;
    OpenClipboardScope& operator=(const OpenClipboardScope&) = delete;
    ~OpenClipboardScope() { close(); }
    bool is_open() const { return open_; }
    void close() {
        if (std::exchange(open_, false)) {
            CloseClipboard();
        }
    }

private:
    bool open_ = false;
};

GlobalBlock _allocate(UINT format, std::span<const std::uint8_t> data) {
    GlobalBlock block{format, UniqueGlobal(GlobalAlloc(GMEM_MOVEABLE, data.size()))};
    if (!block.block) {
        throw SystemError("Could not allocate clipboard memory");
    }
    GlobalView view(block.block.get());
    if (!view.data()) {
        throw SystemError("Could not lock clipboard memory");
    }
    std::memcpy(view.data(), data.data(), data.size());
    return block;
}

// Puts `blocks` on the clipboard in their order, in one opening with `owner`; gives the
// sequence number read after closing.
std::uint32_t place(HWND owner, std::vector<GlobalBlock>& blocks) {
    OpenClipboardScope clipboard(owner, Patience::retry);
    if (!clipboard.is_open()) {
        throw SystemError(HELD_OPEN);
    }
    if (!EmptyClipboard()) {
        throw SystemError("Could not replace clipboard contents");
    }
    for (GlobalBlock& block : blocks) {
        if (!SetClipboardData(block.format, block.block.get())) {
            throw SystemError("The clipboard refused the image or its privacy flags");
        }
        block.block.release();
    }
    clipboard.close();
    return GetClipboardSequenceNumber();
}

} // namespace

// The owner window's thread does nothing but dispatch: WM_DESTROYCLIPBOARD and the rest get
// the default answer at once, and no lock is ever taken there.
struct WindowsClipboard::Owner {
    HWND window = nullptr;
    MessageThread thread;

    Owner() {
        thread =
            start_message_thread("clipboard_owner", [this](const std::function<void()>& ready) {
                const MessageWindow owner(L"Vantrel.ClipboardOwner",
                                          MessageWindow::Kind::message_only, {});
                window = owner.get();
                ready();
                dispatch_until_quit();
            });
    }
    ~Owner() { thread.quit_and_join(); }
};

WindowsClipboard::WindowsClipboard()
    : owner_(std::make_unique<Owner>()), hwnd_(owner_->window),
      marker_(RegisterClipboardFormatW(L"Vantrel.CopyOwnership.v1")),
      exclude_(RegisterClipboardFormatW(L"ExcludeClipboardContentFromMonitorProcessing")) {
    if (marker_ == 0 || exclude_ == 0) {
        throw SystemError("Could not register clipboard formats");
    }
}

WindowsClipboard::~WindowsClipboard() = default;

std::uint32_t WindowsClipboard::write(std::span<const std::uint8_t> dib,
                                      const std::optional<OwnershipToken>& token) {
    static constexpr std::uint8_t EXCLUDED[1] = {0};
    std::vector<GlobalBlock> blocks;
    blocks.reserve(3);
    if (token) {
        blocks.push_back(_allocate(exclude_, EXCLUDED));
        blocks.push_back(_allocate(marker_, *token));
    }
    blocks.push_back(_allocate(CF_DIB, dib));
    return place(as_hwnd(hwnd_), blocks);
}

ClearResult WindowsClipboard::clear_if_owned(const OwnershipToken& token, std::uint32_t sequence) {
    OpenClipboardScope clipboard(as_hwnd(hwnd_), Patience::once);
    if (!clipboard.is_open()) {
        return ClearResult::busy;
    }
    if (sequence == 0 || GetClipboardSequenceNumber() != sequence ||
        GetClipboardOwner() != as_hwnd(hwnd_)) {
        return ClearResult::replaced;
    }
    const HANDLE block = GetClipboardData(marker_);
    if (!block || GlobalSize(block) < token.size()) {
        return ClearResult::replaced;
    }
    {
        const GlobalView view(block);
        if (!view.data()) {
            return ClearResult::busy;
        }
        if (std::memcmp(view.data(), token.data(), token.size()) != 0) {
            return ClearResult::replaced;
        }
    }
    return EmptyClipboard() ? ClearResult::cleared : ClearResult::busy;
}

void copy_image_to_clipboard(const Image& image) {
    std::vector<GlobalBlock> blocks;
    blocks.push_back(_allocate(CF_DIB, image_to_dib(image)));
    place(GetDesktopWindow(), blocks);
}

std::optional<Image> read_clipboard_image(void* hwnd) {
    Bytes dib;
    {
        OpenClipboardScope clipboard(as_hwnd(hwnd), Patience::retry);
        if (!clipboard.is_open()) {
            throw SystemError(HELD_OPEN);
        }
        const HANDLE block = GetClipboardData(CF_DIB);
        if (!block) {
            return std::nullopt;
        }
        const GlobalView view(block);
        if (!view.data()) {
            throw SystemError("Could not lock clipboard memory");
        }
        dib.assign(view.data(), view.data() + GlobalSize(block));
    }
    return dib_to_image(dib);
}

bool clipboard_has_format(std::uint32_t format) {
    return IsClipboardFormatAvailable(format) != 0;
}

std::uint32_t clipboard_sequence_number() {
    return GetClipboardSequenceNumber();
}

void* clipboard_owner() {
    return GetClipboardOwner();
}

} // namespace vantrel
