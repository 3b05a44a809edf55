/*
 * Keeps a list of virtual cameras and, once the late ticks are done, copies the winner's shot onto
 * the main camera. Registration stamps a rising serial that the selection uses to break priority
 * ties. The selection scans afresh on each call, so a changed priority needs no re-registration.
 */
#include "platform/render/camera_rig_service.h"

#include <algorithm>

#include "platform/render/camera.h"

namespace engine {

void CameraRigService::Register(VirtualCamera& camera) {
  // Stamped before the duplicate check, so registering again makes a camera the newest without
  // listing it twice.
  camera.SetActivationSerial(NextSerial++);
  for (const Ref<VirtualCamera>& c : Cameras)
    if (c.Get() == &camera) return;
  Cameras.emplace_back(&camera);
}

void CameraRigService::Unregister(VirtualCamera& camera) {
  std::erase_if(Cameras, [&](const Ref<VirtualCamera>& c) { return !c || c.Get() == &camera; });
}

VirtualCamera* CameraRigService::GetLiveCamera() const {
  VirtualCamera* live = nullptr;
  for (const Ref<VirtualCamera>& ref : Cameras) {
    VirtualCamera* c = ref.Get();
    if (!c || c->IsDestroyQueued() || !c->IsActiveAndEnabled()) continue;
    if (!live || c->Priority > live->Priority ||
        (c->Priority == live->Priority && c->GetActivationSerial() > live->GetActivationSerial()))
      live = c;
  }
  return live;
}

void CameraRigService::OnAfterLateTicks() {
  VirtualCamera* live = GetLiveCamera();
  if (!live) return;
  // Precedes the main camera lookup, so the live shot updates even when nothing can receive it.
  const CameraPose pose = live->UpdateShot(Owner.GetTime().GetDeltaTime());
  Camera* main = Camera::Main(Owner);
  if (!main) return;
  SceneObject& object = main->GetSceneObject();
  object.SetPosition(pose.Position);
  object.SetRotation(pose.Rotation);
  main->FieldOfView = live->Lens.FieldOfView;
  main->NearClipPlane = live->Lens.NearClipPlane;
  main->FarClipPlane = live->Lens.FarClipPlane;
  main->OrthographicSize = live->Lens.OrthographicSize;
}

}  // namespace engine
