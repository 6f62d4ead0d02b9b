// The Debian package that `make package` builds: built here from the test
// build with the same install rules, then read back with dpkg-deb and
// unpacked into a scratch root.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>

#include "scratch_install.h"

namespace tests {
namespace {

namespace fs = std::filesystem;

// Whether a Depends field names `package` with a least version, as in
// "libc6 (>= 2.34), libsdl2-2.0-0 (>= 2.0.12)".
bool declares_least_version(std::string_view depends, const std::string& package) {
  const std::string entry_start = package + " (>= ";
  while (!depends.empty()) {
    const std::size_t end = std::min(depends.find(", "), depends.size());
    if (depends.substr(0, end).starts_with(entry_start)) return true;
    depends.remove_prefix(std::min(end + 2, depends.size()));
  }
  return false;
}

class DebianPackage : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    output_ = new ScratchDirectory("quobble_package");
    CommandResult built =
        run_command(shell_quote(QUOBBLE_CPACK_COMMAND) + " -G DEB --config " +
                    shell_quote(std::string(QUOBBLE_BUILD_DIR) + "/CPackConfig.cmake") + " -B " +
                    shell_quote(output_->path()));
    build_log_ = built.output;
    for (const auto& entry : fs::directory_iterator(output_->path())) {
      if (entry.path().extension() == ".deb") deb_ = entry.path().string();
    }
  }
  static void TearDownTestSuite() {
    delete output_;
    output_ = nullptr;
  }
  void SetUp() override { ASSERT_FALSE(deb_.empty()) << build_log_; }

  static std::string field(const std::string& name) {
    CommandResult result = run_command("dpkg-deb -f " + shell_quote(deb_) + " " + name);
    EXPECT_EQ(result.status, 0) << result.output;
    std::string value = result.output;
    while (!value.empty() && value.back() == '\n') value.pop_back();
    return value;
  }

  static inline ScratchDirectory* output_ = nullptr;
  static inline std::string deb_;
  static inline std::string build_log_;
};

TEST_F(DebianPackage, NamesItselfAndDeclaresItsRuntimeLibraries) {
  EXPECT_EQ(field("Package"), "quobble");
  EXPECT_EQ(field("Section"), "games");
  EXPECT_FALSE(field("Description").empty());
  EXPECT_FALSE(field("Maintainer").empty());
  // Found by dpkg-shlibdeps in the programs, and SDL2, which they load at
  // run time: each with a least version.
  const std::string depends = field("Depends");
  for (const char* library : {"libc6", "libstdc++6", "libsdl2-2.0-0"}) {
    EXPECT_TRUE(declares_least_version(depends, library)) << library << " in: " << depends;
  }
}

TEST_F(DebianPackage, UnpacksTheProgramsManualAndNotice) {
  ScratchDirectory root("quobble_root");
  CommandResult unpacked =
      run_command("dpkg-deb -x " + shell_quote(deb_) + " " + shell_quote(root.path()));
  ASSERT_EQ(unpacked.status, 0) << unpacked.output;
  const fs::path usr = fs::path(root.path()) / "usr";
  for (const std::string& program : built_programs()) {
    EXPECT_EQ(::access((usr / "bin" / program).c_str(), X_OK), 0) << program;
  }
  CommandResult page =
      run_command("gzip -dc " + shell_quote((usr / "share/man/man6/quobble.6.gz").string()));
  EXPECT_EQ(page.status, 0);
  EXPECT_NE(page.output.find(".SH NAME"), std::string::npos) << page.output;
  EXPECT_NE(page.output.find("SDL_AUDIODRIVER=dummy"), std::string::npos);
  for (const char* sibling : {"auftakt", "plauder"}) {
    CommandResult link = run_command(
        "gzip -dc " +
        shell_quote((usr / "share/man/man6" / (std::string(sibling) + ".6.gz")).string()));
    EXPECT_EQ(link.output, ".so man6/quobble.6\n") << sibling;
  }
  EXPECT_TRUE(fs::is_regular_file(usr / "share/doc/quobble/copyright"));
  // The sound library is loaded at run time, after the first picture: the
  // programs do not link it.
  for (const std::string& program : built_programs()) {
    CommandResult needed = run_command("readelf -d " + shell_quote((usr / "bin" / program).string()));
    ASSERT_EQ(needed.status, 0) << needed.output;
    EXPECT_NE(needed.output.find("(NEEDED)"), std::string::npos) << needed.output;
    EXPECT_EQ(needed.output.find("libSDL2"), std::string::npos) << program << ": " << needed.output;
  }

  // Nothing else: no test programs, nothing outside /usr.
  CommandResult listing = run_command("dpkg-deb -c " + shell_quote(deb_));
  ASSERT_EQ(listing.status, 0);
  std::istringstream lines(listing.output);
  for (std::string line; std::getline(lines, line);) {
    const std::string path = line.substr(line.rfind(' ') + 1);
    EXPECT_TRUE(path.starts_with("./usr/")) << line;
    EXPECT_EQ(path.find("term_probe"), std::string::npos) << line;
  }
}

TEST_F(DebianPackage, AptCanInstallItHere) {
  CommandResult simulated = run_command("apt-get install --simulate " + shell_quote(deb_));
  EXPECT_EQ(simulated.status, 0) << simulated.output;
  EXPECT_NE(simulated.output.find("Inst quobble"), std::string::npos) << simulated.output;
}

}  // namespace
}  // namespace tests
