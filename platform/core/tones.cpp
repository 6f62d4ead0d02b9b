// Music strings: translation of the Music Macro Language into queue entries.

#include "tones.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace platform {

namespace {

// The twelve semitones of octave 6, C to B.
constexpr std::array<int, 12> kOctave6Hz{4186, 4435, 4699, 4978, 5274, 5588,
                                         5920, 6272, 6645, 7040, 7459, 7902};

// Semitone of each note letter A..G within its octave (C = 0).
constexpr std::array<int, 7> kLetterSemitone{9, 11, 0, 2, 4, 5, 7};

std::string fault_message(std::string_view music, std::size_t position, std::string_view what) {
  return "Music string \"" + std::string(music) + "\": " + std::string(what) + " at position " +
         std::to_string(position + 1) + " (offset " + std::to_string(position) + ")";
}

// Reads one string from left to right. Blanks are skipped before every
// character it looks at, so they may stand anywhere, even inside numbers.
class MusicReader {
 public:
  MusicReader(std::string_view music, MusicSettings settings)
      : music_(music), settings_(settings) {}

  std::vector<Tone> translate() {
    while (skip_blanks()) {
      const std::size_t at = pos_;
      const char c = upper(music_[pos_++]);
      switch (c) {
        case 'A': case 'B': case 'C': case 'D': case 'E': case 'F': case 'G':
          note(c);
          break;
        case 'O': settings_.octave = number_in(0, 6, "octave"); break;
        case 'L': settings_.length = number_in(1, 64, "length"); break;
        case 'T': settings_.tempo = number_in(32, 255, "tempo"); break;
        case '<': settings_.octave = std::max(settings_.octave - 1, 0); break;
        case '>': settings_.octave = std::min(settings_.octave + 1, 6); break;
        case 'P': pause(); break;
        case 'N': note_number(); break;
        case 'M': mode(); break;
        default: fail(at, "unknown command");
      }
    }
    return std::move(tones_);
  }

  const MusicSettings& settings() const { return settings_; }

 private:
  static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

  [[noreturn]] void fail(std::size_t position, std::string_view what) const {
    throw MusicError(std::string(music_), position, fault_message(music_, position, what));
  }

  // Moves past blanks; false at the end of the string.
  bool skip_blanks() {
    while (pos_ < music_.size() && music_[pos_] == ' ') ++pos_;
    return pos_ < music_.size();
  }

  bool next_is(char c) { return skip_blanks() && upper(music_[pos_]) == c; }

  bool next_is_digit() {
    return skip_blanks() && music_[pos_] >= '0' && music_[pos_] <= '9';
  }

  // An optional number of up to five digits.
  std::optional<int> number() {
    if (!next_is_digit()) return std::nullopt;
    int value = 0;
    for (int digits = 0; next_is_digit(); ++digits) {
      if (digits == 5) fail(pos_, "number longer than five digits");
      value = value * 10 + (music_[pos_++] - '0');
    }
    return value;
  }

  // A number that must follow its command and lie in [low, high].
  int number_in(int low, int high, std::string_view what) {
    skip_blanks();
    const std::size_t at = pos_;
    const std::optional<int> value = number();
    if (!value) fail(at, std::string(what) + " needs a number");
    if (*value < low || *value > high) fail(at, std::string(what) + " out of range");
    return *value;
  }

  // Units of a 1/k note at the current tempo, followed by any number of dots.
  int duration_with_dots(int k) {
    const int whole = 96000 / (settings_.tempo * k);
    int total = whole;
    int added = whole;
    while (next_is('.')) {
      ++pos_;
      added /= 2;
      total += added;
    }
    return total;
  }

  void note(char letter) {
    int semitone = kLetterSemitone[letter - 'A'];
    if (skip_blanks()) {
      const char accidental = music_[pos_];
      if (accidental == '+' || accidental == '#' || accidental == '-') {
        const bool sharp = accidental != '-';
        // C-, F-, E+ and B+ would name a white key (or leave the octave).
        const bool white_key = sharp ? letter == 'B' || letter == 'E' : letter == 'C' || letter == 'F';
        if (white_key)
          fail(pos_, std::string{letter, accidental} + " is not a note");
        semitone += sharp ? 1 : -1;
        ++pos_;
      }
    }
    const std::size_t length_at = skip_blanks() ? pos_ : music_.size();
    const std::optional<int> length = number();
    if (length && *length > 64) fail(length_at, "note length out of range");
    const int k = length && *length > 0 ? *length : settings_.length;
    sound(note_frequency(settings_.octave, semitone), duration_with_dots(k));
  }

  void pause() {
    skip_blanks();
    const std::size_t at = pos_;
    const std::optional<int> length = number();
    if (!length) fail(at, "pause needs a number");
    if (*length > 64) fail(at, "pause length out of range");
    if (*length == 0) {
      // P0 is ignored, dots and all.
      while (next_is('.')) ++pos_;
      return;
    }
    silence(duration_with_dots(*length));
  }

  void note_number() {
    const int n = number_in(0, 84, "note number");
    const int units = 96000 / (settings_.tempo * settings_.length);
    if (n == 0) {
      silence(units);
      return;
    }
    sound(note_frequency((n - 1) / 12, (n - 1) % 12), units);
  }

  void mode() {
    if (!skip_blanks()) fail(pos_, "M needs N, S, L, F or B");
    switch (upper(music_[pos_])) {
      case 'N': settings_.articulation = Articulation::normal; break;
      case 'S': settings_.articulation = Articulation::staccato; break;
      case 'L': settings_.articulation = Articulation::legato; break;
      case 'F': settings_.background = false; break;
      case 'B': settings_.background = true; break;
      default: fail(pos_, "M needs N, S, L, F or B");
    }
    ++pos_;
  }

  // A note of `units`: a tone and the silence its articulation leaves.
  void sound(int freq_hz, int units) {
    int tone = units;
    int rest = 0;
    switch (settings_.articulation) {
      case Articulation::normal: tone = 7 * units / 8; rest = units / 8; break;
      case Articulation::staccato: tone = 3 * units / 4; rest = units / 4; break;
      case Articulation::legato: break;
    }
    tones_.push_back({freq_hz, std::max(tone, 1)});
    if (rest > 0) tones_.push_back({0, rest});
  }

  void silence(int units) { tones_.push_back({0, units}); }

  std::string_view music_;
  MusicSettings settings_;
  std::size_t pos_ = 0;
  std::vector<Tone> tones_;
};

}  // namespace

MusicError::MusicError(std::string music, std::size_t position, const std::string& what)
    : std::runtime_error(what), music_(std::move(music)), position_(position) {}

std::vector<Tone> translate_music(std::string_view music, MusicSettings& settings) {
  // The settings change only when the whole string is sound.
  MusicReader reader(music, settings);
  std::vector<Tone> tones = reader.translate();
  settings = reader.settings();
  return tones;
}

int ticks_to_units(double ticks) {
  return static_cast<int>(std::min(std::lround(ticks * 22.0), 65535L));
}

int note_frequency(int octave, int semitone) {
  // Dividing by a power of two is exact, so the rounding sees the true value.
  const double hz = std::ldexp(static_cast<double>(kOctave6Hz[semitone]), octave - 6);
  return static_cast<int>(std::floor(hz + 0.5));
}

}  // namespace platform
