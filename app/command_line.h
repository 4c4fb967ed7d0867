#pragma once
// The program's command line: long options only, an unambiguous prefix stands for the whole
// option, and help and complaints read like those of Python's argparse, which users of the
// program already know.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vantrel {

// The parsed options. The smoke_* fields are handed to the controller under these names.
struct CommandLineOptions {
    bool write_icon = false;
    bool quit_existing = false;
    bool smoke_test = false;
    std::optional<std::string> smoke_report;
    double smoke_hold_seconds = 15.0;
    std::optional<std::string> smoke_theme;
    std::optional<std::string> smoke_screenshot_dir;

    bool operator==(const CommandLineOptions&) const = default;
};

// The command line ends the program before it starts: print `standard_output` and
// `standard_error` (either may be empty) and exit with `status` (0 for help, 2 for a
// command line that cannot be parsed).
struct CommandLineExit {
    int status = 0;
    std::string standard_output;
    std::string standard_error;

    bool operator==(const CommandLineExit&) const = default;
};

using CommandLineResult = std::variant<CommandLineOptions, CommandLineExit>;

// `arguments` are the UTF-8 arguments after the program name.
CommandLineResult parse_command_line(const std::vector<std::string>& arguments);

// The usage line(s), ending in a line break: the first part of the help text and of every
// complaint.
const std::string& command_line_usage();

// The whole text that -h and --help print.
const std::string& command_line_help();

} // namespace vantrel
