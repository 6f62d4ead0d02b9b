// The installed system: what `make install` puts into a prefix, and that an
// installed program started from another directory starts its sibling from
// the installed folder, never a program of the same name in the current
// directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "pty_terminal.h"
#include "scratch_install.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

std::string executable_of(pid_t pid) {
  std::error_code error;
  return fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

TEST(Installation, PutsTheProgramsSideBySideWithManualAndNotice) {
  ScratchInstall installed;
  ASSERT_EQ(installed.result().status, 0) << installed.result().output;
  ASSERT_FALSE(built_programs().empty());
  for (const std::string& program : built_programs()) {
    EXPECT_EQ(::access(installed.program(program).c_str(), X_OK), 0) << program;
  }
  const fs::path share = fs::path(installed.prefix()) / "share";
  for (const char* page : {"quobble", "auftakt", "plauder"}) {
    EXPECT_TRUE(fs::is_regular_file(share / "man/man6" / (std::string(page) + ".6.gz"))) << page;
  }
  EXPECT_TRUE(fs::is_regular_file(share / "doc/quobble/copyright"));
  // The test programs are installed only on request.
  EXPECT_FALSE(fs::exists(installed.program("term_probe_first")));
}

TEST(Installation, StartsTheInstalledSiblingNotOneInTheWorkingDirectory) {
  ScratchInstall installed({ScratchInstall::kWithProbes});
  ASSERT_EQ(installed.result().status, 0) << installed.result().output;
  ScratchDirectory elsewhere("quobble_cwd");
  const std::string marker = elsewhere.path() + "/planted_ran";
  plant_script(elsewhere.path() + "/term_probe_second", marker, "GEPFLANZT");

  PtyTerminal::Options options;
  options.rows = 30;
  options.working_directory = elsewhere.path();
  PtyTerminal term(installed.program("term_probe_first"), options);
  ASSERT_TRUE(term.wait_for_row(7, "bereit")) << term.describe();
  term.send("x");
  ASSERT_TRUE(term.wait_for_row(20, "zweites sieht:")) << term.describe();
  EXPECT_EQ(executable_of(term.pid()), installed.program("term_probe_second"));
  EXPECT_FALSE(fs::exists(marker));
  EXPECT_FALSE(term.contains("GEPFLANZT")) << term.describe();
  term.send("e");
  EXPECT_EQ(term.wait_exit(), 0);
}

}  // namespace
}  // namespace tests
