#pragma once
// "Uninstall Vantrel": find the installer's uninstaller, ask, start it, quit. The steps that
// touch the user or the system are handed in, so the flow itself is tested without them.
#include <filesystem>
#include <functional>
#include <string>

namespace vantrel {

struct UninstallSteps {
    std::function<void(const std::string& message)> error; // the modal error box
    std::function<bool(const std::string& question)> ask;  // a yes/no question; true for yes
    // Starts the program in its folder without waiting; throws SystemError when it cannot.
    std::function<void(const std::filesystem::path& program)> launch;
    std::function<void()> shutdown;
};

enum class UninstallOutcome { not_found, declined, launch_failed, started };

UninstallOutcome uninstall(bool installed, const std::filesystem::path& program_dir,
                           const UninstallSteps& steps);

} // namespace vantrel
