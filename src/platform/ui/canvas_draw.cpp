/*
 * Turns the laid-out widgets into draw commands, and an image command's fill into a triangle fan.
 * BuildCanvasDrawList passes the screen size to the UI service, has it update the layout and only
 * then walks its draw items, projecting the corners of a widget before the type-specific helper
 * completes the command. A particle widget is the exception: its own command is dropped and
 * AddParticles appends one per visible particle. BuildFillShape works from a finished command
 * alone, so it needs neither the world nor the service.
 */
#include "platform/ui/canvas_draw.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/ui/ui_particles.h"
#include "platform/ui/ui_service.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

// A label lying on the floor ("GO!" on the road) fades out as the camera passes over it, so
// it never blows up across the screen: gone nearer than kFloorLabelHidden along the view,
// whole from kFloorLabelClear.
constexpr float kFloorLabelHidden = 7;
constexpr float kFloorLabelClear = 12;
constexpr float kFloorFacing = 0.7f;  // how upright a widget's facing is to count as on the floor

// The cross product of two edges is the widget's normal, left unnormalised, so its y is compared
// with kFloorFacing times its length. Widgets tilted more than about 45 degrees from the floor,
// and those with no area, keep a fade of 1. The rest follow a smooth curve over depth: at 9.5, t
// is 0.5 and so is the fade; at 8, t is 0.2 and the fade about 0.1.
float FloorLabelFade(const std::array<glm::vec3, 4>& corners, float depth) {
  const glm::vec3 facing = glm::cross(corners[1] - corners[0], corners[3] - corners[0]);
  const float length = glm::length(facing);
  if (!(length > 0) || std::fabs(facing.y) < kFloorFacing * length) return 1;
  const float t =
      std::clamp((depth - kFloorLabelHidden) / (kFloorLabelClear - kFloorLabelHidden), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// `fade` is set to what the widget's alpha is multiplied by.
bool ProjectCorners(const RectFrame& frame, const Camera* camera, glm::vec2 screen,
                    std::array<glm::vec2, 4>& out, float& fade) {
  fade = 1;
  const auto corners = frame.Corners();
  // Overlay frames already map to pixels, so their corners need no camera and never fade.
  if (frame.Overlay) {
    for (int i = 0; i < 4; ++i) out[i] = glm::vec2(corners[i]);
    return true;
  }
  if (!camera) return false;
  float depth = 0;
  for (int i = 0; i < 4; ++i) {
    const glm::vec3 p = camera->WorldToScreenPoint(corners[i], screen.x, screen.y);
    if (!(p.z > 0)) return false;  // behind the camera: leave the whole widget out
    out[i] = glm::vec2(p);
    depth += p.z / 4;
  }
  fade = FloorLabelFade(corners, depth);
  // A fully faded label is reported as not projected, so the caller emits no command for it.
  return fade > 0;
}

UiRect BoundsOf(const std::array<glm::vec2, 4>& c) {
  UiRect r{c[0], c[0]};
  for (const glm::vec2& p : c) {
    r.Min = glm::min(r.Min, p);
    r.Max = glm::max(r.Max, p);
  }
  return r;
}

void FillImage(const Image& image, UiDrawCommand& cmd) {
  cmd.Sprite = image.GetSprite();
  cmd.ImageType = image.GetType();
  cmd.FillMethod = image.GetFillMethod();
  cmd.FillAmount = image.GetFillAmount();
  cmd.FillOrigin = image.GetFillOrigin();
  cmd.FillClockwise = image.IsFillClockwise();
  cmd.BlendSprite = image.GetBlendSprite();
  cmd.SpriteBlend = image.GetSpriteBlend();
  cmd.TextureScale = image.GetTextureScale();
  cmd.TextureOffset = image.GetTextureOffset();
  // A fill counts as partial only below 1; a full one is reset to None and drawn as a whole image.
  // A partial fill without a sprite must stay an Image, since a Rect would lose its shape: 0.4
  // without a sprite is an Image, 1 without a sprite a Rect.
  const bool partial = cmd.FillMethod != EFillMethod::None && cmd.FillAmount < 1;
  if (!partial) cmd.FillMethod = EFillMethod::None;
  cmd.Kind = partial || !cmd.Sprite.empty() ? UiDrawKind::Image : UiDrawKind::Rect;
}

void FillText(const Text& text, const std::array<glm::vec2, 4>& corners, const RectFrame& frame,
              UiDrawCommand& cmd) {
  // Pixels per canvas unit along the rect's height.
  const float height_units = std::fabs(frame.Size.y);
  // The left edge's length on screen over its length in units: 50 units drawn 100 pixels tall give
  // 2, so size 14 becomes 28. A rect with no height has no edge to measure and uses the matrix's y
  // axis instead.
  const float scale = height_units > 1e-6f ? glm::length(corners[3] - corners[0]) / height_units
                                           : glm::length(glm::vec2(frame.World[1]));
  cmd.Kind = UiDrawKind::Text;
  cmd.TextContent = text.GetText();
  cmd.FontSize = static_cast<float>(text.GetFontSize()) * scale;
  cmd.Alignment = text.GetAlignment();
  cmd.BestFit = text.GetBestFit();
  cmd.BestFitMinSize = static_cast<float>(text.GetBestFitMinSize()) * scale;
  cmd.BestFitMaxSize = static_cast<float>(text.GetBestFitMaxSize()) * scale;
  cmd.HorizontalOverflow = text.GetHorizontalOverflow();
  cmd.VerticalOverflow = text.GetVerticalOverflow();
}

// A point on the outline of the unit square around (0.5, 0.5) in the direction `angle`.
glm::vec2 SquarePoint(float angle) {
  const glm::vec2 d{std::cos(angle), std::sin(angle)};
  // Dividing by the larger component puts that coordinate exactly on the square's edge; at 45
  // degrees reach is about 0.707 and the point is (1, 1).
  const float reach = 0.5f / std::max(std::fabs(d.x), std::fabs(d.y));
  return glm::vec2(0.5f) + d * reach;
}

// One image command per live particle, oldest first, squares centred on the particles.
// Only overlay canvases: there the effect's world space is the screen's pixels.
void AddParticles(const UiParticles& graphic, const UiDrawItem& item, float alpha,
                  std::vector<UiDrawCommand>& out) {
  const ParticleEffect* effect = graphic.GetEffect();
  if (!effect || !effect->IsActiveAndEnabled() || !item.Frame.Overlay) return;
  const bool local = effect->SimulationSpace == EParticleSimulationSpace::Local;
  // Particles simulated in world space are already in pixels here, so only local ones need the
  // object's matrix.
  const glm::mat4 to_screen = local ? graphic.GetSceneObject().GetLocalToWorld() : glm::mat4(1);
  for (const Particle& p : effect->LiveParticles()) {
    const float life =
        p.StartLifetime > 0 ? std::clamp(p.RemainingLifetime / p.StartLifetime, 0.0f, 1.0f) : 1;
    const float half = graphic.SizeAt(p.StartSize, life) * 0.5f;
    const glm::vec4 colour = p.StartColor * graphic.GetColor();
    const float a = colour.a * alpha * graphic.AlphaAt(life);
    // Written as negated comparisons so that NaN sizes and alphas are skipped too.
    if (!(half > 0) || !(a > 0)) continue;
    const glm::vec2 c(to_screen * glm::vec4(p.Position, 1));
    if (!std::isfinite(c.x) || !std::isfinite(c.y)) continue;
    UiDrawCommand cmd;
    cmd.Kind = UiDrawKind::Image;
    cmd.Corners = {c + glm::vec2(-half, -half), c + glm::vec2(half, -half),
                   c + glm::vec2(half, half), c + glm::vec2(-half, half)};
    cmd.Bounds = BoundsOf(cmd.Corners);
    cmd.Color = glm::vec4(glm::vec3(colour), a);
    cmd.Clipped = item.Clipped;
    cmd.Clip = item.Clip;
    cmd.Source = graphic.GetSceneObject().GetId();
    cmd.Sprite = graphic.Sprite;
    out.push_back(cmd);
  }
}

}  // namespace

void BuildCanvasDrawList(World& world, int screen_width, int screen_height,
                         std::vector<UiDrawCommand>& out) {
  out.clear();
  UiService* ui = world.GetService<UiService>();
  if (!ui) return;
  // The size has to be set before UpdateLayout, which lays out for it. A size below 1 leaves the
  // service's previous one in force, which is why the size is read back afterwards.
  if (screen_width >= 1 && screen_height >= 1) ui->SetScreenSize(screen_width, screen_height);
  ui->UpdateLayout();
  const glm::vec2 screen = ui->GetScreenSize();
  const Camera* camera = nullptr;
  bool camera_looked_up = false;
  for (const UiDrawItem& item : ui->GetDrawItems()) {
    const float alpha = item.Source->GetColor().a * item.Alpha;
    if (alpha <= 0) continue;
    // The flag is separate from the pointer so that a missing main camera is not looked up again
    // for the next world-space item.
    if (!item.Frame.Overlay && !camera_looked_up) {
      camera = Camera::Main(world);
      camera_looked_up = true;
    }
    UiDrawCommand cmd;
    float fade = 1;
    if (!ProjectCorners(item.Frame, camera, screen, cmd.Corners, fade)) continue;
    cmd.Bounds = BoundsOf(cmd.Corners);
    cmd.Color = item.Source->GetColor();
    cmd.Color.a = alpha * fade;
    cmd.Clipped = item.Clipped;
    cmd.Clip = item.Clip;
    cmd.Source = item.Source->GetSceneObject().GetId();
    // The classes are final: the name identifies them without a cast through the hierarchy.
    const std::string_view type = item.Source->TypeName();
    if (type == UiParticles::kTypeName) {
      // Passes item.Alpha rather than alpha, because AddParticles multiplies in the graphic's
      // colour itself and its alpha would otherwise count twice.
      AddParticles(static_cast<const UiParticles&>(*item.Source), item, item.Alpha, out);
      continue;
    }
    if (type == Image::kTypeName) {
      FillImage(static_cast<const Image&>(*item.Source), cmd);
      if (cmd.FillMethod != EFillMethod::None && cmd.FillAmount <= 0) continue;
    } else if (type == Text::kTypeName) {
      const auto& text = static_cast<const Text&>(*item.Source);
      if (text.GetText().empty()) continue;
      FillText(text, cmd.Corners, item.Frame, cmd);
      if (text.GetClipToRect()) {
        // Narrows an inherited clip instead of replacing it, so the text stays inside its parents'
        // clip as well.
        cmd.Clip = cmd.Clipped ? cmd.Clip.Intersect(cmd.Bounds) : cmd.Bounds;
        cmd.Clipped = true;
      }
    } else {
      continue;
    }
    out.push_back(cmd);
  }
}

void BuildFillShape(const UiDrawCommand& cmd, std::vector<glm::vec2>& fan) {
  fan.clear();
  const float amount =
      cmd.FillMethod == EFillMethod::None ? 1.0f : std::clamp(cmd.FillAmount, 0.0f, 1.0f);
  if (amount <= 0) return;
  const glm::vec2 origin = cmd.Corners[0];
  const glm::vec2 u = cmd.Corners[1] - cmd.Corners[0], v = cmd.Corners[3] - cmd.Corners[0];
  auto at = [&](glm::vec2 uv) { return origin + u * uv.x + v * uv.y; };

  if (cmd.FillMethod != EFillMethod::Radial360) {
    // Starts as the whole unit square and moves one edge: at amount 0.25 a horizontal fill spans x
    // from 0 to 0.25, or from 0.75 to 1 when the origin is 1.
    glm::vec2 lo{0, 0}, hi{1, 1};
    const int axis = cmd.FillMethod == EFillMethod::Vertical ? 1 : 0;
    if (cmd.FillMethod != EFillMethod::None) {
      if (cmd.FillOrigin == 1)
        lo[axis] = 1 - amount;
      else
        hi[axis] = amount;
    }
    fan = {at(lo), at({hi.x, lo.y}), at(hi), at({lo.x, hi.y})};
    return;
  }

  // Radial: from the origin side's middle, sweeping `amount` of a turn around the centre.
  static constexpr float kStart[4] = {-kPi / 2, 0, kPi / 2, kPi};  // bottom, right, top, left
  const float start = kStart[std::clamp(cmd.FillOrigin, 0, 3)];
  const float sweep = amount * 2 * kPi * (cmd.FillClockwise ? -1.0f : 1.0f);
  fan.push_back(at({0.5f, 0.5f}));
  fan.push_back(at(SquarePoint(start)));
  // The square's corners sit at 45 degrees plus quarter turns; add those the sweep passes.
  const float step = kPi / 2;
  // The first square corner reached from start in the sweep's direction. Clockwise from the bottom
  // (-90 degrees) it is -135, the bottom left. With amount 0.5 the loop adds -135 and -225, stops
  // at -315, and the fan covers the left half.
  const float first = cmd.FillClockwise ? std::floor((start - kPi / 4) / step) * step + kPi / 4
                                        : std::ceil((start - kPi / 4) / step) * step + kPi / 4;
  for (int k = 0; k < 5; ++k) {
    const float corner = first + (cmd.FillClockwise ? -step : step) * static_cast<float>(k);
    const float travelled = std::fabs(corner - start);
    if (travelled <= 1e-5f) continue;
    // A corner exactly at the sweep's end is left to the last push, so it is not added twice:
    // amount 0.125 ends right on the first corner.
    if (travelled >= std::fabs(sweep) - 1e-5f) break;
    fan.push_back(at(SquarePoint(corner)));
  }
  fan.push_back(at(SquarePoint(start + sweep)));
}

}  // namespace engine
