/*
 * Enters the render component and material types in the global type registry and gives a world its
 * camera rig. Installing the rig is repeatable: a rig already in the world is handed back
 * untouched, and a new one first takes in the virtual cameras that are already active.
 */
#include "platform/render/register.h"

#include <memory>

#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/render/blob_shadow.h"
#include "platform/render/camera.h"
#include "platform/render/camera_rig_service.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/render/polyline_renderer.h"
#include "platform/render/post_process_stack.h"
#include "platform/render/virtual_camera.h"

namespace engine {

void RegisterRenderTypes() {
  TypeRegistry& types = TypeRegistry::Global();
  types.Register<MeshRenderer>();
  types.Register<BlobShadow>();
  types.Register<Material>();
  types.Register<Camera>();
  types.Register<VirtualCamera>();
  types.Register<PolylineRenderer>();
  types.Register<PostProcessStack>();
  RegisterParticleTypes();
}

CameraRigService& InstallCameraRig(World& world) {
  if (auto* rig = world.GetService<CameraRigService>()) return *rig;
  // The loop below is needed because VirtualCamera::OnActivate joins a rig only if the world has
  // one at that moment.
  auto* rig = world.AddService(std::make_unique<CameraRigService>(world));
  // Scene order stands in for activation order for cameras that were live before the rig.
  for (VirtualCamera* camera : world.FindObjectsOfType<VirtualCamera>())
    if (camera->IsActiveAndEnabled()) rig->Register(*camera);
  return *rig;
}

}  // namespace engine
