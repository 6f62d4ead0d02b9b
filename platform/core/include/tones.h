// Tone output as the programs see it: the tone queue's entries, the music
// settings and Music strings.
//
// Music strings (a Music Macro Language) are translated into queue entries
// here; the queue itself plays out on the console's clock (see console.h:
// play_tone, play_music, beep) and, at the same time, on the device's sound
// sink (sound_device.h) that makes the sound the user hears.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Durations in the queue count units of 1/400 second.
inline constexpr int kUnitsPerSecond = 400;
inline constexpr std::size_t kToneQueueCapacity = 38;

// One queue entry: a square-wave tone, or a silence when freq_hz is 0.
struct Tone {
  int freq_hz = 0;
  int units = 0;
  friend bool operator==(const Tone&, const Tone&) = default;
};

enum class Articulation { normal, staccato, legato };

// The music settings of one program; they carry over from one string to the
// next for the whole run.
struct MusicSettings {
  int tempo = 120;   // quarter notes per minute, 32..255
  int length = 4;    // default note length 1..64 (a 1/L note)
  int octave = 4;    // 0..6
  Articulation articulation = Articulation::normal;
  bool background = false;  // MB: queue and go on; MF: wait for the music
  friend bool operator==(const MusicSettings&, const MusicSettings&) = default;
};

// A fault in a Music string: names the string and the 0-based position of the
// offending character.
class MusicError : public std::runtime_error {
 public:
  MusicError(std::string music, std::size_t position, const std::string& what);
  const std::string& music() const { return music_; }
  std::size_t position() const { return position_; }

 private:
  std::string music_;
  std::size_t position_;
};

// Translates a Music string into queue entries, updating `settings` as its
// commands go. Throws MusicError for a fault (before anything is queued).
std::vector<Tone> translate_music(std::string_view music, MusicSettings& settings);

// play_tone's duration: ticks of 1/18.2 s times 22, rounded, at most 65535.
int ticks_to_units(double ticks);

// Frequency of note `semitone` (0 = C .. 11 = B) in `octave` (0..6).
int note_frequency(int octave, int semitone);

}  // namespace platform
