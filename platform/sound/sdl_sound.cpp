// The machine's sound device through SDL2: an audio callback renders the
// square-wave synth at 48 000 samples per second, mono float.
//
// The device lives on a thread of its own. Starting SDL's audio can take a
// while (the sound libraries wait for a server, and a hung server never
// answers), so the program draws at once and queues its tones into the synth
// meanwhile; the device plays them when it opens. A device that is not ready
// in time is given up: the program runs silent, with the terminal bell for
// the beep. While nothing plays for a while the device is closed, so an idle
// program costs nothing in the sound server either; the next tone opens it
// again, and the lead in front of a run of sound covers the opening.
//
// SDL2 (and the fifty-odd libraries under it) is loaded by that thread, and
// only once the terminal shows its first picture, so loading it never holds
// up the start; without the library the run is silent.

#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

#include "sdl_sound.h"
#include "square_synth.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;

// The few SDL functions the device uses, taken from the library at run time.
struct SdlLibrary {
  decltype(&::SDL_LogSetOutputFunction) LogSetOutputFunction = nullptr;
  decltype(&::SDL_SetHint) SetHint = nullptr;
  decltype(&::SDL_InitSubSystem) InitSubSystem = nullptr;
  decltype(&::SDL_QuitSubSystem) QuitSubSystem = nullptr;
  decltype(&::SDL_OpenAudioDevice) OpenAudioDevice = nullptr;
  decltype(&::SDL_PauseAudioDevice) PauseAudioDevice = nullptr;
  decltype(&::SDL_CloseAudioDevice) CloseAudioDevice = nullptr;
  decltype(&::SDL_TLSCleanup) TLSCleanup = nullptr;  // not in every SDL 2

  // Loads the library and its functions; false when it or one of the
  // functions it must have is missing. The library stays loaded for the
  // rest of the process (SDL keeps state of its own that must not go).
  bool load() {
    void* handle = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return false;
    const auto take = [handle](auto& function, const char* name) {
      function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(::dlsym(handle, name));
      return function != nullptr;
    };
    const bool complete =
        take(LogSetOutputFunction, "SDL_LogSetOutputFunction") && take(SetHint, "SDL_SetHint") &&
        take(InitSubSystem, "SDL_InitSubSystem") && take(QuitSubSystem, "SDL_QuitSubSystem") &&
        take(OpenAudioDevice, "SDL_OpenAudioDevice") &&
        take(PauseAudioDevice, "SDL_PauseAudioDevice") &&
        take(CloseAudioDevice, "SDL_CloseAudioDevice");
    take(TLSCleanup, "SDL_TLSCleanup");
    return complete;
  }
};

void discard_log(void*, int, SDL_LogPriority, const char*) {}

std::int64_t clock_us() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch())
      .count();
}

// What the program's side and the device's thread share. The thread may
// outlive the sink (a start-up that never returns), so it holds the state
// too.
struct SoundState {
  enum class Phase {
    starting,   // SDL's audio is being started
    open,       // the device plays
    closed,     // closed while idle; the next tone opens it again
    silent,     // no device: nothing sounds, the beep rings the bell
  };

  std::mutex mutex;
  std::condition_variable changed;
  Phase phase = Phase::starting;
  bool shutting_down = false;   // the sink is gone: close and end
  bool thread_done = false;
  bool stderr_quiet = false;    // stderr points at /dev/null
  int saved_stderr = -1;
  SdlLibrary sdl;
  SDL_AudioDeviceID device = 0;
  int lead_units = kSoundLeadUnits;
  // When the synth last ran out of sound (0: it has sound, or has not run).
  std::int64_t idle_since_us = 0;
  // When a run of sound began while no device played it (0: none waits).
  std::int64_t waiting_since_us = 0;
  SquareSynth synth;
  PlayoutModel playout{kSoundLeadUnits};  // the timing of a silent run
  SoundDeviceOptions options;

  // Keeps stderr quiet while SDL and the sound libraries under it start up
  // or open a device: a missing sound card must not scribble over the text
  // screen. Called with the mutex held.
  void quiet_stderr() {
    if (stderr_quiet) return;
    saved_stderr = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_stderr >= 0 && null_fd >= 0) {
      ::dup2(null_fd, STDERR_FILENO);
      stderr_quiet = true;
    }
    if (null_fd >= 0) ::close(null_fd);
    if (!stderr_quiet && saved_stderr >= 0) {
      ::close(saved_stderr);
      saved_stderr = -1;
    }
  }
  void restore_stderr() {
    if (!stderr_quiet) return;
    ::dup2(saved_stderr, STDERR_FILENO);
    ::close(saved_stderr);
    saved_stderr = -1;
    stderr_quiet = false;
  }

  // Runs on SDL's audio thread.
  static void fill(void* userdata, Uint8* stream, int bytes) {
    auto* self = static_cast<SoundState*>(userdata);
    std::lock_guard lock(self->mutex);
    self->synth.render(reinterpret_cast<float*>(stream),
                       static_cast<std::size_t>(bytes) / sizeof(float));
    if (self->synth.idle() && self->idle_since_us == 0) {
      self->idle_since_us = clock_us();
      self->changed.notify_all();
    }
  }

  // Opens the device and starts it; the mutex is not held (opening may
  // wait for a server).
  bool open_device(std::unique_lock<std::mutex>& lock) {
    quiet_stderr();
    lock.unlock();
    SDL_AudioSpec want{};
    want.freq = SquareSynth::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = kSoundBufferFrames;
    want.callback = &SoundState::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    const SDL_AudioDeviceID opened = sdl.OpenAudioDevice(nullptr, 0, &want, &have, 0);
    lock.lock();
    restore_stderr();
    if (opened == 0) return false;
    device = opened;
    // A tone that starts a run of sound waits out two device buffers, so the
    // tones that follow it in real time reach the synth before the callback
    // needs them; short tones then join without an underrun gap.
    constexpr int unit = SquareSynth::kSamplesPerUnit;
    lead_units = kSoundLeadUnits;
    if (have.samples > kSoundBufferFrames) lead_units = (2 * have.samples + unit - 1) / unit;
    // A device that took longer to open than the lead starts where the
    // program's clock stands, not behind it.
    if (waiting_since_us != 0) {
      const std::int64_t late_us =
          clock_us() - waiting_since_us - std::int64_t{lead_units} * 1'000'000 / kUnitsPerSecond;
      if (late_us > 0) synth.skip(late_us * SquareSynth::kSampleRate / 1'000'000);
      waiting_since_us = 0;
    }
    // Started without the mutex: starting takes SDL's device lock, which
    // the audio thread holds while the callback waits for ours.
    lock.unlock();
    sdl.PauseAudioDevice(opened, 0);
    lock.lock();
    return true;
  }

  void close_device(std::unique_lock<std::mutex>& lock) {
    const SDL_AudioDeviceID closing = device;
    device = 0;
    // Closing waits for the audio thread, whose callback takes the mutex.
    lock.unlock();
    sdl.CloseAudioDevice(closing);
    lock.lock();
  }

  bool idle_long_enough(std::int64_t now_us) const {
    return idle_since_us != 0 && synth.idle() &&
           now_us - idle_since_us >= options.close_when_idle_us;
  }

  // The device's thread: start SDL's audio, then open the device while there
  // is sound to play and close it while there is none.
  void run() {
    std::unique_lock lock(mutex);
    // Let go of before it began (a hand-over at once): nothing to start.
    if (shutting_down) {
      finish();
      return;
    }
    const bool started = start_audio(lock);
    open_first_device(lock, started);
    changed.notify_all();
    while (!shutting_down && phase != Phase::silent) {
      if (phase == Phase::open) {
        serve_open(lock);
      } else {
        serve_closed(lock);
      }
    }
    stop_audio(lock, started);
    finish();
  }

  // Loads SDL and starts its audio, with stderr quiet and the mutex not
  // held; whether it started.
  bool start_audio(std::unique_lock<std::mutex>& lock) {
    quiet_stderr();
    lock.unlock();
    bool started = false;
    if (sdl.load()) {
      sdl.LogSetOutputFunction(&discard_log, nullptr);
      // The console reads Ctrl+C and friends itself; SDL must not take them.
      sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
      started = sdl.InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    lock.lock();
    restore_stderr();
    return started;
  }

  // Opens the device unless the start failed or was given up meanwhile;
  // without one the run is silent.
  void open_first_device(std::unique_lock<std::mutex>& lock, bool started) {
    if (started && phase == Phase::starting && !shutting_down) {
      if (open_device(lock) && phase == Phase::starting && !shutting_down) phase = Phase::open;
    }
    if (phase != Phase::open) {
      // Nothing to play on, or given up meanwhile.
      phase = Phase::silent;
      synth.clear();
    }
  }

  // While the device plays: closes it once the synth has been idle long
  // enough, else waits for that or for a change.
  void serve_open(std::unique_lock<std::mutex>& lock) {
    if (idle_long_enough(clock_us())) {
      close_device(lock);
      // A tone may have come meanwhile; it opens the device again.
      phase = synth.idle() ? Phase::closed : Phase::open;
      if (phase == Phase::open && !open_device(lock)) phase = Phase::silent;
      return;
    }
    if (idle_since_us != 0) {
      changed.wait_for(lock, std::chrono::microseconds(options.close_when_idle_us));
    } else {
      changed.wait(lock);
    }
  }

  // While the device is closed: opens it again once there is sound, else
  // waits for a change.
  void serve_closed(std::unique_lock<std::mutex>& lock) {
    if (!synth.idle()) {
      phase = open_device(lock) ? Phase::open : Phase::silent;
      if (phase == Phase::silent) synth.clear();
      changed.notify_all();
      return;
    }
    changed.wait(lock);
  }

  // Closes the device and SDL's audio, without the mutex.
  void stop_audio(std::unique_lock<std::mutex>& lock, bool started) {
    if (device != 0) close_device(lock);
    lock.unlock();
    if (started) sdl.QuitSubSystem(SDL_INIT_AUDIO);
    // SDL keeps per-thread data (its error text) for threads it did not
    // make; this one ends here.
    if (sdl.TLSCleanup) sdl.TLSCleanup();
    lock.lock();
  }

  // Tells the sink the thread is done; called with the mutex held.
  void finish() {
    thread_done = true;
    changed.notify_all();
  }
};

class SdlSoundSink : public SoundDevice {
 public:
  SdlSoundSink(SoundDeviceOptions options, std::function<void()> bell)
      : state_(std::make_shared<SoundState>()), bell_(std::move(bell)) {
    state_->options = options;
  }

  SdlSoundSink(const SdlSoundSink&) = delete;
  SdlSoundSink& operator=(const SdlSoundSink&) = delete;

  void start() override {
    std::lock_guard lock(state_->mutex);
    if (thread_.joinable()) return;
    started_us_ = clock_us();
    thread_ = std::thread([state = state_] { state->run(); });
  }

  void release() override {
    if (!thread_.joinable()) return;
    std::lock_guard lock(state_->mutex);
    state_->shutting_down = true;
    state_->synth.clear();
    state_->changed.notify_all();
    state_->restore_stderr();
    thread_.detach();
  }

  ~SdlSoundSink() override {
    if (!thread_.joinable()) return;  // never started, or let go
    std::unique_lock lock(state_->mutex);
    state_->shutting_down = true;
    state_->changed.notify_all();
    // A start-up that hangs in the sound libraries must not hang the end
    // of the program: wait a moment, then leave the thread to itself.
    const bool done = state_->changed.wait_for(lock, std::chrono::milliseconds(250),
                                               [&] { return state_->thread_done; });
    // stderr must be the program's again for its last words.
    state_->restore_stderr();
    lock.unlock();
    if (done) {
      thread_.join();
    } else {
      thread_.detach();
    }
  }

  // Waits until the device has opened or has been given up.
  bool wait_until_decided() {
    std::unique_lock lock(state_->mutex);
    const auto deadline = std::chrono::microseconds(started_us_ + state_->options.ready_within_us);
    state_->changed.wait_until(lock, Clock::time_point(deadline), [&] {
      return state_->phase != SoundState::Phase::starting;
    });
    give_up_if_late();
    return state_->phase != SoundState::Phase::silent;
  }

  void play(const Tone& tone) override {
    std::lock_guard lock(state_->mutex);
    give_up_if_late();
    if (state_->phase == SoundState::Phase::silent) {
      state_->playout.play(clock_us(), tone.units);
      return;
    }
    if (state_->phase != SoundState::Phase::open && state_->synth.queued_samples() == 0)
      state_->waiting_since_us = clock_us();
    state_->synth.push_live(tone, state_->lead_units);
    state_->idle_since_us = 0;
    state_->changed.notify_all();
  }

  void stop() override {
    std::lock_guard lock(state_->mutex);
    state_->synth.clear();
    state_->playout.stop();
  }

  void beep() override {
    bool silent = false;
    {
      std::lock_guard lock(state_->mutex);
      give_up_if_late();
      // A device still starting may never come: the bell rings instead of
      // a beep that might stay silent.
      silent = state_->phase == SoundState::Phase::silent ||
               state_->phase == SoundState::Phase::starting;
    }
    if (silent) {
      if (bell_) bell_();
    } else {
      play({kBeepFrequency, kBeepUnits});
    }
  }

  bool has_queued_sound() override {
    std::lock_guard lock(state_->mutex);
    if (state_->phase == SoundState::Phase::silent) return state_->playout.busy(clock_us());
    return state_->synth.queued_samples() > 0;
  }

 private:
  // A device that is not ready in time is given up for the whole run: the
  // tones queued meanwhile are dropped and the run is silent. Called with the
  // mutex held.
  void give_up_if_late() {
    if (state_->phase != SoundState::Phase::starting || started_us_ == 0) return;
    if (clock_us() - started_us_ < state_->options.ready_within_us) return;
    state_->phase = SoundState::Phase::silent;
    state_->synth.clear();
    state_->changed.notify_all();
  }

  std::shared_ptr<SoundState> state_;
  std::function<void()> bell_;
  std::int64_t started_us_ = 0;
  std::thread thread_;
};

}  // namespace

std::unique_ptr<SoundDevice> make_sound_device(std::function<void()> bell,
                                               SoundDeviceOptions options) {
  return std::make_unique<SdlSoundSink>(options, std::move(bell));
}

std::unique_ptr<ToneSink> open_sound_device(SoundDeviceOptions options) {
  auto sink = std::make_unique<SdlSoundSink>(options, nullptr);
  sink->start();
  if (!sink->wait_until_decided()) return nullptr;
  return sink;
}

}  // namespace platform
