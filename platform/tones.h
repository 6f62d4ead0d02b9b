// Tone output: the tone queue's entries, Music strings and the sound device.
//
// Music strings (a Music Macro Language) are translated into queue entries
// here; the queue itself plays out on the console's clock (see console.h:
// play_tone, play_music, beep) and, at the same time, on a ToneSink that makes
// the sound the user hears.
#pragma once

#include <cstdint>
#include <memory>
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

// Where the queue's sound goes: the sound device of the real console, a
// recorder in tests. Entries arrive in queue order and play back to back.
class ToneSink {
 public:
  virtual ~ToneSink() = default;
  virtual void play(const Tone& tone) = 0;
  // Silences at once and forgets everything queued.
  virtual void stop() = 0;
  // The console's alert beep (queued behind what is playing).
  virtual void beep() = 0;
  // True while the device still has sound queued that it has not played
  // yet: an entry queued now then follows the last one without a gap.
  virtual bool has_queued_sound() = 0;
};

// Where a device that plays entries back to back stands: it starts a run of
// sound after `lead_units` of silence (so that the entries that follow in
// real time arrive before they are needed) and is busy until the last entry
// has played. A sink without a real device answers has_queued_sound from it,
// so the tone queue keeps the same timings with or without sound.
class PlayoutModel {
 public:
  explicit PlayoutModel(int lead_units) : lead_us_(lead_units * (1'000'000 / kUnitsPerSecond)) {}
  void play(std::int64_t now_us, int units) {
    if (units <= 0) return;
    if (end_us_ <= now_us) end_us_ = now_us + lead_us_;
    end_us_ += units * (1'000'000 / kUnitsPerSecond);
  }
  void stop() { end_us_ = 0; }
  bool busy(std::int64_t now_us) const { return end_us_ > now_us; }
  // When the last entry will have played (0 before the first).
  std::int64_t end_us() const { return end_us_; }

 private:
  std::int64_t lead_us_;
  std::int64_t end_us_ = 0;
};

// beep sounds 800 Hz for a quarter of a second.
inline constexpr int kBeepFrequency = 800;
inline constexpr int kBeepUnits = 100;

// Band-limited square-wave synthesis at 48 000 samples per second (one unit is
// exactly 120 samples), the same code the sound device's callback runs.
//
// Entries play back to back on the synth's own sample clock. The phase runs on
// across entries, a tone that meets silence ramps its level over a few samples
// instead of cutting, and only harmonics below about 20 kHz are summed, so
// high tones come out as clean sines instead of aliases. Not thread-safe: the
// sound device guards it with its own lock.
class SquareSynth {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kSamplesPerUnit = kSampleRate / kUnitsPerSecond;
  // Length of the level ramp where a tone starts or stops (about 0.7 ms).
  static constexpr int kRampSamples = 32;
  // What is left of a tone cut as soon as it started: one unit, ramped in
  // and out.
  static constexpr std::int64_t kClickSamples = kSamplesPerUnit;
  // Peak level of a plain square wave (of full scale).
  static constexpr float kLevel = 0.3f;

  SquareSynth();
  ~SquareSynth();
  SquareSynth(SquareSynth&&) noexcept;
  SquareSynth& operator=(SquareSynth&&) noexcept;

  // Appends an entry behind everything queued.
  void push(const Tone& tone);
  // Appends an entry that arrives in real time. When nothing is queued it
  // first waits out `lead_units` of silence, so that the entries that follow
  // it in real time reach the synth before its output needs them.
  void push_live(const Tone& tone, int lead_units);
  // Forgets everything queued; a sounding tone fades out within kRampSamples.
  // A tone that has not sounded yet behind the lead, or has sounded for less
  // than kClickSamples, still plays to kClickSamples in all: a click.
  void clear();
  // True when nothing is queued and the output has come to rest.
  bool idle() const;
  // Samples still queued from the current position on.
  std::int64_t queued_samples() const;
  // Samples rendered since the synth was made.
  std::int64_t position() const;
  // Fills `out` with the next samples (silence when the queue is empty).
  void render(float* out, std::size_t count);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Frames the sound device's callback renders at a time (about 10.7 ms), and
// the lead before a run of sound: two callbacks, in whole units.
inline constexpr int kSoundBufferFrames = 512;
inline constexpr int kSoundLeadUnits =
    (2 * kSoundBufferFrames + SquareSynth::kSamplesPerUnit - 1) / SquareSynth::kSamplesPerUnit;

// Opens the machine's sound device (SDL2). Returns nullptr when there is
// none; the caller then stays silent with every timing unchanged.
std::unique_ptr<ToneSink> open_sound_device();

}  // namespace platform
