/*
 * Runs shell commands, capturing exit status and output, and uses them to install the build tree
 * into a temporary prefix that lives as long as its object. The directory member is built first
 * because the install command names its path. A failed install doesn't throw; its status and
 * output stay in the result for the caller to check.
 */
#include "scratch_install.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace tests {

CommandResult run_command(const std::string& command) {
  CommandResult result;
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return result;
  std::array<char, 4096> buffer;
  std::size_t n;
  while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
    result.output.append(buffer.data(), n);
  }
  int status = ::pclose(pipe);
  // A shell ended by a signal gives -1, the same as a pipe that never opened.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

std::string shell_quote(std::string_view word) {
  std::string quoted = "'";
  for (char c : word) {
    if (c == '\'') {
      // Closes the quotes, adds an escaped quote and reopens them: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  return quoted + "'";
}

ScratchDirectory::ScratchDirectory(std::string_view stem) {
  std::string pattern = (std::filesystem::temp_directory_path() / std::string(stem)).string();
  pattern += "XXXXXX";
  // mkdtemp replaces the six X's in place, so pattern then holds the real name.
  if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
}

ScratchDirectory::~ScratchDirectory() {
  // With an error code remove_all reports failure without throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void plant_script(const std::string& path, const std::string& marker, std::string_view text) {
  {
    std::ofstream script(path);
    script << "#!/bin/sh\ntouch " << shell_quote(marker) << "\necho " << shell_quote(text)
           << "\nsleep 5\n";
  }
  ::chmod(path.c_str(), 0755);
}

ScratchInstall::ScratchInstall(std::vector<Extra> extras) : directory_("quobble_prefix") {
  const std::string install = shell_quote(QUOBBLE_CMAKE_COMMAND) + " --install " +
                              shell_quote(QUOBBLE_BUILD_DIR) + " --prefix " + shell_quote(prefix());
  result_ = run_command(install);
  for (Extra extra : extras) {
    // A failed step ends the loop, so its status isn't overwritten by a later one.
    if (result_.status != 0) break;
    if (extra == kWithProbes) {
      CommandResult probes = run_command(install + " --component probe_programs");
      result_.status = probes.status;
      result_.output += probes.output;
    }
  }
}

std::string ScratchInstall::program(std::string_view name) const {
  return prefix() + "/bin/" + std::string(name);
}

std::vector<std::string> built_programs() {
  std::vector<std::string> programs;
  std::string list = QUOBBLE_PROGRAMS;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(',', start);
    // The last name has no comma; start then passes size() and the loop ends.
    if (end == std::string::npos) end = list.size();
    if (end > start) programs.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return programs;
}

}  // namespace tests
