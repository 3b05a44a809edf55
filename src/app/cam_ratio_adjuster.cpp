/*
 * Sets a virtual camera's field of view from the screen's size, once per call of AdjustCamRatio.
 * The checks run in a fixed order: the enable switch, the camera, the sizes, the authored bands,
 * then the reference-screen formula. Each early return leaves the lens as it was, except the one
 * taken by a matching band.
 */
#include "app/cam_ratio_adjuster.h"

#include "platform/engine/log.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/virtual_camera.h"

namespace entourage {

void CCamRatioAdjuster::Describe(engine::Fields& f) {
  f("EnableAdjuster", EnableAdjuster);
  f("CamAdjusterMode", CamAdjusterMode);
  f("DefaultScreenHeight", DefaultScreenHeight);
  f("DefaultScreenWidth", DefaultScreenWidth);
  f("DefaultCamFOW", DefaultCamFOW);
  f("DefaultCamSize", DefaultCamSize);
  f("OverridedAspectRatioEntities", OverridedAspectRatioEntities);
}

void CCamRatioAdjuster::OnDestroy() {
  // A later adjuster may already have taken Instance in its OnCreate, and must keep it.
  if (Instance == this) Instance = nullptr;
}

void CCamRatioAdjuster::AdjustCamRatio(engine::VirtualCamera* cam) {
  if (!EnableAdjuster) return;
  if (!cam) {
    engine::Log::Error("Cannot find virtual camera");
    return;
  }
  const engine::Screen& screen = engine::Screen::Get();
  if (screen.GetWidth() <= 0 || DefaultScreenWidth <= 0 || DefaultScreenHeight <= 0) {
    engine::Log::Error("CCamRatioAdjuster on \"" + GetSceneObject().GetPath() +
                       "\": DefaultScreenWidth, DefaultScreenHeight: a screen size is not "
                       "positive; left unchanged");
    return;
  }
  const float ratio =
      static_cast<float>(screen.GetHeight()) / static_cast<float>(screen.GetWidth());
  // The first matching band wins, so order matters where bands overlap. Bands also apply under an
  // orthographic main camera.
  for (const COverridedAspectRatioEntity& band : OverridedAspectRatioEntities) {
    if (band.MinFOVLimit <= ratio && ratio <= band.MaxFOVLimit) {
      cam->SetFieldOfView(band.FieldOfView);
      return;
    }
  }
  // No main camera reads as perspective: the lens is what the rig will hand it.
  const engine::Camera* main = engine::Camera::Main(GetWorld());
  if (main && main->IsOrthographic()) return;
  switch (CamAdjusterMode) {
    case ECamAdjusterMode::WidthAndHeightRef: {
      const float reference =
          static_cast<float>(DefaultScreenHeight) / static_cast<float>(DefaultScreenWidth);
      // With a 1920 by 1080 reference (1.778), a 2400 by 1080 screen (2.222) turns 60 degrees into
      // 75.
      cam->SetFieldOfView(DefaultCamFOW * ratio / reference);
      break;
    }
    case ECamAdjusterMode::OnlyWidth:
      // Inverse to the width in pixels: 60 degrees set for 1080 becomes 45 on a screen 1440 wide.
      cam->SetFieldOfView(DefaultCamFOW * static_cast<float>(DefaultScreenWidth) /
                          static_cast<float>(screen.GetWidth()));
      break;
    case ECamAdjusterMode::OnlyHeight:
      break;
  }
}

}  // namespace entourage
