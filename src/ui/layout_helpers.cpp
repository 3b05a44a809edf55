/*
 * Small components that size, place and animate UI widgets. The layout ones compute sizes or
 * anchors from the current rect, on request or per tick. CObjectButtonAttacher clones a button and
 * hands its settings to the clone's CObjectGUI, which then follows the world object on screen. The
 * health displays keep a number apart from what is shown: one delays its text, the other slides
 * towards a target using the time of the last change. The versus panel hides itself on creation
 * and refreshes its level text whenever it is activated.
 */
#include "ui/layout_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>

#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/gameplay_ui_base.h"
#include "ui/lang_model.h"
#include "ui/touch_drag_ui.h"

namespace entourage {

// ---- square ----------------------------------------------------------------------------------

void CSquareAspectFit::Describe(engine::Fields& f) { f("RectTR", RectTR); }

// Shrinks the longer side to the shorter one, and never grows a side. The size is read once, so
// both tests use the original values: 300 by 200 sets just the width, to 200, and an already
// square rect is not touched.
void CSquareAspectFit::Fit() {
  if (!RectTR) RectTR = engine::RectTransform::Of(GetSceneObject());
  engine::RectTransform* rect = RectTR.Get();
  if (!rect) return;
  const glm::vec2 size = rect->GetSize();
  const float side = std::min(size.x, size.y);
  if (size.x != side) rect->SetSizeWithCurrentAnchors(0, side);
  if (size.y != side) rect->SetSizeWithCurrentAnchors(1, side);
}

// ---- effect size ---------------------------------------------------------------------------

void CUIEffectScaler::Describe(engine::Fields& f) {
  f("UIEffect", UIEffect);
  f("SizeScaleRatio", SizeScaleRatio);
  f("RTr", RTr);
}

// Recomputed each tick so the particles follow a rect that changes size. The shorter side decides:
// a 120 by 80 rect with a ratio of 0.5 gives a start size of 40. References left unset are looked
// up on this object until found.
void CUIEffectScaler::OnFrameTick() {
  if (!RTr) RTr = engine::RectTransform::Of(GetSceneObject());
  if (!UIEffect) UIEffect = GetComponent<engine::ParticleEffect>();
  engine::RectTransform* rect = RTr.Get();
  engine::ParticleEffect* effect = UIEffect.Get();
  if (!rect || !effect) return;
  const glm::vec2 size = rect->GetSize();
  effect->StartSize = std::min(size.x, size.y) * SizeScaleRatio;
}

// ---- grid content --------------------------------------------------------------------------

void CGridLayoutContentFit::Fit() {
  engine::GridLayoutGroup* grid = GetComponent<engine::GridLayoutGroup>();
  engine::RectTransform* rect = engine::RectTransform::Of(GetSceneObject());
  const engine::SceneObject* parent = GetSceneObject().GetParent();
  const engine::RectTransform* parent_rect = parent ? engine::RectTransform::Of(*parent) : nullptr;
  if (!grid || !rect || !parent_rect) {
    engine::Log::Error("CGridLayoutContentFit on \"" + GetSceneObject().GetPath() +
                       "\": needs a GridLayoutGroup and a RectTransform under a rect");
    return;
  }
  const int children = static_cast<int>(GetSceneObject().GetChildCount());
  const float width = rect->GetSize().x;
  // A fixed column count is taken from the grid; otherwise the grid works out how many columns fit
  // the present size. The floor of one below keeps the divisions by columns valid.
  int columns = grid->Constraint == engine::EGridConstraint::FixedColumnCount
                    ? grid->ConstraintCount
                    : grid->GridSize(children, rect->GetSize()).x;
  if (columns < 1) columns = 1;
  // Cells are square and share the full width, with no allowance for spacing or padding.
  const float cell = width / static_cast<float>(columns);
  grid->CellSize = {cell, cell};
  // Integer division rounded up, so a part-filled last row still gets its height: 7 children in 3
  // columns give (7 + 2) / 3 = 3 rows, and no children give 0.
  const int rows = (children + columns - 1) / columns;
  // The height is given relative to the parent's: 3 rows of 100 under a parent 250 high make a
  // delta of 50, and content shorter than the parent makes a negative one.
  rect->SetSizeDelta({0, static_cast<float>(rows) * cell - parent_rect->GetSize().y});
}

// ---- even anchors --------------------------------------------------------------------------

void CManuelUIGrid::Describe(engine::Fields& f) {
  f("ObjectsRecTransform", ObjectsRecTransform);
  f("XOffset", XOffset);
  f("YOffset", YOffset);
  f("AnchorWidth", AnchorWidth);
  f("AnchorHeight", AnchorHeight);
  f("SetXAnchors", SetXAnchors);
  f("SetYAnchors", SetYAnchors);
  f("Draw", Draw);
}

void CManuelUIGrid::Operations(engine::OpTable& ops) { ops("Arrange", &CManuelUIGrid::Arrange); }

void CManuelUIGrid::OnFrameTick() {
  if (!Draw) return;
  // Draw works as a one-shot trigger: clearing it here means one arrangement each time it is set,
  // not one per tick.
  Draw = false;
  Arrange();
}

// Works in anchor fractions of the parent, 0 to 1. The offsets are kept free at both ends and the
// rest is split into equal gaps: 3 widgets 0.2 wide with an offset of 0.1 leave (1 - 0.2 - 0.6) /
// 2 = 0.1, so the left edges fall at 0.1, 0.4 and 0.7 and the last widget ends at 0.9. Widgets too
// wide for the space get a negative gap and overlap.
void CManuelUIGrid::Arrange() {
  const int n = static_cast<int>(ObjectsRecTransform.size());
  if (n == 0) return;
  // One widget has no gaps to spread: it is centred.
  const float x_gap =
      n > 1 ? (1 - 2 * XOffset - AnchorWidth * static_cast<float>(n)) / static_cast<float>(n - 1)
            : 0;
  const float y_gap =
      n > 1 ? (1 - 2 * YOffset - AnchorHeight * static_cast<float>(n)) / static_cast<float>(n - 1)
            : 0;
  for (int i = 0; i < n; ++i) {
    engine::RectTransform* rect = ObjectsRecTransform[static_cast<size_t>(i)].Get();
    // An empty reference is skipped but keeps its slot, since positions come from the index.
    if (!rect) continue;
    glm::vec2 min = rect->GetAnchorMin(), max = rect->GetAnchorMax();
    // An axis that is not selected keeps its present anchors. With both selected the same index
    // drives both, so the widgets run diagonally from top left to bottom right.
    if (SetXAnchors) {
      const float left =
          n > 1 ? XOffset + (x_gap + AnchorWidth) * static_cast<float>(i) : 0.5f - AnchorWidth / 2;
      min.x = left;
      max.x = left + AnchorWidth;
    }
    if (SetYAnchors) {
      // The vertical axis points up while the list runs down, hence the subtraction from 1: with
      // an offset of 0.1 and 3 widgets 0.2 high, the tops are 0.9, 0.6 and 0.3.
      const float top = n > 1 ? 1 - (YOffset + (y_gap + AnchorHeight) * static_cast<float>(i))
                              : 0.5f + AnchorHeight / 2;
      min.y = top - AnchorHeight;
      max.y = top;
    }
    rect->SetAnchors(min, max);
  }
}

// ---- a widget over a world object -----------------------------------------------------------

void CObjectGUI::Describe(engine::Fields& f) {
  f("GUITransform", GUITransform);
  f("AttachObject", AttachObject);
  f("Offset", Offset);
  f("WorldSpaceSize", WorldSpaceSize);
  f("Scale", Scale);
}

void CObjectGUI::OnCreate() {
  if (GetSceneObject().GetChildCount() > 0) Child = GetSceneObject().GetChild(0);
}

// Remembers the authored scale and hides the child, so the widget is not seen before it has been
// placed.
void CObjectGUI::OnFirstFrame() {
  if (!GUITransform) GUITransform = engine::RectTransform::Of(GetSceneObject());
  if (engine::RectTransform* rect = GUITransform.Get()) Size = glm::vec2(rect->GetLocalScale());
  if (engine::SceneObject* child = Child.Get()) child->SetActive(false);
}

void CObjectGUI::OnFrameTick() {
  engine::RectTransform* rect = GUITransform.Get();
  if (!rect) return;
  // The first tick only prepares. Size must be read before Scale overwrites the local scale, and
  // the child stays hidden until the next tick, which shows it and positions it in one go.
  if (!IsInitialised) {
    IsInitialised = true;
    Size = glm::vec2(rect->GetLocalScale());
    if (!WorldSpaceSize) rect->SetLocalScale(glm::vec3(Scale));
    if (engine::SceneObject* child = Child.Get()) child->SetActive(false);
    return;
  }
  if (engine::SceneObject* child = Child.Get()) child->SetActive(true);
  const engine::SceneObject* target = AttachObject.Get();
  // A target that is gone or inactive takes the whole widget with it, not just the child.
  if (!target || !target->IsActiveInHierarchy()) {
    GetSceneObject().SetActive(false);
    return;
  }
  // Offset is given in the target's own axes, so the widget's anchor point turns with the target.
  WorldSpacePosition = target->GetPosition() + target->TransformDirection(Offset);
  const engine::Camera* camera = engine::Camera::Main(GetWorld());
  if (!camera) return;
  const glm::vec2 screen = ViewportToScreen(GetWorld(), {1, 1});
  rect->SetScreenPosition(
      glm::vec2(camera->WorldToScreenPoint(WorldSpacePosition, screen.x, screen.y)));
  if (WorldSpaceSize) {
    // Scale falls with distance, as for an object standing in the world: with Scale 10 and Size 1,
    // a distance of 20 gives 0.5 and 40 gives 0.25. Almost at the camera the division is skipped
    // and the last scale stays.
    const float d = glm::distance(WorldSpacePosition, camera->GetSceneObject().GetPosition());
    if (d > 1e-4f) rect->SetLocalScale({Scale * Size.x / d, Scale * Size.y / d, 0});
  }
}

void CObjectButtonAttacher::Describe(engine::Fields& f) {
  f("ParentGUI", ParentGUI);
  f("Offset", Offset);
  f("Scale", Scale);
  f("WorldSpaceSize", WorldSpaceSize);
  f("ObjectButtonTemplate", ObjectButtonTemplate);
  f("CallMethods", CallMethods);
}

// Puts a copy of the template under ParentGUI and ties it to this object. The children already
// there are handed to Destroy, so ParentGUI should hold nothing that must last.
void CObjectButtonAttacher::OnFirstFrame() {
  engine::RectTransform* parent = ParentGUI.Get();
  const engine::SceneObject* templ = ObjectButtonTemplate.Get();
  if (!parent || !templ) {
    engine::Log::Error("CObjectButtonAttacher on \"" + GetSceneObject().GetPath() +
                       "\": needs ParentGUI and ObjectButtonTemplate");
    return;
  }
  engine::SceneObject& holder = parent->GetSceneObject();
  for (size_t i = 0; i < holder.GetChildCount(); ++i) GetWorld().Destroy(holder.GetChild(i));
  engine::SceneObject* copy = GetWorld().Clone(*templ, &holder);
  if (!copy) return;
  // Switched on explicitly, so an inactive template can serve as the source.
  copy->SetActive(true);
  Attached = copy;
  if (engine::Button* button = copy->GetComponentInChildren<engine::Button>(true)) {
    // The listeners hold references rather than raw pointers, because the button sits under
    // another object and can outlive this component; a press after that does nothing.
    engine::Ref<CObjectButtonAttacher> self(this);
    engine::Ref<engine::Button> pressed(button);
    button->AddListener([self] {
      if (CObjectButtonAttacher* me = self.Get())
        engine::InvokeBindings(me->CallMethods, *me, "CallMethods");
    });
    button->AddListener([pressed] {
      if (engine::Button* b = pressed.Get()) b->SetEnabled(false);  // one click only
    });
  }
  // These values have to reach the clone before its ticks begin: CObjectGUI switches itself off
  // when it finds no AttachObject. It is looked for on the clone's root only.
  if (CObjectGUI* gui = copy->GetComponent<CObjectGUI>()) {
    gui->AttachObject = &GetSceneObject();
    gui->Offset = Offset;
    gui->Scale = Scale;
    gui->WorldSpaceSize = WorldSpaceSize;
  }
}

// ---- health number ---------------------------------------------------------------------------

void CHealthUI::Describe(engine::Fields& f) {
  f("HealthText", HealthText);
  f("Health", Health);
  f("HealthLostParticles", HealthLostParticles);
  f("HealthGainParticles", HealthGainParticles);
}

void CHealthUI::Operations(engine::OpTable& ops) {
  ops("SetHealth", &CHealthUI::SetHealth, {"health"});
  ops("HealthLost", &CHealthUI::HealthLost);
  ops("HealthGain", &CHealthUI::HealthGain);
}

void CHealthUI::OnFirstFrame() {
  Show();
  // Gives Change an effect to stop on its first call.
  Particles = HealthLostParticles;
}

void CHealthUI::Show() {
  if (engine::Text* t = HealthText.Get()) t->SetText(std::to_string(Health));
}

void CHealthUI::SetHealth(int health) {
  Health = health;
  Show();
}

// Health changes at once while the text follows half a second later. Cancelling the pending
// routine merges quick changes: two losses of 1 from 10, 0.2 seconds apart, show 8 half a second
// after the second. The last effect is stopped before the new one plays, since both may be the
// same and the reverse order would silence it.
void CHealthUI::Change(int by, const engine::Ref<engine::ParticleEffect>& effect) {
  Health += by;
  StopAllRoutines();
  if (engine::ParticleEffect* last = Particles.Get()) last->Stop();
  if (engine::ParticleEffect* now = effect.Get()) now->Play();
  Particles = effect;
  StartRoutine(ShowLater());
}

engine::Routine CHealthUI::ShowLater() {
  // The number is read after the wait, so it is the Health of that moment, not of the call.
  co_await engine::Wait(0.5);
  Show();
}

// ---- health bar ------------------------------------------------------------------------------

void CHealthBarUI::Describe(engine::Fields& f) {
  f("mImage", mImage);
  f("Flag", Flag);
  f("Name", Name);
  f("HealthText", HealthText);
  f("TakenDamageText", TakenDamageText);
  f("MaximumHealth", MaximumHealth);
}

void CHealthBarUI::Operations(engine::OpTable& ops) {
  ops("AddHealthPercent", &CHealthBarUI::AddHealthPercent, {"val"});
  ops("SetMaximumHealth", &CHealthBarUI::SetMaximumHealth, {"max_health"});
  ops("SetName", &CHealthBarUI::SetName, {"name"});
  ops("SetImage", &CHealthBarUI::SetImage, {"flag"});
}

// Starts the bar full and remembers where the damage text rests, so each rise can begin from
// there. Changes made to the health before this point are overwritten; a maximum set earlier is
// kept.
void CHealthBarUI::OnFirstFrame() {
  if (engine::Image* image = mImage.Get()) image->SetFillAmount(1);
  Health = TargetHealth = MaximumHealth;
  DeltaHealth = 0;
  ShowHealth();
  if (engine::Text* damage = TakenDamageText.Get()) {
    if (engine::RectTransform* rect = engine::RectTransform::Of(damage->GetSceneObject()))
      TakenDamageTextInitialPos = glm::vec3(rect->GetAnchoredPosition(), 0);
    damage->GetSceneObject().SetActive(false);
  }
  Ready = true;
}

void CHealthBarUI::ShowHealth() {
  if (engine::Text* t = HealthText.Get())
    t->SetText(std::to_string(static_cast<long long>(std::lround(Health))));
}

void CHealthBarUI::SetImage(const std::string& flag) {
  if (engine::Image* image = Flag.Get()) image->SetSprite(flag);
}

void CHealthBarUI::SetName(const std::string& name) {
  if (engine::Text* t = Name.Get()) t->SetText(CTextManager::GetText(name));
}

// Zero and negative values are ignored. Health and TargetHealth are left alone; TargetHealth meets
// the new limit at the next AddHealthPercent.
void CHealthBarUI::SetMaximumHealth(float max_health) {
  MaximumHealth = max_health > 0 ? max_health : MaximumHealth;
}

// Despite the name, val is added as it stands, in the units of MaximumHealth: -30 takes a target
// of 100 to 70. RefTime restarts both the slide and the damage text, and a second call within that
// time replaces the number shown instead of adding to it.
void CHealthBarUI::AddHealthPercent(float val) {
  DeltaHealth = val;
  TargetHealth = std::clamp(TargetHealth + val, 0.0f, MaximumHealth);
  RefTime = static_cast<float>(GetWorld().GetTime().GetTime());
}

void CHealthBarUI::OnFrameTick() {
  // Until the first frame has set the health values and the resting position there is nothing
  // valid to animate.
  if (!Ready) return;
  const float now = static_cast<float>(GetWorld().GetTime().GetTime());
  const float elapsed = now - RefTime;
  if (engine::Image* image = mImage.Get())
    image->SetFillAmount(MaximumHealth > 0 ? Health / MaximumHealth : 0);
  if (Health > TargetHealth) {
    // Doubling the elapsed time makes the slide last half a second. Its start is rebuilt from the
    // last change: for a hit of 30 from 100, the target is 70 and from is 100, so after 0.25
    // seconds Health is 85.
    const float t = std::clamp(elapsed * 2, 0.0f, 1.0f);
    const float from = TargetHealth - DeltaHealth;
    Health = std::clamp(from + (TargetHealth - from) * t, 0.0f, MaximumHealth);
  }
  // A non-zero DeltaHealth marks a change still on display. It is cleared after a full second, and
  // the slide above needs it for its start, so the slide must run first in the tick and be the
  // shorter of the two.
  if (DeltaHealth != 0) {
    if (engine::Text* damage = TakenDamageText.Get()) {
      engine::RectTransform* rect = engine::RectTransform::Of(damage->GetSceneObject());
      if (elapsed < 1) {
        damage->GetSceneObject().SetActive(true);
        char buffer[32];
        // The %g format drops needless zeros, so a change of -30 reads "-30".
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(DeltaHealth));
        damage->SetText(buffer);
        // Over one second the text rises 200 units and its alpha falls from 1 to 100/255, about
        // 0.39; halfway it is 100 up with an alpha near 0.7.
        const float u = std::clamp(elapsed, 0.0f, 1.0f);
        if (rect)
          rect->SetAnchoredPosition(glm::vec2(TakenDamageTextInitialPos) + glm::vec2(0, 200 * u));
        glm::vec4 c = damage->GetColor();
        c.a = 1 + (100.0f / 255 - 1) * u;  // a fade on the 0..1 colour scale
        damage->SetColor(c);
      } else {
        // Position and alpha go back to their resting values, so the next change starts opaque and
        // in place.
        if (rect) rect->SetAnchoredPosition(glm::vec2(TakenDamageTextInitialPos));
        glm::vec4 c = damage->GetColor();
        c.a = 1;
        damage->SetColor(c);
        DeltaHealth = 0;
        damage->GetSceneObject().SetActive(false);
      }
    } else if (elapsed >= 1) {
      // Without a damage text the change still has to expire after the same second.
      DeltaHealth = 0;
    }
  }
  ShowHealth();
}

// ---- versus panel --------------------------------------------------------------------------

engine::Ref<CHealthVersusPanelController> CHealthVersusPanelController::Instance;

void CHealthVersusPanelController::Describe(engine::Fields& f) {
  f("HealthBarUIList", HealthBarUIList);
  f("LevelText", LevelText);
}

void CHealthVersusPanelController::Operations(engine::OpTable& ops) {
  ops("Show", &CHealthVersusPanelController::Show);
  ops("Hide", &CHealthVersusPanelController::Hide);
}

void CHealthVersusPanelController::Show() { GetSceneObject().SetActive(true); }
void CHealthVersusPanelController::Hide() { GetSceneObject().SetActive(false); }

// The panel registers itself and then starts hidden; Show brings it up.
void CHealthVersusPanelController::OnCreate() {
  Instance = this;
  GetSceneObject().SetActive(false);
}

void CHealthVersusPanelController::OnDestroy() {
  // Cleared only if it still points here, so destroying an old panel does not drop a newer one
  // that has registered since.
  if (Instance.Get() == this) Instance = nullptr;
}

// Rebuilds the text at each activation, so it carries the HUD's level text of that moment. The
// trailing space belongs to the translation key: a table entry must have it too, or the key itself
// is shown. Without a HUD only the prefix appears.
void CHealthVersusPanelController::OnActivate() {
  engine::Text* text = LevelText.Get();
  if (!text) return;
  const CGameplayUIBase* hud = GetWorld().FindObjectOfType<CGameplayUIBase>(true);
  text->SetText(std::string(CTextManager::GetText("Level ")) +
                (hud ? hud->GetLevelText() : std::string()));
}

}  // namespace entourage
