// The audio library's entry points: the data types it adds and the service that runs them.
#pragma once

#include "platform/audio/audio_service.h"

namespace engine {

// Registers AudioClip and AudioSource with the type registry (idempotent).
void RegisterAudioTypes();
// Adds the audio service to `world` once and returns it. With `with_device`, also tries to open
// the sound output (silent, logged once, when there is none); headless runs pass false.
AudioService& InstallAudio(World& world, bool with_device = false);

}  // namespace engine
