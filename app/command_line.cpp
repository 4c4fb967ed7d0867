#include "app/command_line.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>

namespace vantrel {
namespace {

enum class Action {
    help,
    write_icon,
    quit_existing,
    smoke_test,
    smoke_report,
    smoke_hold_seconds,
    smoke_theme,
    smoke_screenshot_dir,
};

struct OptionString {
    std::string_view text;
    Action action;
};

// In the order argparse would list them: abbreviations and complaints follow this order.
constexpr std::array<OptionString, 9> option_strings{{
    {"-h", Action::help},
    {"--help", Action::help},
    {"--write-icon", Action::write_icon},
    {"--quit-existing", Action::quit_existing},
    {"--smoke-test", Action::smoke_test},
    {"--smoke-report", Action::smoke_report},
    {"--smoke-hold-seconds", Action::smoke_hold_seconds},
    {"--smoke-theme", Action::smoke_theme},
    {"--smoke-screenshot-dir", Action::smoke_screenshot_dir},
}};

constexpr std::array<std::string_view, 4> theme_choices{"light", "light-gray", "gray", "black"};

bool takes_value(Action action) {
    return action == Action::smoke_report || action == Action::smoke_hold_seconds ||
           action == Action::smoke_theme || action == Action::smoke_screenshot_dir;
}

std::string action_name(Action action) {
    if (action == Action::help) {
        return "-h/--help";
    }
    for (const auto& option : option_strings) {
        if (option.action == action) {
            return std::string(option.text);
        }
    }
    return {};
}

// A complaint that ends the parse with status 2.
struct UsageError {
    std::string message;
};

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
    std::string joined;
    for (const auto& part : parts) {
        if (&part != &parts.front()) {
            joined.append(separator);
        }
        joined.append(part);
    }
    return joined;
}

[[noreturn]] void fail(std::string message) {
    throw UsageError{std::move(message)};
}

[[noreturn]] void fail(Action action, const std::string& message) {
    fail("argument " + action_name(action) + ": " + message);
}

// A text quoted the way Python's repr() quotes it, as argparse shows rejected values.
std::string quoted(std::string_view text) {
    const bool has_single = text.find('\'') != std::string_view::npos;
    const bool has_double = text.find('"') != std::string_view::npos;
    const char quote = has_single && !has_double ? '"' : '\'';
    std::string out(1, quote);
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == quote) {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            char escape[5];
            std::snprintf(escape, sizeof escape, "\\x%02x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    out += quote;
    return out;
}

// A decimal number as Python's float() reads one (surrounding white space, a sign,
// underscores between digits), but only a finite one: a hold time of nan or inf seconds
// cannot be scheduled.
std::optional<double> parse_seconds(std::string_view text) {
    constexpr std::string_view space = " \t\n\r\f\v";
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    text = text.substr(first, text.find_last_not_of(space) - first + 1);
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '_') {
            digits += text[i];
            continue;
        }
        const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
        if (i == 0 || i + 1 == text.size() || !is_digit(text[i - 1]) || !is_digit(text[i + 1])) {
            return std::nullopt;
        }
    }
    std::string_view number = digits;
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
        if (!number.empty() && number.front() == '-') {
            return std::nullopt;
        }
    }
    double value = 0.0;
    const char* end = number.data() + number.size();
    const auto [ptr, ec] = std::from_chars(number.data(), end, value);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool is_negative_number(std::string_view text) {
    // argparse's "^-\d+$|^-\d*\.\d+$": such words are values, not options.
    if (text.size() < 2 || text[0] != '-') {
        return false;
    }
    const auto digits = [](std::string_view s) {
        return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const std::string_view rest = text.substr(1);
    const auto dot = rest.find('.');
    if (dot == std::string_view::npos) {
        return digits(rest);
    }
    const std::string_view whole = rest.substr(0, dot);
    return (whole.empty() || digits(whole)) && digits(rest.substr(dot + 1));
}

// What one word of the command line is, decided for every word before any is acted on.
struct Word {
    enum class Kind { value, terminator, option, unknown_option } kind = Kind::value;
    Action action = Action::help;
    std::string_view option_string; // as matched: "-h" allows "-hh"
    std::optional<std::string> explicit_value;
};

std::optional<OptionString> exact_option(std::string_view text) {
    for (const auto& option : option_strings) {
        if (option.text == text) {
            return option;
        }
    }
    return std::nullopt;
}

Word option_word(const OptionString& option, std::optional<std::string> explicit_value) {
    return Word{Word::Kind::option, option.action, option.text, std::move(explicit_value)};
}

Word classify(const std::string& text) {
    if (text.empty() || text[0] != '-') {
        return {};
    }
    if (const auto option = exact_option(text)) {
        return option_word(*option, std::nullopt);
    }
    if (text.size() == 1) {
        return {};
    }
    const auto equals = text.find('=');
    if (equals != std::string::npos) {
        if (const auto option = exact_option(std::string_view(text).substr(0, equals))) {
            return option_word(*option, text.substr(equals + 1));
        }
    }

    // Abbreviations: "--name[=value]" matches every long option that starts with "--name";
    // "-hVALUE" is "-h" with VALUE glued on.
    std::vector<Word> matches;
    if (text[1] == '-') {
        const std::string_view prefix = std::string_view(text).substr(0, equals);
        std::optional<std::string> value;
        if (equals != std::string::npos) {
            value = text.substr(equals + 1);
        }
        for (const auto& option : option_strings) {
            if (option.text.starts_with(prefix)) {
                matches.push_back(option_word(option, value));
            }
        }
    } else {
        for (const auto& option : option_strings) {
            if (option.text == std::string_view(text).substr(0, 2)) {
                matches.push_back(option_word(option, text.substr(2)));
            } else if (option.text.starts_with(text)) {
                matches.push_back(option_word(option, std::nullopt));
            }
        }
    }
    if (matches.size() > 1) {
        std::vector<std::string> names;
        for (const auto& match : matches) {
            names.emplace_back(match.option_string);
        }
        fail("ambiguous option: " + text + " could match " + join(names, ", "));
    }
    if (matches.size() == 1) {
        return matches.front();
    }
    if (is_negative_number(text) || text.find(' ') != std::string::npos) {
        return {};
    }
    return Word{Word::Kind::unknown_option, Action::help, {}, std::nullopt};
}

std::vector<Word> classify_all(const std::vector<std::string>& arguments) {
    std::vector<Word> words;
    bool after_terminator = false;
    for (const auto& argument : arguments) {
        if (after_terminator) {
            words.emplace_back();
        } else if (argument == "--") {
            words.push_back(Word{Word::Kind::terminator, Action::help, {}, std::nullopt});
            after_terminator = true;
        } else {
            words.push_back(classify(argument));
        }
    }
    return words;
}

void store_value(CommandLineOptions& options, Action action, const std::string& value) {
    switch (action) {
    case Action::smoke_report:
        options.smoke_report = value;
        break;
    case Action::smoke_screenshot_dir:
        options.smoke_screenshot_dir = value;
        break;
    case Action::smoke_hold_seconds: {
        const auto seconds = parse_seconds(value);
        if (!seconds) {
            fail(action, "invalid float value: " + quoted(value));
        }
        options.smoke_hold_seconds = *seconds;
        break;
    }
    case Action::smoke_theme: {
        bool known = false;
        std::vector<std::string> choices;
        for (const auto choice : theme_choices) {
            known = known || choice == value;
            choices.push_back(quoted(choice));
        }
        if (!known) {
            fail(action,
                 "invalid choice: " + quoted(value) + " (choose from " + join(choices, ", ") + ")");
        }
        options.smoke_theme = value;
        break;
    }
    default:
        break;
    }
}

void set_flag(CommandLineOptions& options, Action action) {
    if (action == Action::write_icon) {
        options.write_icon = true;
    } else if (action == Action::quit_existing) {
        options.quit_existing = true;
    } else if (action == Action::smoke_test) {
        options.smoke_test = true;
    }
}

// A flag given a value. Only the short "-h" may carry more of itself ("-hh" is -h -h);
// anything else is refused.
void refuse_flag_value(const Word& word) {
    std::string_view rest = *word.explicit_value;
    if (word.option_string == "-h" && !rest.empty()) {
        while (!rest.empty() && rest.front() == 'h') {
            rest.remove_prefix(1);
        }
        if (rest.empty()) {
            return;
        }
    }
    fail(word.action, "ignored explicit argument " + quoted(rest));
}

CommandLineExit help_exit() {
    return CommandLineExit{0, command_line_help(), {}};
}

CommandLineResult parse(const std::vector<std::string>& arguments) {
    const std::vector<Word> words = classify_all(arguments);
    CommandLineOptions options;
    std::vector<std::string> extras;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const Word& word = words[i];
        if (word.kind != Word::Kind::option) {
            extras.push_back(arguments[i]);
            continue;
        }
        if (takes_value(word.action)) {
            if (word.explicit_value) {
                store_value(options, word.action, *word.explicit_value);
            } else if (i + 1 < words.size() && words[i + 1].kind == Word::Kind::value) {
                store_value(options, word.action, arguments[++i]);
            } else {
                fail(word.action, "expected one argument");
            }
            continue;
        }
        if (word.explicit_value) {
            refuse_flag_value(word);
        }
        if (word.action == Action::help) {
            return help_exit();
        }
        set_flag(options, word.action);
    }
    if (!extras.empty()) {
        fail("unrecognized arguments: " + join(extras, " "));
    }
    return options;
}

} // namespace

const std::string& command_line_usage() {
    static const std::string usage =
        "usage: vantrel [-h] [--write-icon] [--quit-existing] [--smoke-test]\n"
        "               [--smoke-report PATH] [--smoke-hold-seconds SECONDS]\n"
        "               [--smoke-theme {light,light-gray,gray,black}]\n"
        "               [--smoke-screenshot-dir DIR]\n";
    return usage;
}

const std::string& command_line_help() {
    static const std::string help =
        command_line_usage() +
        "\n"
        "Vantrel\n"
        "\n"
        "options:\n"
        "  -h, --help            show this help message and exit\n"
        "  --write-icon          write the icon file plovik.ico beside the program,\n"
        "                        print its path and exit\n"
        "  --quit-existing       ask the running Vantrel to quit and wait until it has\n"
        "                        exited\n"
        "  --smoke-test          self-check mode: drive the window, capture and\n"
        "                        clipboard and write a report\n"
        "  --smoke-report PATH   file for self-check reports; also reports a failed\n"
        "                        start there\n"
        "  --smoke-hold-seconds SECONDS\n"
        "                        self-check mode: shut down this long after the window\n"
        "                        opened (default: 15)\n"
        "  --smoke-theme {light,light-gray,gray,black}\n"
        "                        self-check mode: switch to this theme once the window\n"
        "                        is open\n"
        "  --smoke-screenshot-dir DIR\n"
        "                        self-check mode: folder for window pictures; also runs\n"
        "                        the scripted self-check\n";
    return help;
}

CommandLineResult parse_command_line(const std::vector<std::string>& arguments) {
    try {
        return parse(arguments);
    } catch (const UsageError& error) {
        return CommandLineExit{
            2, {}, command_line_usage() + "vantrel: error: " + error.message + "\n"};
    }
}

} // namespace vantrel
