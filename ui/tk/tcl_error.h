#pragma once
#include <stdexcept>
#include <string>

namespace vantrel::tk {

// A Tcl command failed; the message is Tcl's own result text.
class TclError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace vantrel::tk
