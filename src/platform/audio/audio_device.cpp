#include "platform/audio/audio_device.h"

#include <SDL.h>

#include <span>
#include <string>

#include "platform/audio/audio_mixer.h"
#include "platform/engine/log.h"

namespace engine {
namespace {

void SDLCALL FillStream(void* user, Uint8* stream, int bytes) {
  static_cast<AudioDevice*>(user)->Render(reinterpret_cast<float*>(stream),
                                          bytes / static_cast<int>(sizeof(float)));
}

void ReportNoDevice(const std::string& why) {
  static bool reported = false;
  if (reported) return;
  reported = true;
  Log::Warning("audio: no output device (" + why + "); the game runs without sound");
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(AudioMixer& mixer) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReportNoDevice(SDL_GetError());
    return nullptr;
  }
  // The callback's user pointer must be the device object, so it exists before SDL starts.
  auto device = std::make_unique<AudioDevice>(PassKey{}, mixer);
  SDL_AudioSpec want{};
  want.freq = kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = FillStream;
  want.userdata = device.get();
  SDL_AudioSpec have{};
  // No allowed changes: SDL converts to whatever the hardware wants, so the mixer always
  // renders mono floats at kSampleRate.
  device->Id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device->Id == 0) {
    ReportNoDevice(SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  SDL_PauseAudioDevice(device->Id, 0);
  return device;
}

AudioDevice::~AudioDevice() {
  if (Id == 0) return;
  SDL_CloseAudioDevice(Id);  // waits for a callback in progress
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Lock() { SDL_LockAudioDevice(Id); }
void AudioDevice::Unlock() { SDL_UnlockAudioDevice(Id); }

void AudioDevice::Render(float* out, int frames) {
  Mixer.Mix(std::span<float>(out, static_cast<size_t>(frames)), kSampleRate);
}

}  // namespace engine
