// The on-screen frame rate for development: the average of the last samples, refreshed every
// DisplayDownSample frames. Left Command + Left Shift + F toggles the text.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/ui/text.h"

namespace entourage {

class CFPSCounter : public engine::Component {
  ENGINE_TYPE(CFPSCounter)
 public:
  engine::Ref<engine::Text> FPSText;
  bool ForceFPSTextOff = false;
  int SampleCountFPSAveraging = 10;
  int DisplayDownSample = 10;
  std::vector<float> FrameRateHit;
  int Counter = 0;
  float ReferenceTime = 0;  // not used
  int TapInputCounter = 0;  // not used

  void Describe(engine::Fields& f) override;
  void OnFrameTick() override;

 private:
  std::string Shown;
};

}  // namespace entourage
