#pragma once
// Console output of a windowed program: written to the standard handles when the program
// has them (a pipe, a file, or Wine's terminal), else to the console of the parent process.
#include <string_view>

namespace vantrel {

void write_stdout(std::string_view text);
void write_stderr(std::string_view text);
// One line on standard output: `text` and a line break.
void print_line(std::string_view text);

} // namespace vantrel
