#include "tests/support/windows_clipboard_holder.h"

#include "common/errors.h"
#include "common/program_dir.h"

namespace vantrel::testing {

ClipboardHeldOpen::ClipboardHeldOpen()
    : ready_(unique_name("ready")), release_(unique_name("release")), ready_event_(ready_),
      release_event_(release_),
      helper_(program_dir() / "windows_clipboard_helper.exe", {"hold", ready_, release_}) {
    if (!ready_event_.wait(20000)) {
        throw SystemError("the helper did not take the clipboard");
    }
}

void ClipboardHeldOpen::release() {
    let_go();
    helper_.wait(20000);
}

} // namespace vantrel::testing
