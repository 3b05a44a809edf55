/*
 * Samples the frame rate on each tick from the unscaled frame time, so slow motion or a time-scale
 * pause does not distort it, and periodically writes the average to a text. Sampling goes on while
 * the text is hidden or missing.
 */
#include "services/fps_counter.h"

#include <algorithm>
#include <cstdio>

#include "platform/engine/input.h"
#include "platform/engine/world.h"

namespace entourage {

void CFPSCounter::Describe(engine::Fields& f) {
  f("FPSText", FPSText);
  f("ForceFPSTextOff", ForceFPSTextOff);
  f("SampleCountFPSAveraging", SampleCountFPSAveraging);
  f("DisplayDownSample", DisplayDownSample);
}

void CFPSCounter::OnFrameTick() {
  engine::World& world = GetWorld();
  const engine::Input& input = world.GetInput();
  engine::Text* text = FPSText.Get();
  // A visible text sets the flag and a hidden one clears it; the next line applies the result in
  // the same frame.
  if (input.IsHeld(engine::Key::LeftCommand) && input.IsHeld(engine::Key::LeftShift) &&
      input.WasPressed(engine::Key::F))
    ForceFPSTextOff = text && text->IsEnabled();
  if (text) text->SetEnabled(!ForceFPSTextOff);

  const double delta = world.GetTime().GetUnscaledDeltaTime();
  const float sample = delta > 0 ? static_cast<float>(1.0 / delta) : 0.0f;
  if (static_cast<int>(FrameRateHit.size()) > SampleCountFPSAveraging)
    FrameRateHit.erase(FrameRateHit.begin());
  FrameRateHit.push_back(sample);

  if (Counter > 0 && DisplayDownSample > 0 && Counter % DisplayDownSample == 0 && text) {
    // The list can hold one sample more than is averaged: with 11 samples and a count of 10, the
    // sum starts at index 1.
    const size_t count =
        std::min(FrameRateHit.size(), static_cast<size_t>(std::max(SampleCountFPSAveraging, 1)));
    float sum = 0;
    for (size_t i = FrameRateHit.size() - count; i < FrameRateHit.size(); ++i)
      sum += FrameRateHit[i];
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", count ? sum / static_cast<float>(count) : 0.0f);
    text->SetText(buffer);
  }
  ++Counter;
}

}  // namespace entourage
