// Music strings into queue entries: pitches, lengths, articulation, settings
// and the faults that stop a string.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tones.h"

namespace platform {
namespace {

using Tones = std::vector<Tone>;

// Takes tempo, length and octave in the order T, L, O of the music commands, which is also the
// member order that the aggregate return relies on.
MusicSettings settings_with(int tempo, int length, int octave,
                            Articulation articulation = Articulation::normal,
                            bool background = false) {
  return {tempo, length, octave, articulation, background};
}

struct MusicCase {
  const char* name;
  // One MusicSettings serves all of them, so a later string starts with what an earlier one set:
  // in "C8C0C64" then "L2C", only the last note is a half note.
  std::vector<std::string> strings;  // played one after another
  Tones expected;                    // every entry of all strings, in order
  MusicSettings after;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in failure
// messages instead of its raw bytes.
void PrintTo(const MusicCase& c, std::ostream* os) { *os << c.name; }

class MusicTable : public testing::TestWithParam<MusicCase> {};

TEST_P(MusicTable, QueuesEntriesAndLeavesSettings) {
  const MusicCase& c = GetParam();
  MusicSettings settings;
  Tones all;
  for (const std::string& s : c.strings) {
    // The entries come back per string and are joined, so the expected list has no mark where one
    // string ends. A string that queues nothing, such as "P0", leaves no trace in it.
    const Tones part = translate_music(s, settings);
    all.insert(all.end(), part.begin(), part.end());
  }
  EXPECT_EQ(all, c.expected);
  EXPECT_EQ(settings, c.after);
}

// The defaults of MusicSettings: tempo 120, length 4, octave 4, normal articulation, music in the
// foreground. Cases that end where they began compare against it.
const MusicSettings kStart;

// A note lasts 96000 / (tempo * length) units, with fractions dropped: T120 L4 gives 200, T120 L64
// gives 12. Normal articulation sounds 7/8 and rests 1/8, each cut to a whole number, so 12
// becomes 10 and 1 and a unit may be lost. Staccato splits 3/4 to 1/4, and legato has no rest. A
// rest of 0 units is left out: T255 L64 gives 5 units, thus 4 of tone and no silence, while
// staccato still gets 3 and 1.
INSTANTIATE_TEST_SUITE_P(
    Strings, MusicTable,
    testing::Values(
        MusicCase{"C_with_start_values", {"C"}, {{1047, 175}, {0, 25}}, kStart},
        MusicCase{"T120_L64", {"T120L64C"}, {{1047, 10}, {0, 1}}, settings_with(120, 64, 4)},
        MusicCase{"T255_L64_no_silence", {"T255L64C"}, {{1047, 4}}, settings_with(255, 64, 4)},
        MusicCase{"T255_L64_staccato",
                  {"MST255L64C"},
                  {{1047, 3}, {0, 1}},
                  settings_with(255, 64, 4, Articulation::staccato)},
        MusicCase{"legato_lower_case",
                  {"t150l8mlc"},
                  {{1047, 80}},
                  settings_with(150, 8, 4, Articulation::legato)},
        MusicCase{"staccato_then_normal",
                  {"MSC", "MNC"},
                  {{1047, 150}, {0, 50}, {1047, 175}, {0, 25}},
                  kStart},
        // Octave 6 B halved: 1975.5 and 987.75 show the rounding, half up.
        MusicCase{"down_to_octave_0_and_back",
                  {"O6b<b<b<b<b<b<b>b>b>b>b>b>b"},
                  {{7902, 175}, {0, 25}, {3951, 175}, {0, 25}, {1976, 175}, {0, 25},
                   {988, 175},  {0, 25}, {494, 175},  {0, 25}, {247, 175},  {0, 25},
                   {123, 175},  {0, 25}, {247, 175},  {0, 25}, {494, 175},  {0, 25},
                   {988, 175},  {0, 25}, {1976, 175}, {0, 25}, {3951, 175}, {0, 25},
                   {7902, 175}, {0, 25}},
                  settings_with(120, 4, 6)},
        MusicCase{"octave_limits_ignored",
                  {"O0<C", "O6>C"},
                  {{65, 175}, {0, 25}, {4186, 175}, {0, 25}},
                  settings_with(120, 4, 6)},
        MusicCase{"a_of_octave_2", {"O2A"}, {{440, 175}, {0, 25}}, settings_with(120, 4, 2)},
        // A# of octave 5 is 3729.5 Hz; sharps and flats name the same key.
        MusicCase{"accidentals",
                  {"O5A+B-", "O4C#D-"},
                  {{3730, 175}, {0, 25}, {3730, 175}, {0, 25},
                   {1109, 175}, {0, 25}, {1109, 175}, {0, 25}},
                  kStart},
        MusicCase{"note_lengths",
                  {"C8C0C64", "L2C"},
                  {{1047, 87}, {0, 12}, {1047, 175}, {0, 25}, {1047, 10}, {0, 1},
                   {1047, 350}, {0, 50}},
                  settings_with(120, 2, 4)},
        // Dots: 200 + 100 + 50 + 25; at L3 266 + 133 + 66 (whole parts).
        MusicCase{"dots",
                  {"C.", "C...", "L3C.."},
                  {{1047, 262}, {0, 37}, {1047, 328}, {0, 46}, {1047, 406}, {0, 58}},
                  settings_with(120, 3, 4)},
        MusicCase{"slowest_whole_note", {"T32L1C"}, {{1047, 2625}, {0, 375}},
                  settings_with(32, 1, 4)},
        MusicCase{"pauses",
                  {"P4", "P4.", "P0", "P0..", "P64"},
                  {{0, 200}, {0, 300}, {0, 12}},
                  kStart},
        // N numbers notes from octave 0 C; N0 is a pause of the current length.
        MusicCase{"note_numbers",
                  {"N1", "N37", "N84", "L8N0"},
                  {{65, 175}, {0, 25}, {523, 175}, {0, 25}, {7902, 175}, {0, 25}, {0, 100}},
                  settings_with(120, 8, 4)},
        MusicCase{"blanks_anywhere",
                  {" O 2 A ", "L 1 6 C", "C 8 . "},
                  {{440, 175}, {0, 25}, {262, 43}, {0, 6}, {262, 131}, {0, 18}},
                  settings_with(120, 16, 2)},
        MusicCase{"five_digit_numbers", {"L00004T00120C"}, {{1047, 175}, {0, 25}}, kStart},
        MusicCase{"settings_only",
                  {"O0", "O1L64", "MBL64"},
                  {},
                  settings_with(120, 64, 1, Articulation::normal, true)},
        MusicCase{"background_and_back", {"MB", "MF"}, {}, kStart},
        MusicCase{"empty", {""}, {}, kStart}),
    [](const testing::TestParamInfo<MusicCase>& p) { return p.param.name; });

// The climbing phrase of the chat: six strings after "O0", one octave each.
TEST(MusicPhrase, SixStringsClimbFromOctave0To5AndLeaveOctave6) {
  // These settings live through the whole climb. The final > of each string raises the octave for
  // the next one, so the strings have to be translated in this order.
  MusicSettings settings;
  translate_music("O0", settings);
  const int c_of_octave[] = {65, 131, 262, 523, 1047, 2093};
  const int b_of_octave[] = {123, 247, 494, 988, 1976, 3951};
  int octave = 0;
  // Runs for the lengths 17, 21, 25, 29, 33 and 37, one for each entry of the two frequency
  // tables. Adding an entry to a table or changing the step means changing the other as well.
  for (int n = 17; n <= 37; n += 4, ++octave) {
    const std::string s = "MS L " + std::to_string(n) + "CEFG+A+BA+G+FED>";
    const Tones tones = translate_music(s, settings);
    // Each note gives a tone and a silence, because even the shortest, 21 units at L37, leaves a
    // rest of 5. ASSERT rather than EXPECT stops the test here, before the indexing below could
    // run past the end of a shorter result.
    ASSERT_EQ(tones.size(), 22u) << s;  // 11 staccato notes
    // Integer division, as for the expected entries in the table above: L17 gives 47 units, hence
    // 35 of tone and 11 of silence.
    const int d = 96000 / (120 * n);
    EXPECT_EQ(tones[0], (Tone{c_of_octave[octave], 3 * d / 4})) << s;
    EXPECT_EQ(tones[1], (Tone{0, d / 4})) << s;
    // Entry 10 is the tone of the sixth note, the B at the top of the phrase, since each note
    // takes two entries.
    EXPECT_EQ(tones[10].freq_hz, b_of_octave[octave]) << s;
    EXPECT_EQ(settings.octave, octave + 1) << s;
  }
  EXPECT_EQ(settings.octave, 6);
  EXPECT_EQ(settings.length, 37);
}

struct FaultCase {
  const char* music;
  // 0-based. For a number out of range it is the first digit, even behind a blank ("C 65" gives
  // 2). For a missing number it is where the digit should have been, which may be the end of the
  // string ("O" gives 1). A number with too many digits fails at the sixth one ("L123456" gives
  // 6).
  std::size_t position;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
  *os << '"' << c.music << "\" fails at " << c.position;
}

class MusicFaults : public testing::TestWithParam<FaultCase> {};

TEST_P(MusicFaults, NameStringAndPositionAndChangeNothing) {
  const FaultCase& c = GetParam();
  // A sound prefix must not leak: neither its settings nor its notes count.
  MusicSettings settings;
  try {
    translate_music(c.music, settings);
    // Reached only when nothing was thrown. FAIL returns from the test, so the check of the
    // settings below is skipped in that case.
    FAIL() << "no fault found in " << c.music;
  } catch (const MusicError& e) {
    EXPECT_EQ(e.music(), c.music);
    EXPECT_EQ(e.position(), c.position) << e.what();
    EXPECT_THAT(e.what(), testing::StartsWith("Music string \"" + std::string(c.music) + "\": "));
    // The message counts from 1 for the reader, while position() counts from 0.
    EXPECT_THAT(e.what(), testing::HasSubstr("at position " + std::to_string(c.position + 1)));
  }
  // "MBO3CDE$" shows why this matters: the background mode and octave 3 have been read by the time
  // the $ fails, yet the caller's settings must still be the initial ones.
  EXPECT_EQ(settings, kStart);
}

// No name generator is given, so GoogleTest numbers these tests by their place in the list;
// inserting a case in the middle renumbers those behind it. In "O4\xc3\xa4" the position is that
// of the first byte of the two-byte character.
INSTANTIATE_TEST_SUITE_P(
    Strings, MusicFaults,
    testing::Values(FaultCase{"O7C", 1}, FaultCase{"H", 0}, FaultCase{"x", 0},
                    FaultCase{"MBO3CDE$", 7}, FaultCase{".", 0}, FaultCase{"C-", 1},
                    FaultCase{"F-", 1}, FaultCase{"B+", 1}, FaultCase{"B#", 1},
                    FaultCase{"E+", 1}, FaultCase{"E#", 1}, FaultCase{"L0", 1},
                    FaultCase{"L65", 1}, FaultCase{"T31", 1}, FaultCase{"T256", 1},
                    FaultCase{"O", 1}, FaultCase{"OC", 1}, FaultCase{"P", 1},
                    FaultCase{"P65", 1}, FaultCase{"N85", 1}, FaultCase{"N", 1},
                    FaultCase{"C65", 1}, FaultCase{"C 65", 2}, FaultCase{"MX", 1},
                    FaultCase{"MS M", 4}, FaultCase{"L123456", 6}, FaultCase{"N1.", 2},
                    FaultCase{"O4\xc3\xa4", 2}));

// A plain TEST that does not use the MusicFaults fixture. The parameterised tests run under the
// name Strings/MusicFaults, so the two suites stay apart.
TEST(MusicFaults, MessageSaysWhatAndWhere) {
  MusicSettings settings;
  try {
    translate_music("O7C", settings);
    FAIL();
  } catch (const MusicError& e) {
    EXPECT_STREQ(e.what(), "Music string \"O7C\": octave out of range at position 2 (offset 1)");
  }
}

TEST(PlayToneUnits, TicksTimes22Rounded) {
  EXPECT_EQ(ticks_to_units(0.1), 2);    // 2.2
  EXPECT_EQ(ticks_to_units(0.03), 1);   // 0.66
  EXPECT_EQ(ticks_to_units(1), 22);
  EXPECT_EQ(ticks_to_units(0.25), 6);   // 5.5 rounds up
  EXPECT_EQ(ticks_to_units(0.21), 5);   // 4.62
  // 65535 ticks would make 1441770 units; the result is held at the limit of 65535.
  EXPECT_EQ(ticks_to_units(65535), 65535);
}

}  // namespace
}  // namespace platform
