#pragma once
#include <string>

namespace vantrel {

// The last-resort error box: a temporary hidden Tk root shows `message` in a modal error box
// titled with the program's name; when no box can be shown the message goes to standard
// output. Returns the exit status 1, for the entry point to end with once it has released
// what it holds.
int fatal(const std::string& message);

// The error box itself, over the interpreter `tk` (or a temporary one when null); falls back
// to standard output. Never fails.
namespace tk {
class TkInterp;
}
void show_error_box(tk::TkInterp* tk, const std::string& message);

} // namespace vantrel
