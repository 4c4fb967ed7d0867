// Stage G of the self-check run: the clipboard cleanup sequence.
#include "app/plovik.h"

namespace vantrel {

void Plovik::_smoke_clipboard_cleanup(const std::filesystem::path&) {}

} // namespace vantrel
