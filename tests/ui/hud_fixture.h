// A HUD on a root canvas built in code, the way a level authors it: a portrait 1080 x 1920
// screen at canvas scale 1, a camera below the HUD looking down +z from (0, 0, -10), a popup
// layer with the three popup templates, a coin counter (the popups' destination) with a clip,
// and a coin account standing in for the game-session manager. The simulated clock runs at
// 8 frames per second, so every frame is an exact 0.125 s and the frame a popup lands on is
// certain.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "platform/engine/content.h"
#include "platform/engine/world.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_service.h"
#include "support/test_world.h"
#include "ui/gameplay_ui_base.h"
#include "ui/hud_coin_account.h"
#include "ui/register.h"
#include "ui/ui_animations.h"
#include "ui/ui_clip_player.h"

namespace entourage::test {

class CFakeCoinAccount : public engine::Component, public IHudCoinAccount {
  ENGINE_TYPE(CFakeCoinAccount)
 public:
  int Total = 0;
  int Session = 0;
  int Credits = 0;  // calls of CreditHudCoins
  int GetHudTotalCoins() const override { return Total; }
  int GetHudSessionCoins() const override { return Session; }
  void CreditHudCoins(int coins) override {
    Total += coins;
    ++Credits;
  }
};

class HudFixture : public ::testing::Test {
 protected:
  static constexpr int kFps = 8;
  static constexpr float kFrame = 1.0f / kFps;
  static constexpr glm::vec2 kCounterAt{900, 1700};  // the coin counter's pivot on screen
  static constexpr glm::vec2 kBonusAt{540, 1800};

  HudFixture() {
    engine::RegisterUiTypes();
    RegisterUiBaseTypes();
    RegisterUiAnimationTypes();
    W.World.GetTime().SetTargetFrameRate(kFps);
    engine::InstallUi(W.World).SetScreenSize(1080, 1920);
  }

  // Builds the HUD; `configure` runs before its creation hooks.
  CGameplayUIBase& MakeHud(const std::function<void(CGameplayUIBase&)>& configure = {}) {
    Account = W.Make("Game")->AddComponent<CFakeCoinAccount>();
    Root = W.Make("App");
    Root->SetActive(false);
    Root->AddComponent<engine::Canvas>();
    Root->AddComponent<engine::RectTransform>();
    Hud = Root->AddComponent<CGameplayUIBase>();

    engine::SceneObject* eye = W.Make("MainCamera", Root);
    eye->SetTag(std::string(engine::Camera::kMainCameraTag));
    eye->SetPosition({0, 0, -10});
    Camera = eye->AddComponent<engine::Camera>();

    Layer = Box(Root, "Popups", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    Hud->RewardText = Template("RewardText");
    Hud->RewardTextVeryImportant = Template("RewardTextVeryImportant");
    Hud->BonusText = Template("BonusText");

    engine::SceneObject* counter = Point(Root, "CoinCounter", kCounterAt);
    CounterClip = counter->AddComponent<CUIClipPlayer>();
    Hud->RewardDestination = counter;
    CounterText = W.Make("Count", counter)->AddComponent<engine::Text>();
    Hud->CollectedCoinsText = CounterText;
    engine::SceneObject* bonus = Point(Root, "BonusDestination", kBonusAt);
    BonusClip = bonus->AddComponent<CUIClipPlayer>();
    Hud->BonusDestination = bonus;
    Hud->BonusAnimation = BonusClip;

    if (configure) configure(*Hud);
    Root->SetActive(true);
    W.Step();  // one full frame has passed: the clocks read whole frames from here
    return *Hud;
  }

  // A rect under `parent` in the parent's units.
  engine::SceneObject* Box(engine::SceneObject* parent, const std::string& name,
                           glm::vec2 anchor_min, glm::vec2 anchor_max, glm::vec2 size_delta,
                           glm::vec2 position) {
    engine::SceneObject* o = W.Make(name, parent);
    auto* rect = o->AddComponent<engine::RectTransform>();
    rect->SetAnchors(anchor_min, anchor_max);
    rect->SetSizeDelta(size_delta);
    rect->SetAnchoredPosition(position);
    return o;
  }
  // A 100 x 100 rect whose pivot sits at `screen` (anchored at the canvas's bottom left).
  engine::SceneObject* Point(engine::SceneObject* parent, const std::string& name,
                             glm::vec2 screen) {
    return Box(parent, name, {0, 0}, {0, 0}, {100, 100}, screen);
  }
  engine::Text* Template(const std::string& name) {
    engine::SceneObject* o = Box(Layer, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {240, 100}, {0, 0});
    o->SetActive(false);
    return o->AddComponent<engine::Text>();
  }

  static glm::vec2 ScreenOf(const engine::SceneObject& o) {
    return engine::RectTransform::Of(o)->GetScreenPosition();
  }
  void Step(int frames = 1) { W.Step(frames); }

  TestWorld W;
  engine::SceneObject* Root = nullptr;
  engine::SceneObject* Layer = nullptr;
  CGameplayUIBase* Hud = nullptr;
  CFakeCoinAccount* Account = nullptr;
  engine::Camera* Camera = nullptr;
  engine::Text* CounterText = nullptr;
  CUIClipPlayer* CounterClip = nullptr;
  CUIClipPlayer* BonusClip = nullptr;
};

}  // namespace entourage::test
