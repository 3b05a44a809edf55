// The sound output: an SDL audio device whose callback pulls mono samples from a mixer.
// Opening never fails the game: without a device (no driver, no hardware, a headless box) the
// caller gets null and the run stays silent; the first such failure is logged, later ones not.
#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class AudioMixer;

class AudioDevice {
  // Only Open makes devices.
  class PassKey {
    friend class AudioDevice;
    PassKey() = default;
  };

 public:
  static constexpr int kSampleRate = 48000;

  // The mixer must outlive the device.
  static std::unique_ptr<AudioDevice> Open(AudioMixer& mixer);
  AudioDevice(PassKey, AudioMixer& mixer) : Mixer(mixer) {}
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // The device thread reads the mixer only while it holds this lock.
  void Lock();
  void Unlock();
  int GetSampleRate() const { return kSampleRate; }

  // Called on the device's thread, under the lock.
  void Render(float* out, int frames);

 private:
  AudioMixer& Mixer;
  std::uint32_t Id = 0;
};

}  // namespace engine
