// The machine's sound device through SDL2: an audio callback renders the
// square-wave synth at 48 000 samples per second, mono float.

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

#include "square_synth.h"

namespace platform {

namespace {

// Keeps stderr quiet while SDL and the sound libraries under it start up:
// a missing sound card must not scribble over the text screen.
class QuietStderr {
 public:
  QuietStderr() {
    saved_ = dup(STDERR_FILENO);
    const int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null_fd >= 0) dup2(null_fd, STDERR_FILENO);
    if (null_fd >= 0) close(null_fd);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

void discard_log(void*, int, SDL_LogPriority, const char*) {}

class SdlSoundSink : public ToneSink {
 public:
  // Takes over an audio subsystem that is already initialised.
  SdlSoundSink() = default;
  SdlSoundSink(const SdlSoundSink&) = delete;
  SdlSoundSink& operator=(const SdlSoundSink&) = delete;

  bool open() {
    SDL_AudioSpec want{};
    want.freq = SquareSynth::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kSoundBufferFrames;
    want.callback = &SdlSoundSink::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) return false;
    // A tone that starts a run of sound waits out two device buffers, so the
    // tones that follow it in real time reach the synth before the callback
    // needs them; short tones then join without an underrun gap.
    constexpr int unit = SquareSynth::kSamplesPerUnit;
    lead_units_ = kSoundLeadUnits;
    if (have.samples > kSoundBufferFrames) lead_units_ = (2 * have.samples + unit - 1) / unit;
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  ~SdlSoundSink() override {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  void play(const Tone& tone) override {
    SDL_LockAudioDevice(device_);
    synth_.push_live(tone, lead_units_);
    SDL_UnlockAudioDevice(device_);
  }

  void stop() override {
    SDL_LockAudioDevice(device_);
    synth_.clear();
    SDL_UnlockAudioDevice(device_);
  }

  void beep() override { play({kBeepFrequency, kBeepUnits}); }

  bool has_queued_sound() override {
    SDL_LockAudioDevice(device_);
    const bool queued = synth_.queued_samples() > 0;
    SDL_UnlockAudioDevice(device_);
    return queued;
  }

 private:
  // Runs on SDL's audio thread with the device locked.
  static void fill(void* userdata, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlSoundSink*>(userdata);
    self->synth_.render(reinterpret_cast<float*>(stream),
                        static_cast<std::size_t>(bytes) / sizeof(float));
  }

  SDL_AudioDeviceID device_ = 0;
  int lead_units_ = 0;
  SquareSynth synth_;
};

}  // namespace

std::unique_ptr<ToneSink> open_sound_device() {
  SDL_LogSetOutputFunction(&discard_log, nullptr);
  // The console reads Ctrl+C and friends itself; SDL must not take them.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
  auto sink = std::make_unique<SdlSoundSink>();
  if (!sink->open()) return nullptr;  // the destructor shuts the subsystem down again
  return sink;
}

}  // namespace platform
