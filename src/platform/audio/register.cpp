/*
 * Makes the audio types creatable by name from data files and gives a world its audio service.
 */
#include "platform/audio/register.h"

namespace engine {

void RegisterAudioTypes() {
  TypeRegistry::Global().Register<AudioClip>();
  TypeRegistry::Global().Register<AudioSource>();
}

AudioService& InstallAudio(World& world, bool with_device) {
  AudioService* service = world.GetService<AudioService>();
  // A later call reuses the service and can still open its device.
  if (!service) service = world.AddService(std::make_unique<AudioService>(world));
  if (with_device) service->OpenDevice();
  return *service;
}

}  // namespace engine
