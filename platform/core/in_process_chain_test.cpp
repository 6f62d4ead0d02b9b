#include "in_process_chain.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "virtual_device.h"

namespace platform {
namespace {

// A virtual face that runs the programs in one process, as the web face
// does: its hand-overs go through the chain.
class ChainDevice : public VirtualDevice {
 public:
  explicit ChainDevice(InProcessChain& chain) : chain_(chain) {}
  bool inherited(Screen& screen, KeyQueue& keys) override { return chain_.inherited(screen, keys); }
  [[noreturn]] void start_program(std::string_view name, const Screen& screen,
                                  const KeyQueue& keys) override {
    chain_.start_program(name, screen, keys);
  }
  [[noreturn]] void end_program(const Screen&, const KeyQueue&) override {
    InProcessChain::end_program();
  }

 private:
  InProcessChain& chain_;
};

// What the programs below saw: the first row of the screen they started on,
// and the keys they read.
std::vector<std::string> g_seen;

void note_start(Console& console) { g_seen.push_back(row_text(console, 1).substr(0, 4)); }

// Writes EINS, reads one of the keys typed and hands over to "second".
void first(Console& console) {
  note_start(console);
  console.locate(1, 1);
  console.print_text("EINS");
  g_seen.push_back(console.poll_key());
  console.start_program("second");
}
// Reads the key the first one left and ends the system.
void second(Console& console) {
  note_start(console);
  g_seen.push_back(console.poll_key());
  console.end_program();
}
void to_nowhere(Console& console) { console.start_program("nirgends"); }
void faulty(Console&) { throw std::runtime_error("kaputt"); }

struct ChainRun {
  explicit ChainRun(std::span<const ProgramEntry> programs) : chain(programs), device(chain) {
    g_seen.clear();
    device.type_at(0, "ab");
  }
  std::string run() {
    return chain.run(device, [this](std::string_view name) { started.emplace_back(name); });
  }
  InProcessChain chain;
  ChainDevice device;
  std::vector<std::string> started;
};

TEST(InProcessChain, TheNextProgramInheritsTheScreenAndTheKeysNotRead) {
  const ProgramEntry programs[] = {{"first", first}, {"second", second}};
  ChainRun run(programs);
  EXPECT_EQ(run.run(), "");
  EXPECT_EQ(run.started, (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(g_seen, (std::vector<std::string>{"    ", "a", "EINS", "b"}));
}

TEST(InProcessChain, AnUnknownProgramOrAFaultEndsTheSystemWithAMessage) {
  const ProgramEntry to_unknown[] = {{"first", to_nowhere}};
  EXPECT_EQ(ChainRun(to_unknown).run(), "first: Das Programm nirgends wurde nicht gefunden.");
  const ProgramEntry with_fault[] = {{"first", first}, {"second", faulty}};
  ChainRun faulty_run(with_fault);
  EXPECT_EQ(faulty_run.run(), "second: kaputt");
  EXPECT_EQ(faulty_run.started, (std::vector<std::string>{"first", "second"}));
}

TEST(InProcessChain, ANewStartBeginsOnTheLastPicture) {
  const ProgramEntry programs[] = {{"second", second}};
  ChainRun run(programs);
  Screen last;
  for (int column = 1; column <= 4; ++column) last.at(1, column).ch = 'Z';
  run.chain.start_again_on(last);
  EXPECT_EQ(run.run(), "");
  EXPECT_EQ(g_seen, (std::vector<std::string>{"ZZZZ", "a"}));
}

}  // namespace
}  // namespace platform
