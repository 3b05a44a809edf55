// A text label drawn in its rect. Texts take no presses unless asked (RaycastTarget), so a
// label never stands between a finger and the button under it.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <string>
#include <string_view>

#include "platform/engine/enum_info.h"
#include "platform/ui/graphic.h"

namespace engine {

ENGINE_ENUM(ETextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
            LowerLeft, LowerCenter, LowerRight)
ENGINE_ENUM(EHorizontalWrapMode, Wrap, Overflow)
ENGINE_ENUM(EVerticalWrapMode, Truncate, Overflow)

class Text final : public Graphic {
  ENGINE_TYPE(Text)
 public:
  Text() : Graphic(false) {}
  void Describe(Fields& f) override;

  const std::string& GetText() const { return Content; }
  void SetText(std::string_view text) {
    if (text == Content) return;
    Content.assign(text);  // keeps its buffer: no allocation per frame
    ++Revision;
  }
  int GetFontSize() const { return FontSize; }
  void SetFontSize(int size) {
    FontSize = size > 0 ? size : 1;
    ++Revision;
  }
  ETextAnchor GetAlignment() const { return Alignment; }
  void SetAlignment(ETextAnchor alignment) { Alignment = alignment; }
  bool GetBestFit() const { return BestFit; }
  void SetBestFit(bool on) { BestFit = on; }
  int GetBestFitMinSize() const { return BestFitMinSize; }
  int GetBestFitMaxSize() const { return BestFitMaxSize; }
  void SetBestFitSizes(int min_size, int max_size);
  EHorizontalWrapMode GetHorizontalOverflow() const { return HorizontalOverflow; }
  void SetHorizontalOverflow(EHorizontalWrapMode mode) { HorizontalOverflow = mode; }
  EVerticalWrapMode GetVerticalOverflow() const { return VerticalOverflow; }
  void SetVerticalOverflow(EVerticalWrapMode mode) { VerticalOverflow = mode; }
  // Draws nothing outside the text's own (scaled) rect, whatever the overflow settings.
  bool GetClipToRect() const { return ClipToRect; }
  void SetClipToRect(bool on) { ClipToRect = on; }

  // The unwrapped size of the text at its font size, in canvas units, as the UI service's
  // text measurer sees it (the window's font; headless, an estimate).
  glm::vec2 GetPreferredSize() const;
  float GetPreferredWidth() const { return GetPreferredSize().x; }
  float GetPreferredHeight() const { return GetPreferredSize().y; }
  // Changes whenever what the text measures (its words, its font size) may have changed.
  std::uint32_t GetRevision() const { return Revision; }

 private:
  std::string Content;
  int FontSize = 14;
  ETextAnchor Alignment = ETextAnchor::UpperLeft;
  bool BestFit = false;
  int BestFitMinSize = 10;
  int BestFitMaxSize = 40;
  EHorizontalWrapMode HorizontalOverflow = EHorizontalWrapMode::Wrap;
  EVerticalWrapMode VerticalOverflow = EVerticalWrapMode::Truncate;
  bool ClipToRect = false;
  std::uint32_t Revision = 0;
};

}  // namespace engine
