// What the kernel counts of a process the benchmarks started: CPU time,
// peak memory and voluntary wake-ups of its main thread, read from /proc.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>

namespace bench {

// CPU time (user + system) of a process so far, in seconds.
inline double cpu_seconds(pid_t pid) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A numeric field ("VmHWM:", ...) of a /proc status file, or -1.
inline long status_field(const std::string& path, std::string_view name) {
  std::ifstream status(path);
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with(name)) return std::stol(line.substr(name.size() + 1));
  }
  return -1;
}

// Peak resident memory in KiB.
inline long peak_kib(pid_t pid) {
  return status_field("/proc/" + std::to_string(pid) + "/status", "VmHWM:");
}

// How often the main thread has gone to sleep and woken again.
inline long main_thread_wakeups(pid_t pid) {
  const std::string p = std::to_string(pid);
  return status_field("/proc/" + p + "/task/" + p + "/status", "voluntary_ctxt_switches:");
}

}  // namespace bench
