// Stage F of the self-check run: the multi-screenshot sequence.
#include "app/plovik.h"

namespace vantrel {

void Plovik::_smoke_multi_capture(const std::filesystem::path&) {}

} // namespace vantrel
