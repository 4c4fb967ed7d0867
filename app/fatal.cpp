#include "app/fatal.h"

#include "app/console.h"
#include "app/constants.h"
#include "common/program_dir.h"
#include "common/utf8.h"
#include "ui/tk/tk_interp.h"

#include <optional>

namespace vantrel {

void show_error_box(tk::TkInterp* tk, const std::string& message) {
    try {
        std::optional<tk::TkInterp> temporary;
        if (!tk) {
            temporary.emplace(program_dir() / "lib");
            temporary->call({"wm", "withdraw", "."});
            tk = &*temporary;
        }
        tk->call({"tk_messageBox", "-icon", "error", "-type", "ok", "-title", std::string(APP_NAME),
                  "-message", valid_utf8(message)});
    } catch (const std::exception&) {
        print_line(message);
    }
}

int fatal(const std::string& message) {
    show_error_box(nullptr, message);
    return 1;
}

} // namespace vantrel
