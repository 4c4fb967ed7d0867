#pragma once
// Under Wine, the memory of another process as Linux counts it, from /proc/<pid>/status
// through Wine's Z: drive, beside what GetProcessMemoryInfo reports for the same process.
// Linux's peak resident size (VmHWM) can be reset through clear_refs, which gives the peak
// of one capture without polling the process while it works.
#include "bench/windows_unix_cpu.h"

#include <windows.h>

#include <psapi.h>

#include <sstream>
#include <string>

namespace vantrel::bench {

// One "Name:   1234 kB" line of /proc/<pid>/status in bytes, or -1.
inline double unix_status_bytes(int pid, const std::string& name) {
    std::istringstream lines(read_unix_file("/proc/" + std::to_string(pid) + "/status"));
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, name.size() + 1, name + ":") == 0) {
            return std::stod(line.substr(name.size() + 1)) * 1024;
        }
    }
    return -1;
}

// Sets VmHWM back to the present resident size; false when /proc cannot be written.
inline bool reset_unix_peak(int pid) {
    const std::string path = "Z:\\proc\\" + std::to_string(pid) + "\\clear_refs";
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const bool ok = WriteFile(file, "5", 1, &written, nullptr) && written == 1;
    CloseHandle(file);
    return ok;
}

// PrivateUsage as GetProcessMemoryInfo gives it, or -1.
inline double private_usage_bytes(HANDLE process) {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    if (!process ||
        !GetProcessMemoryInfo(process, reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof(counters))) {
        return -1;
    }
    return static_cast<double>(counters.PrivateUsage);
}

} // namespace vantrel::bench
