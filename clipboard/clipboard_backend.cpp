#include "clipboard/clipboard_backend.h"

namespace vantrel {

std::string_view to_string(ClearResult result) {
    switch (result) {
    case ClearResult::busy:
        return "busy";
    case ClearResult::replaced:
        return "replaced";
    case ClearResult::cleared:
        return "cleared";
    }
    return "busy";
}

} // namespace vantrel
