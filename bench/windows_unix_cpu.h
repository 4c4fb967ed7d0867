#pragma once
// Under Wine, the CPU time of a process as Linux counts it, read from /proc through Wine's
// Z: drive (the whole Unix tree): the benchmark's check on GetProcessTimes, and the only
// way to see wineserver's share, which every round trip of a Wine program adds to. Finds
// nothing on Windows.
#include <windows.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

namespace vantrel::bench {

inline std::string read_unix_file(const std::string& path) {
    std::ifstream in("Z:" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The first process whose command line holds `needle` and whose environment holds
// `environment` (both as bytes; empty matches all).
inline std::optional<int> find_unix_process(const std::string& needle,
                                            const std::string& environment = {}) {
    WIN32_FIND_DATAA entry;
    HANDLE find = FindFirstFileA("Z:\\proc\\*", &entry);
    if (find == INVALID_HANDLE_VALUE) {
        return std::nullopt;
    }
    std::optional<int> found;
    do {
        const std::string name = entry.cFileName;
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        if (read_unix_file("/proc/" + name + "/cmdline").find(needle) != std::string::npos &&
            (environment.empty() ||
             read_unix_file("/proc/" + name + "/environ").find(environment) != std::string::npos)) {
            found = std::stoi(name);
        }
    } while (!found && FindNextFileA(find, &entry));
    FindClose(find);
    return found;
}

// User and system time in milliseconds, or a negative value once the process is gone.
inline double unix_cpu_ms(int pid) {
    const std::string stat = read_unix_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t name_end = stat.rfind(')'); // the name may hold spaces
    if (name_end == std::string::npos) {
        return -1;
    }
    std::istringstream fields(stat.substr(name_end + 2));
    std::string field;
    double ticks = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i >= 14) { // utime, stime
            ticks += std::stod(field);
        }
    }
    constexpr double TICKS_PER_SECOND = 100; // USER_HZ, the same on every Linux
    return ticks * 1000.0 / TICKS_PER_SECOND;
}

} // namespace vantrel::bench
