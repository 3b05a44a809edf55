/*
 * Scales a text's rect down until the preferred text size fits, then moves it to hold the aligned
 * edge. The frame tick and Refit() both end in Fit(), which calls Init() first, so a fit works
 * even before creation has run. Init() captures the unshifted position once, and later fits are
 * computed from it.
 */
#include "ui/text_fitter.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_service.h"

namespace entourage {
namespace {

// -1 left, +1 right, 0 centre.
float HorizontalSide(engine::ETextAnchor a) {
  using A = engine::ETextAnchor;
  if (a == A::UpperLeft || a == A::MiddleLeft || a == A::LowerLeft) return -1;
  if (a == A::UpperRight || a == A::MiddleRight || a == A::LowerRight) return 1;
  return 0;
}

// +1 upper, -1 lower, 0 middle.
float VerticalSide(engine::ETextAnchor a) {
  using A = engine::ETextAnchor;
  if (a == A::UpperLeft || a == A::UpperCenter || a == A::UpperRight) return 1;
  if (a == A::LowerLeft || a == A::LowerCenter || a == A::LowerRight) return -1;
  return 0;
}

}  // namespace

void CTextFitter::Describe(engine::Fields& f) {
  f("UIText", UIText);
  f("TextTransform", TextTransform);
  f("MinScale", MinScale);
}

void CTextFitter::OnCreate() { Init(); }

void CTextFitter::Init() {
  // InitialPosition must be read before the first fit moves the rect; a second pass would take a
  // shifted position as the base.
  if (Ready) return;
  if (!UIText) UIText = GetComponent<engine::Text>();
  if (!TextTransform) TextTransform = engine::RectTransform::Of(GetSceneObject());
  engine::Text* text = UIText.Get();
  engine::RectTransform* rect = TextTransform.Get();
  if (!text || !rect) {
    engine::Log::Error(GetSceneObject().GetPath() + ": CTextFitter: no " +
                       (text ? "RectTransform" : "Text") + " to fit");
    SetEnabled(false);
    return;
  }
  text->SetHorizontalOverflow(engine::EHorizontalWrapMode::Overflow);
  text->SetVerticalOverflow(engine::EVerticalWrapMode::Overflow);
  text->SetBestFit(false);
  TextSize = {0, 0};
  TextLength = -1;
  const glm::vec2 anchored = rect->GetAnchoredPosition();
  InitialPosition = {anchored.x, anchored.y, 0};
  // The negated test also catches NaN, which fails both comparisons and so becomes 0.4.
  if (!(MinScale > 0 && MinScale <= 1)) MinScale = 0.4f;
  Ready = true;
}

void CTextFitter::OnFrameTick() { Fit(false); }

void CTextFitter::Refit() { Fit(true); }

void CTextFitter::Fit(bool force) {
  Init();
  engine::Text* text = UIText.Get();
  engine::RectTransform* rect = TextTransform.Get();
  if (!Ready || !text || !rect) return;
  const std::string& content = text->GetText();
  if (content.empty()) return;
  const int length = static_cast<int>(content.size());
  const engine::UiService* ui = GetWorld().GetService<engine::UiService>();
  const int version = ui ? ui->GetMeasurerVersion() : 0;
  // MeasurerVersion starts at -1 and a world without the service reports 0, so the first fit there
  // is forced.
  if (version != MeasurerVersion) {
    MeasurerVersion = version;
    force = true;
  }
  if (!force && length == TextLength) return;
  // Stored before the size check, so a new length with an unchanged size is not measured again
  // next frame.
  TextLength = length;
  const glm::vec2 preferred = text->GetPreferredSize();
  const glm::vec2 change = preferred - TextSize;
  if (!force && glm::dot(change, change) < 1e-10f) return;

  const glm::vec2 size = rect->GetSize();
  const float width_factor = preferred.x > size.x && preferred.x > 0 ? size.x / preferred.x : 1;
  const float height_factor = preferred.y > size.y && preferred.y > 0 ? size.y / preferred.y : 1;
  float s = std::min(width_factor, height_factor);
  // Decided before the clamp: a factor of 0.25 with MinScale 0.4 sets Clipped and scales by 0.4.
  Clipped = s < MinScale;
  if (Clipped) s = MinScale;
  text->SetClipToRect(Clipped);
  Scale = s;
  rect->SetLocalScale({s, s, s});
  TextSize = preferred;

  const engine::ETextAnchor alignment = text->GetAlignment();
  if (alignment == engine::ETextAnchor::MiddleCenter) return;
  // A left-aligned rect 200 wide at scale 0.5 gives x = -100, so it moves by -50, which is just
  // what its left edge gains when it shrinks about its centre.
  const float x = HorizontalSide(alignment) * size.x * (1 - s);
  const float y = VerticalSide(alignment) * size.y * (1 - s);
  rect->SetAnchoredPosition(glm::vec2(InitialPosition) + 0.5f * glm::vec2(x, y));
}

}  // namespace entourage
