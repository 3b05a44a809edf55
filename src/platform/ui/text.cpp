/*
 * Exposes the label's fields to data, keeps the best-fit bounds ordered and measures the content.
 */
#include "platform/ui/text.h"

#include "platform/engine/fields.h"
#include "platform/engine/world.h"
#include "platform/ui/ui_service.h"

namespace engine {

void Text::Describe(Fields& f) {
  ++Revision;  // the fields may be written
  f("Text", Content);
  f("FontSize", FontSize);
  f("Color", Color);
  f("Alignment", Alignment);
  f("BestFit", BestFit);
  f("BestFitMinSize", BestFitMinSize);
  f("BestFitMaxSize", BestFitMaxSize);
  f("HorizontalOverflow", HorizontalOverflow);
  f("VerticalOverflow", VerticalOverflow);
  f("RaycastTarget", RaycastTarget);
  f("ClipToRect", ClipToRect);
}

void Text::SetBestFitSizes(int min_size, int max_size) {
  // The minimum is settled first because the maximum is checked against it: (0, -5) becomes 1 and
  // 1, (20, 10) becomes 20 and 20.
  BestFitMinSize = min_size > 0 ? min_size : 1;
  BestFitMaxSize = max_size > BestFitMinSize ? max_size : BestFitMinSize;
}

glm::vec2 Text::GetPreferredSize() const {
  // A world without a UI service falls back to the static estimate. FontSize is used even with
  // BestFit on.
  if (const UiService* ui = GetWorld().GetService<UiService>())
    return ui->MeasureText(Content, static_cast<float>(FontSize));
  return UiService::EstimateTextSize(Content, static_cast<float>(FontSize));
}

}  // namespace engine
