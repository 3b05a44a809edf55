// The camera rig: after the late frame ticks it picks the live virtual camera and gives its
// shot to the main camera (pose and lens). The live one is the active, enabled virtual
// camera with the highest priority; between equal priorities the one activated last. The
// cut is immediate. With no live virtual camera, or no main camera, nothing is moved.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/object.h"
#include "platform/engine/world.h"
#include "platform/render/virtual_camera.h"

namespace engine {

class CameraRigService final : public WorldService {
 public:
  explicit CameraRigService(World& world) : Owner(world) {}

  void OnAfterLateTicks() override;

  VirtualCamera* GetLiveCamera() const;

  // Virtual cameras call these as they become active and inactive.
  void Register(VirtualCamera& camera);
  void Unregister(VirtualCamera& camera);

 private:
  World& Owner;
  std::vector<Ref<VirtualCamera>> Cameras;
  std::uint64_t NextSerial = 1;
};

}  // namespace engine
