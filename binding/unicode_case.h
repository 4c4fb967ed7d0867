#pragma once
// Case conversion of UTF-8 text by the full Unicode mappings (one code point may become
// several, as U+0130 becomes "i" and a combining dot). Bytes that are not valid UTF-8 are
// kept as they are.
#include <string>
#include <string_view>

namespace vantrel {

std::string lower_case(std::string_view utf8);

// A letter that follows another letter becomes lower case, every other letter takes its
// title-case form: "f8" gives "F8", "media play" gives "Media Play".
std::string title_case(std::string_view utf8);

} // namespace vantrel
