// The system installed into a temporary folder, as `make install` installs
// it, for tests that run the installed programs or read what was installed.
//
//   tests::ScratchInstall installed({tests::ScratchInstall::kWithProbes});
//   tests::PtyTerminal term(installed.program("quobble"), options);
//
// The folder and everything in it is removed when the object goes.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tests {

// Exit status and standard output (with standard error) of a shell command.
struct CommandResult {
  int status = -1;
  std::string output;
};
CommandResult run_command(const std::string& command);

// A fresh temporary directory, removed with its contents by the destructor.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(std::string_view stem);
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Writes an executable shell script at `path` that, when run, creates
// `marker` and prints `text`: a program planted where the system must not
// look for its own.
void plant_script(const std::string& path, const std::string& marker, std::string_view text);

class ScratchInstall {
 public:
  enum Extra { kWithProbes };
  // Installs the build tree into a new prefix; with kWithProbes the
  // platform's probe programs go into the same bin folder.
  explicit ScratchInstall(std::vector<Extra> extras = {});
  const std::string& prefix() const { return directory_.path(); }
  std::string program(std::string_view name) const;
  // What the installation printed; empty status 0 when it worked.
  const CommandResult& result() const { return result_; }

 private:
  ScratchDirectory directory_;
  CommandResult result_;
};

// The programs the build made, in the order of the chain.
std::vector<std::string> built_programs();

// The shell quoting of one word.
std::string shell_quote(std::string_view word);

}  // namespace tests
