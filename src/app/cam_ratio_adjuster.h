// Adapts a level's virtual camera to the screen's aspect ratio when its rig is installed:
// a fixed field of view for an authored band of height-to-width ratios, otherwise one scaled
// from a reference screen.
#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/enum_info.h"
#include "platform/engine/fields.h"

namespace engine {
class VirtualCamera;
}

namespace entourage {

ENGINE_ENUM(ECamAdjusterMode, WidthAndHeightRef = 0, OnlyWidth = 1, OnlyHeight = 2)

// A band of height-to-width ratios, both ends inclusive, that gets a fixed field of view.
class COverridedAspectRatioEntity {
 public:
  static constexpr std::string_view kTypeName = "COverridedAspectRatioEntity";

  float FieldOfView = 60;  // degrees
  float MinFOVLimit = 0;
  float MaxFOVLimit = 0;

  void Describe(engine::Fields& f) {
    f("FieldOfView", FieldOfView);
    f("MinFOVLimit", MinFOVLimit);
    f("MaxFOVLimit", MaxFOVLimit);
  }
};

class CCamRatioAdjuster : public engine::Component {
  ENGINE_TYPE(CCamRatioAdjuster)
 public:
  static inline engine::Ref<CCamRatioAdjuster> Instance;

  bool EnableAdjuster = true;
  ECamAdjusterMode CamAdjusterMode = ECamAdjusterMode::WidthAndHeightRef;
  int DefaultScreenHeight = 1920;
  int DefaultScreenWidth = 1080;
  float DefaultCamFOW = 60;
  float DefaultCamSize = 10;
  std::vector<COverridedAspectRatioEntity> OverridedAspectRatioEntities;

  void Describe(engine::Fields& f) override;
  void OnCreate() override { Instance = this; }
  void OnDestroy() override;

  void AdjustCamRatio(engine::VirtualCamera* cam);
};

}  // namespace entourage
