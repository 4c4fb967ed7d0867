#include "ui/uninstall_flow.h"

#include "common/errors.h"
#include "ui/page_texts.h"

namespace vantrel {

UninstallOutcome uninstall(bool installed, const std::filesystem::path& program_dir,
                           const UninstallSteps& steps) {
    const auto uninstaller = program_dir / uninstall_texts::UNINSTALLER;
    std::error_code ignored;
    if (!installed || !std::filesystem::is_regular_file(uninstaller, ignored)) {
        steps.error(std::string(uninstall_texts::NOT_FOUND));
        return UninstallOutcome::not_found;
    }
    if (!steps.ask(std::string(uninstall_texts::QUESTION))) {
        return UninstallOutcome::declined;
    }
    try {
        steps.launch(uninstaller);
    } catch (const SystemError& error) {
        steps.error(std::string(uninstall_texts::LAUNCH_FAILED) + error.what());
        return UninstallOutcome::launch_failed;
    }
    steps.shutdown();
    return UninstallOutcome::started;
}

} // namespace vantrel
