// The render library: mesh renderers, materials, cameras, the virtual camera rig and particles.
#pragma once

namespace engine {

class CameraRigService;
class World;

// Registers MeshRenderer, Material, Camera, VirtualCamera and the particle types for data
// files. Idempotent.
void RegisterRenderTypes();
// Adds the camera rig to `world` once (virtual cameras already active join it) and returns it.
CameraRigService& InstallCameraRig(World& world);

}  // namespace engine
