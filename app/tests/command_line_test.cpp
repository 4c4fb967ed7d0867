#include "app/command_line.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

using Args = std::vector<std::string>;

} // namespace

// Readable failure messages.
void PrintTo(const CommandLineOptions& o, std::ostream* os) {
    *os << "{write_icon=" << o.write_icon << " quit_existing=" << o.quit_existing
        << " smoke_test=" << o.smoke_test << " smoke_report=" << o.smoke_report.value_or("-")
        << " smoke_hold_seconds=" << o.smoke_hold_seconds
        << " smoke_theme=" << o.smoke_theme.value_or("-")
        << " smoke_screenshot_dir=" << o.smoke_screenshot_dir.value_or("-") << "}";
}
void PrintTo(const CommandLineExit& e, std::ostream* os) {
    *os << "{status=" << e.status << " stdout=\"" << e.standard_output << "\" stderr=\""
        << e.standard_error << "\"}";
}

namespace {

std::string describe(const Args& args) {
    std::string text = "[";
    for (const auto& arg : args) {
        text += " \"" + arg + "\"";
    }
    return text + " ]";
}

CommandLineOptions with(void (*change)(CommandLineOptions&)) {
    CommandLineOptions options;
    change(options);
    return options;
}

TEST(CommandLine, AcceptedLinesGiveTheOptionRecord) {
    const struct {
        Args args;
        CommandLineOptions expected;
    } cases[] = {
        {{}, {}},
        {{"--write-icon"}, with([](CommandLineOptions& o) { o.write_icon = true; })},
        {{"--quit"}, with([](CommandLineOptions& o) { o.quit_existing = true; })},
        {{"--smoke-te", "--w"}, with([](CommandLineOptions& o) {
             o.smoke_test = true;
             o.write_icon = true;
         })},
        {{"--smoke-test", "--smoke-report", "r.json", "--smoke-hold-seconds=2.5", "--smoke-theme",
          "light-gray", "--smoke-screenshot-dir=C:\\shots dir"},
         with([](CommandLineOptions& o) {
             o.smoke_test = true;
             o.smoke_report = "r.json";
             o.smoke_hold_seconds = 2.5;
             o.smoke_theme = "light-gray";
             o.smoke_screenshot_dir = "C:\\shots dir";
         })},
        // Abbreviated options that take values, in both forms.
        {{"--smoke-th=black", "--smoke-rep", "x", "--smoke-sc", "d", "--smoke-ho", "3"},
         with([](CommandLineOptions& o) {
             o.smoke_theme = "black";
             o.smoke_report = "x";
             o.smoke_screenshot_dir = "d";
             o.smoke_hold_seconds = 3;
         })},
        // The last of a repeated option wins.
        {{"--smoke-theme", "gray", "--smoke-theme", "black"},
         with([](CommandLineOptions& o) { o.smoke_theme = "black"; })},
        // Numbers as Python's float() reads them; a negative number is a value, not an option.
        {{"--smoke-hold-seconds", " 2.5\n"},
         with([](CommandLineOptions& o) { o.smoke_hold_seconds = 2.5; })},
        {{"--smoke-hold-seconds", "+.5"},
         with([](CommandLineOptions& o) { o.smoke_hold_seconds = 0.5; })},
        {{"--smoke-hold-seconds", "1_0"},
         with([](CommandLineOptions& o) { o.smoke_hold_seconds = 10; })},
        {{"--smoke-hold-seconds", "2e1"},
         with([](CommandLineOptions& o) { o.smoke_hold_seconds = 20; })},
        {{"--smoke-hold-seconds", "-1"},
         with([](CommandLineOptions& o) { o.smoke_hold_seconds = -1; })},
        // Words that only look like options: a negative number, a text with a space, "-".
        {{"--smoke-report", "-5"}, with([](CommandLineOptions& o) { o.smoke_report = "-5"; })},
        {{"--smoke-report", "-a b"}, with([](CommandLineOptions& o) { o.smoke_report = "-a b"; })},
        {{"--smoke-report", "-"}, with([](CommandLineOptions& o) { o.smoke_report = "-"; })},
        {{"--smoke-report="}, with([](CommandLineOptions& o) { o.smoke_report = ""; })},
        {{"--smoke-report=a=b"}, with([](CommandLineOptions& o) { o.smoke_report = "a=b"; })},
    };
    for (const auto& c : cases) {
        const auto result = parse_command_line(c.args);
        ASSERT_TRUE(std::holds_alternative<CommandLineOptions>(result)) << describe(c.args);
        EXPECT_EQ(std::get<CommandLineOptions>(result), c.expected) << describe(c.args);
    }
}

TEST(CommandLine, HelpPrintsTheUsageTextAndExitsZero) {
    const Args cases[] = {{"-h"},
                          {"--help"},
                          {"--h"},
                          {"--he"},
                          {"-hh"},
                          {"-h=h"},
                          {"--bogus", "-h"},
                          {"--write-icon", "--help"},
                          {"--smoke-theme", "gray", "--help", "--smoke-theme", "dark"}};
    for (const auto& args : cases) {
        EXPECT_EQ(parse_command_line(args),
                  CommandLineResult(CommandLineExit{0, command_line_help(), ""}))
            << describe(args);
    }
    const std::string& help = command_line_help();
    EXPECT_TRUE(help.starts_with(command_line_usage() + "\nVantrel\n\noptions:\n")) << help;
    for (const char* option :
         {"-h, --help", "--write-icon", "--quit-existing", "--smoke-test", "--smoke-report PATH",
          "--smoke-hold-seconds SECONDS", "(default: 15)",
          "--smoke-theme {light,light-gray,gray,black}", "--smoke-screenshot-dir DIR"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
}

TEST(CommandLine, ComplaintIsTheUsageLineThenTheErrorOnStandardError) {
    EXPECT_EQ(parse_command_line({"--bogus"}),
              CommandLineResult(CommandLineExit{
                  2, "",
                  "usage: vantrel [-h] [--write-icon] [--quit-existing] [--smoke-test]\n"
                  "               [--smoke-report PATH] [--smoke-hold-seconds SECONDS]\n"
                  "               [--smoke-theme {light,light-gray,gray,black}]\n"
                  "               [--smoke-screenshot-dir DIR]\n"
                  "vantrel: error: unrecognized arguments: --bogus\n"}));
}

TEST(CommandLine, RefusedLinesExitTwoWithTheComplaint) {
    const std::string smoke_matches = "--smoke-test, --smoke-report, --smoke-hold-seconds, "
                                      "--smoke-theme, --smoke-screenshot-dir";
    const std::string choices = "(choose from 'light', 'light-gray', 'gray', 'black')";
    const struct {
        Args args;
        std::string complaint;
    } cases[] = {
        {{"--bogus=1", "-x"}, "unrecognized arguments: --bogus=1 -x"},
        {{"--quit", "x", "--bogus", "y"}, "unrecognized arguments: x --bogus y"},
        {{"", "x y"}, "unrecognized arguments:  x y"},
        {{"--", "--help"}, "unrecognized arguments: -- --help"},
        {{"--smoke-report", "r", "--"}, "unrecognized arguments: --"},
        {{"--smoke"}, "ambiguous option: --smoke could match " + smoke_matches},
        {{"--smoke=1"}, "ambiguous option: --smoke=1 could match " + smoke_matches},
        {{"--smoke-t"}, "ambiguous option: --smoke-t could match --smoke-test, --smoke-theme"},
        // Every word is looked at before any is acted on, so an ambiguity beats --help.
        {{"--help", "--smoke"}, "ambiguous option: --smoke could match " + smoke_matches},
        {{"--smoke-report"}, "argument --smoke-report: expected one argument"},
        {{"--smoke-report", "--quit"}, "argument --smoke-report: expected one argument"},
        {{"--smoke-report", "--", "x"}, "argument --smoke-report: expected one argument"},
        {{"--smoke-theme", "--nope"}, "argument --smoke-theme: expected one argument"},
        {{"--smoke-hold-seconds", "-1e3"}, "argument --smoke-hold-seconds: expected one argument"},
        {{"--smoke-hold-seconds", "abc"},
         "argument --smoke-hold-seconds: invalid float value: 'abc'"},
        {{"--smoke-hold-seconds=nan"}, "argument --smoke-hold-seconds: invalid float value: 'nan'"},
        {{"--smoke-hold-seconds", "inf"},
         "argument --smoke-hold-seconds: invalid float value: 'inf'"},
        {{"--smoke-hold-seconds", "1e400"},
         "argument --smoke-hold-seconds: invalid float value: '1e400'"},
        {{"--smoke-hold-seconds", "0x10"},
         "argument --smoke-hold-seconds: invalid float value: '0x10'"},
        {{"--smoke-hold-seconds", "2.5s"},
         "argument --smoke-hold-seconds: invalid float value: '2.5s'"},
        {{"--smoke-hold-seconds", "1__0"},
         "argument --smoke-hold-seconds: invalid float value: '1__0'"},
        {{"--smoke-hold-seconds="}, "argument --smoke-hold-seconds: invalid float value: ''"},
        {{"--smoke-theme", "dark"}, "argument --smoke-theme: invalid choice: 'dark' " + choices},
        {{"--smoke-theme", "Gray"}, "argument --smoke-theme: invalid choice: 'Gray' " + choices},
        {{"--smoke-theme", "it's"}, "argument --smoke-theme: invalid choice: \"it's\" " + choices},
        {{"--smoke-theme", "a\\b\n\x01"},
         "argument --smoke-theme: invalid choice: 'a\\\\b\\n\\x01' " + choices},
        // Words are acted on in order: the first complaint wins over a later --help.
        {{"--smoke-theme", "dark", "--help"},
         "argument --smoke-theme: invalid choice: 'dark' " + choices},
        {{"--write-icon=1"}, "argument --write-icon: ignored explicit argument '1'"},
        {{"--qu="}, "argument --quit-existing: ignored explicit argument ''"},
        {{"--help=x"}, "argument -h/--help: ignored explicit argument 'x'"},
        {{"-hx"}, "argument -h/--help: ignored explicit argument 'x'"},
        {{"-hh=x"}, "argument -h/--help: ignored explicit argument '=x'"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_command_line(c.args),
                  CommandLineResult(CommandLineExit{
                      2, "", command_line_usage() + "vantrel: error: " + c.complaint + "\n"}))
            << describe(c.args);
    }
}

} // namespace
} // namespace vantrel
