#pragma once
// Texts that reach a JSON report or a message box must be valid UTF-8: the JSON writer throws
// on anything else, and a box would show mojibake. Error texts can carry raw bytes of the
// file that caused them (a parser quoting what it last read), so they are repaired first.
#include <string>
#include <string_view>

namespace vantrel {

// `text` with every ill-formed sequence replaced by U+FFFD, one replacement per maximal
// ill-formed subpart (the practice Unicode recommends). Overlong forms, surrogates and values
// above U+10FFFF are ill-formed. Valid text comes back unchanged.
std::string valid_utf8(std::string_view text);

} // namespace vantrel
