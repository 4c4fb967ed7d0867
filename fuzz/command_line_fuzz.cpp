// Feeds arbitrary command lines to the parser: the input is the arguments, separated by NUL
// bytes (a Windows argument can hold any other character). Aborts when an invariant breaks:
// - the same line always gives the same result;
// - an exit is the help (status 0, on standard output) or a complaint (status 2, on standard
//   error, after the usage lines);
// - accepted options hold a finite hold time and a known theme, and rendered again in the
//   long form, with values after "=" or as words of their own, parse to the same options.
#include "app/command_line.h"
#include "fuzz/fuzz_check.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vantrel::CommandLineExit;
using vantrel::CommandLineOptions;
using vantrel::fuzz::require;

std::vector<std::string> split(std::string_view bytes) {
    std::vector<std::string> words;
    if (bytes.empty()) {
        return words;
    }
    for (;;) {
        const auto end = bytes.find('\0');
        words.emplace_back(bytes.substr(0, end));
        if (end == std::string_view::npos) {
            return words;
        }
        bytes.remove_prefix(end + 1);
    }
}

std::string shortest(double value) {
    std::array<char, 64> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), result.ptr);
}

// The options as a command line. `separate` puts each value in a word of its own where the
// parser takes it so: a value that starts with "-" would read as an option.
std::vector<std::string> render(const CommandLineOptions& options, bool separate) {
    std::vector<std::string> words;
    const auto value = [&](const char* option, const std::string& text) {
        if (separate && !text.empty() && text[0] != '-') {
            words.emplace_back(option);
            words.push_back(text);
        } else {
            words.push_back(std::string(option) + "=" + text);
        }
    };
    if (options.write_icon) {
        words.emplace_back("--write-icon");
    }
    if (options.quit_existing) {
        words.emplace_back("--quit-existing");
    }
    if (options.smoke_test) {
        words.emplace_back("--smoke-test");
    }
    if (options.smoke_report) {
        value("--smoke-report", *options.smoke_report);
    }
    value("--smoke-hold-seconds", shortest(options.smoke_hold_seconds));
    if (options.smoke_theme) {
        value("--smoke-theme", *options.smoke_theme);
    }
    if (options.smoke_screenshot_dir) {
        value("--smoke-screenshot-dir", *options.smoke_screenshot_dir);
    }
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> words =
        split(std::string_view(reinterpret_cast<const char*>(data), size));
    const vantrel::CommandLineResult result = vantrel::parse_command_line(words);
    require(vantrel::parse_command_line(words) == result);

    if (const auto* exit = std::get_if<CommandLineExit>(&result)) {
        if (exit->status == 0) {
            require(exit->standard_output == vantrel::command_line_help());
            require(exit->standard_error.empty());
        } else {
            require(exit->status == 2);
            require(exit->standard_output.empty());
            require(exit->standard_error.starts_with(vantrel::command_line_usage() +
                                                     "vantrel: error: "));
            require(exit->standard_error.ends_with("\n"));
        }
        return 0;
    }
    const auto& options = std::get<CommandLineOptions>(result);
    require(std::isfinite(options.smoke_hold_seconds));
    if (options.smoke_theme) {
        const std::string& theme = *options.smoke_theme;
        require(theme == "light" || theme == "light-gray" || theme == "gray" || theme == "black");
    }
    for (const bool separate : {false, true}) {
        require(vantrel::parse_command_line(render(options, separate)) == result);
    }
    return 0;
}
