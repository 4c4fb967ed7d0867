#pragma once
// The Win32 clipboard (windows flavour only). Window handles are passed as void* so that
// this header needs no <windows.h>; they are HWNDs.
#include "clipboard/clipboard_backend.h"
#include "image/image.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace vantrel {

// Writes CF_DIB, optionally with the history/sync exclusion format and the ownership token,
// and empties the clipboard only while it still holds a given copy. Holds no state about
// earlier copies; the caller keeps the token and the sequence number. Any thread may call
// it; each call opens and closes the clipboard itself.
class WindowsClipboard final : public ClipboardBackend {
public:
    // Every operation opens the clipboard with a hidden window of the backend's own, so that
    // window owns every copy written here. It lives on a thread of its own that only answers
    // messages: Windows sends the previous owner WM_DESTROYCLIPBOARD at every EmptyClipboard
    // and waits for the answer, so no thread that might be waiting (for the cleanup lock, for
    // the worker) may own it. (A real window, too: Wine does not make two processes that
    // open the clipboard with no window exclude each other.) Registers both formats; throws
    // SystemError "Could not register clipboard formats" when it cannot, and SystemError
    // when the window or its thread cannot be made.
    WindowsClipboard();
    // Destroys the window: only once nothing uses the backend any more (the worker joined).
    ~WindowsClipboard() override;
    WindowsClipboard(const WindowsClipboard&) = delete;
    WindowsClipboard& operator=(const WindowsClipboard&) = delete;

    // Every payload is in global memory before the clipboard is opened, which is tried 10
    // times, 50 ms apart. With a token the formats go on in the order exclusion, ownership,
    // CF_DIB. Gives the sequence number read after closing.
    std::uint32_t write(std::span<const std::uint8_t> dib,
                        const std::optional<OwnershipToken>& token) override;

    // Opens the clipboard once, without waiting, and makes every check and the emptying
    // while it is open: "busy" when it cannot open it, lock the ownership block or empty
    // it; "replaced" when the sequence number or the owner differs, or the ownership block
    // is missing, short or holds other bytes; else "cleared".
    ClearResult clear_if_owned(const OwnershipToken& token, std::uint32_t sequence) override;

    // The owner window.
    void* hwnd() const noexcept { return hwnd_; }
    // The ownership format: the token's raw 32 bytes.
    std::uint32_t marker() const noexcept { return marker_; }
    // "ExcludeClipboardContentFromMonitorProcessing": keeps a copy out of clipboard history
    // and cloud sync.
    std::uint32_t exclude() const noexcept { return exclude_; }

private:
    struct Owner; // the window's thread
    std::unique_ptr<Owner> owner_;
    void* hwnd_;
    std::uint32_t marker_;
    std::uint32_t exclude_;
};

// A plain copy owned by the desktop window, as another program's copy would be. Fails as
// `write` fails.
void copy_image_to_clipboard(const Image& image);

// The clipboard's CF_DIB as an RGB image, or nothing when the clipboard holds no bitmap.
// Opens the clipboard with `hwnd` (10 attempts like `write`); throws SystemError when it
// cannot, ValueError when the bitmap is of a kind dib_to_image does not read.
std::optional<Image> read_clipboard_image(void* hwnd);

// Whether the clipboard offers `format` now (no opening needed).
bool clipboard_has_format(std::uint32_t format);

// The clipboard's sequence number and owner window now, for diagnostics.
std::uint32_t clipboard_sequence_number();
void* clipboard_owner();

} // namespace vantrel
