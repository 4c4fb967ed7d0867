#pragma once
// Names the calling thread, as debuggers, profilers and crash dumps show it. Every thread the
// program starts names itself first. Never fails: a system without thread names keeps none.
namespace vantrel {

// At most 15 characters, so that every system keeps the whole name.
void name_this_thread(const char* name) noexcept;

} // namespace vantrel
