#include "selfcheck/check_failure.h"

namespace vantrel {

std::string describe_check_failure(std::string_view step, const std::exception& error) {
    std::string text = "Navigation/capture check: ";
    text += dynamic_cast<const SelfCheckFailure*>(&error) ? "an expectation failed"
                                                          : "the program raised an error";
    if (!step.empty()) {
        text += " during ";
        text += step;
    }
    text += "\n";
    text += error.what();
    return text;
}

} // namespace vantrel
