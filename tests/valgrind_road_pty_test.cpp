// A short road under valgrind: quobble boots (Esc through the memory
// count), the sound device starts on its thread, and EXIT at the prompt ends
// the program through end_program. Any memory error or leak fails the run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_terminal.h"

namespace tests {
namespace {

constexpr int kValgrindFailed = 99;

// Programs built with the sanitizers cannot run under valgrind.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

std::string file_text(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ValgrindRoad, BootAndExitRunClean) {
  if (kSanitized) GTEST_SKIP() << "built with the sanitizers";
  const std::filesystem::path suppressions =
      std::filesystem::path(__FILE__).parent_path() / "valgrind.supp";
  ASSERT_TRUE(std::filesystem::exists(suppressions)) << suppressions;
  const std::string log =
      (std::filesystem::temp_directory_path() / ("valgrind_road_" + std::to_string(::getpid())))
          .string();
  PtyTerminal::Options options;
  options.args = {"--error-exitcode=" + std::to_string(kValgrindFailed),
                  "--leak-check=full",
                  "--show-leak-kinds=definite,indirect",
                  "--errors-for-leak-kinds=definite,indirect",
                  "--suppressions=" + suppressions.string(),
                  "--log-file=" + log,
                  program_path("quobble")};
  PtyTerminal term("/usr/bin/valgrind", options);
  ASSERT_TRUE(term.wait_for_row(11, "Press <ESC> to bypass MEMORY test", 120s))
      << term.describe();
  term.send(keys::kEsc);
  ASSERT_TRUE(term.wait_for_row(23, "C:\\>█", 120s)) << term.describe();
  term.send("exit\r");
  const std::optional<int> status = term.wait_exit(120s);
  const std::string report = file_text(log);
  std::filesystem::remove(log);
  EXPECT_EQ(status, 0) << report;
  EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << report;
}

}  // namespace
}  // namespace tests
