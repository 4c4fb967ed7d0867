#pragma once
// The names that the threads of this process gave themselves.
#include <string>
#include <vector>

namespace vantrel::testing {

// The name of the thread with this id, empty when it has none or has ended.
std::string thread_name(unsigned long thread_id);
// The names of every running thread of this process that has one.
std::vector<std::string> thread_names();

} // namespace vantrel::testing
