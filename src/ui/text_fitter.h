// Keeps a text inside its widget: when the text outgrows the rect, the widget is shrunk
// uniformly and shifted so that its aligned edge stays where it was (a left-aligned label
// keeps its left edge). The measure is the UI service's, which is the window's font when
// there is one, so a longer translation still fits.
//
// The text is refitted when its length changes, and when the UI's text measurer does (the
// window's font replaces the estimate). Below MinScale it is not shrunk further:
// it is then clipped to its rect instead of being drawn outside the widget.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace entourage {

class CTextFitter : public engine::Component {
  ENGINE_TYPE(CTextFitter)
 public:
  engine::Ref<engine::Text> UIText;                  // default: the text on this object
  engine::Ref<engine::RectTransform> TextTransform;  // default: the rect on this object
  glm::vec2 TextSize{0, 0};                          // the preferred size at the last fit
  int TextLength = -1;                               // the text length at the last fit
  glm::vec3 InitialPosition{0, 0, 0};                // the anchored position at creation
  float MinScale = 0.4f;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFrameTick() override;

  // Fits now, whatever the last fit saw (a language switch, a test).
  void Refit();
  float GetScale() const { return Scale; }
  bool IsClipped() const { return Clipped; }

 private:
  void Init();
  void Fit(bool force);

  bool Ready = false;
  int MeasurerVersion = -1;  // the UI's text measurer the last fit used
  float Scale = 1;
  bool Clipped = false;
};

}  // namespace entourage
