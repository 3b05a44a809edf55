// The "+N" collect popups: from a world point, through the camera, to the coin counter in
// screen pixels; when they pay, and what happens when the scene lacks their parts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "effects/life_controller.h"
#include "foundation/object_pooling_system.h"
#include "hud_fixture.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "ui/object_jump_transformer.h"
#include "ui/reward_data.h"

namespace entourage {
namespace {

using test::HudFixture;
using test::LogCapture;

class HudPopupTest : public HudFixture {
 protected:
  // Where a world point lands on screen through the HUD's camera.
  glm::vec2 Projected(glm::vec3 world) const {
    return glm::vec2(Camera->WorldToScreenPoint(world, 1080, 1920));
  }
  engine::SceneObject* Popup() const { return Hud->GetLastPopupObject(); }
  // A HUD whose reward popup template is served by an object pool of `count` copies.
  CObjectPoolingSystem* MakeHudWithPool(int count) {
    engine::TypeRegistry::Global().Register<CObjectPoolingSystem>();
    CObjectPoolingSystem* pool = nullptr;
    MakeHud([&](CGameplayUIBase& hud) {
      engine::SceneObject* holder = W.Make("Pool");
      holder->SetActive(false);
      pool = holder->AddComponent<CObjectPoolingSystem>();
      CSourceObjectInfo info;
      info.SourceObject = &hud.RewardText->GetSceneObject();
      info.PoolCount = count;
      pool->SourceObjectInfo.push_back(info);
      holder->SetActive(true);
    });
    engine::Log::SetEnabled(true);  // the pool switches the logger off for the run
    return pool;
  }
  // The next case starts from an empty scene.
  void FreshScene() {
    W.World.LoadSceneNow("Case", [](engine::SceneObject&) {});
  }
};

TEST_F(HudPopupTest, APointPopupHopsBesideTheCoinThenFliesToTheCounterAndPaysOnLanding) {
  MakeHud([](CGameplayUIBase& hud) {
    hud.RewardText->GetSceneObject().SetLocalScale({0.5f, 0.5f, 0.5f});
  });
  const glm::vec3 coin{1, 2, 0};
  const glm::vec3 offset{0, 10, 0};
  Account->Session = 5;  // the session manager counts the coins itself when it asks for a popup
  Hud->StartPointCollectAnim(coin, 5, offset, true);
  engine::SceneObject* popup = Popup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->IsActiveInHierarchy());
  EXPECT_EQ(popup->GetParent(), Layer);
  EXPECT_EQ(popup->GetComponent<engine::Text>()->GetText(), "+5");
  EXPECT_EQ(popup->GetComponent<CRewardData>()->Reward, 5);
  EXPECT_EQ(engine::RectTransform::Of(*popup)->GetSize(), glm::vec2(240, 100));
  EXPECT_EQ(popup->GetLocalScale(), glm::vec3(0.5f));  // grows from the template's scale
  EXPECT_EQ(Hud->GetRewardSoundPlayCount(), 1);

  // Placed on the projected point, plus the offset, plus a jitter right and up.
  const glm::vec2 start = ScreenOf(*popup);
  const glm::vec2 jitter = start - Projected(coin) - glm::vec2(offset);
  EXPECT_GE(jitter.x, -1e-3f);
  EXPECT_LE(jitter.x, 50 + 1e-3f);
  EXPECT_GE(jitter.y, -1e-3f);
  EXPECT_LE(jitter.y, 50 + 1e-3f);
  EXPECT_NEAR(jitter.x, std::round(jitter.x), 1e-3f);

  // The hop: from the start to a point inside the 180 x 72 ellipse, with an arc on top.
  Step();
  const auto* jump = popup->GetComponent<CObjectJumpTransformer>();
  ASSERT_NE(jump, nullptr);
  const glm::vec2 jump_point = glm::vec2(jump->JumpPoint);
  const glm::vec2 d = jump_point - start;
  EXPECT_LE((d.x / 180) * (d.x / 180) + (d.y / 72) * (d.y / 72), 1.0f + 1e-4f);
  EXPECT_GE(jump->JumpHeight.y, 150);
  EXPECT_LE(jump->JumpHeight.y, 200);
  EXPECT_NEAR(glm::distance(ScreenOf(*popup), start), 0, 1e-3f);  // t = 0 on its first frame
  for (int frame = 1; frame < 4; ++frame) {
    Step();
    const float k = frame * kFrame / 0.5f;
    const glm::vec2 expected = start + (jump_point - start) * k +
                               glm::vec2(0, jump->JumpHeight.y) * std::sin(3.14159265f * k);
    EXPECT_NEAR(ScreenOf(*popup).x, expected.x, 1e-2f) << frame;
    EXPECT_NEAR(ScreenOf(*popup).y, expected.y, 1e-2f) << frame;
  }
  EXPECT_FLOAT_EQ(popup->GetLocalScale().x, 1.0f);  // full size after 0.35 s
  Step();  // t = 0.5: the hop is over, nothing moves; the life controller leaves
  EXPECT_TRUE(jump->JumpFinished);
  EXPECT_EQ(popup->GetComponent<CLifeController>(), nullptr);

  // The flight: a straight line to the counter, reached at 0.35 s.
  const glm::vec2 counter = kCounterAt;
  for (int frame = 1; frame <= 2; ++frame) {
    Step();
    const glm::vec2 expected = jump_point + (counter - jump_point) * (frame * kFrame / 0.35f);
    EXPECT_NEAR(glm::distance(ScreenOf(*popup), expected), 0, 1e-2f) << frame;
    EXPECT_EQ(Account->Total, 0) << "paid before landing";
  }
  const int counter_plays = CounterClip->GetPlayCount();
  Step();
  EXPECT_EQ(Account->Total, 5);
  EXPECT_EQ(Account->Credits, 1);
  EXPECT_EQ(CounterText->GetText(), "5");
  EXPECT_EQ(CounterClip->GetPlayCount(), counter_plays + 1);
  EXPECT_EQ(Hud->GetLandedPopupCount(), 1);
  EXPECT_EQ(Popup(), nullptr) << "the popup is discarded once it lands";
}

TEST_F(HudPopupTest, EachKindOfPopupLandsOnItsDestinationAtItsTimeAndPaysAsItShould) {
  struct Case {
    const char* Name;
    std::function<void(CGameplayUIBase&)> Start;
    int LandFrame;  // frames after the request, at 8 frames per second
    glm::vec2 Destination;
    int Paid;
    float StartScale;
  };
  const Case cases[] = {
      // 4 frames of hop, the frame that ends it, 3 of flight.
      {"point",
       [](CGameplayUIBase& h) {
         h.StartPointCollectAnim({0, 0, 0}, 3, {0, 0, 0}, false);
       },
       8, kCounterAt, 3, 1},
      {"very important",
       [](CGameplayUIBase& h) {
         h.StartPointCollectAnimVeryImportant({0, 0, 0}, 4, {0, 0, 0});
       },
       8, kCounterAt, 4, 1},
      // Rests 0.25 s at the end of the hop.
      {"very important with a rest",
       [](CGameplayUIBase& h) {
         h.StartPointCollectAnimVeryImportant({0, 0, 0}, 4, {0, 0, 0}, 0.25f);
       },
       10, kCounterAt, 4, 1},
      {"screen space",
       [](CGameplayUIBase& h) {
         h.StartPointCollectAnimScreenSpace({200, 300, 0}, 6, false);
       },
       8, kCounterAt, 6, 0},
      // Shows up for its 0.5 s life first, then hops; a bonus pays nothing.
      {"bonus",
       [](CGameplayUIBase& h) {
         h.StartBonusCollectAnim({0, 0, 0}, 9, {0, 0, 0}, false);
       },
       13, kBonusAt, 0, 0},
      // Shows coins the balance already holds: lands, pays nothing.
      {"display only",
       [](CGameplayUIBase& h) {
         h.StartPointCollectAnim({0, 0, 0}, 7, {0, 0, 0}, true, false);
       },
       8, kCounterAt, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FreshScene();
    MakeHud();
    const int landed = Hud->GetLandedPopupCount();
    c.Start(*Hud);
    engine::SceneObject* popup = Popup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->GetLocalScale().x, c.StartScale);
    engine::Ref<engine::SceneObject> ref(popup);
    const float start_distance = glm::distance(ScreenOf(*popup), c.Destination);
    glm::vec2 last{0, 0};
    for (int frame = 1; frame < c.LandFrame; ++frame) {
      Step();
      ASSERT_TRUE(ref) << "gone early at frame " << frame;
      last = ScreenOf(*popup);
    }
    EXPECT_EQ(Hud->GetLandedPopupCount(), landed);
    EXPECT_LT(glm::distance(last, c.Destination), start_distance * 0.5f);  // on its way in
    Step();
    EXPECT_EQ(Hud->GetLandedPopupCount(), landed + 1);
    EXPECT_EQ(Account->Total, c.Paid);
    EXPECT_FALSE(ref);
  }
}

TEST_F(HudPopupTest, JitterMovesPopupsOnlyRightAndUpByWholePixelsUpToFifty) {
  MakeHud();
  glm::vec2 lowest{1e9f, 1e9f}, highest{-1e9f, -1e9f};
  for (int i = 0; i < 200; ++i) {
    Hud->StartPointCollectAnimScreenSpace({300, 400, 0}, 1, false);
    const glm::vec2 j = ScreenOf(*Popup()) - glm::vec2(300, 400);
    EXPECT_NEAR(j.x, std::round(j.x), 1e-3f);
    EXPECT_NEAR(j.y, std::round(j.y), 1e-3f);
    lowest = glm::min(lowest, j);
    highest = glm::max(highest, j);
  }
  EXPECT_GE(lowest.x, -1e-3f);
  EXPECT_GE(lowest.y, -1e-3f);
  EXPECT_LE(highest.x, 50 + 1e-3f);
  EXPECT_LE(highest.y, 50 + 1e-3f);
  EXPECT_LE(lowest.x, 3);  // the whole range is used
  EXPECT_GE(highest.y, 47);
}

TEST_F(HudPopupTest, CoinsOfPopupsStillFlyingWhenTheSceneGoesAreNotPaid) {
  MakeHud();
  W.World.DontDestroyOnLoad(&Account->GetSceneObject());
  Hud->StartPointCollectAnim({0, 0, 0}, 5, {0, 0, 0}, false);
  Step(3);
  FreshScene();
  Step(20);
  EXPECT_EQ(Account->Total, 0);
  EXPECT_EQ(CGameplayUIBase::Instance.Get(), nullptr);
}

TEST_F(HudPopupTest, APopupWithoutItsPartsStillPaysWhatItCarries) {
  struct Case {
    const char* Name;
    std::function<void(CGameplayUIBase&)> Break;
    const char* Logged;
    int PaidAtOnce;
  };
  const Case cases[] = {
      {"no template", [](CGameplayUIBase& h) { h.RewardText = nullptr; },
       "RewardText: is not assigned", 5},
      {"no camera at all",
       [](CGameplayUIBase& h) { h.GetWorld().Destroy(h.GetSceneObject().Find("MainCamera")); },
       "no camera to project", 5},
      // It pops up and lands in place, and pays on landing.
      {"no destination", [](CGameplayUIBase& h) { h.RewardDestination = nullptr; },
       "RewardDestination: is not assigned", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FreshScene();
    MakeHud();
    c.Break(*Hud);
    Step();
    LogCapture log;
    Hud->StartPointCollectAnim({0, 0, 0}, 5, {0, 0, 0}, false);
    EXPECT_TRUE(log.Contains(c.Logged));
    EXPECT_EQ(Account->Total, c.PaidAtOnce);
    Step(12);
    EXPECT_EQ(Account->Total, 5) << "paid exactly once";
    Hud->StartPointCollectAnim({0, 0, 0}, 1, {0, 0, 0}, false);
    EXPECT_EQ(log.Count(c.Logged), 1) << "reported once";
  }
}

TEST_F(HudPopupTest, PooledPopupsComeFromThePoolAndEndInItsDiscardQueue) {
  CObjectPoolingSystem* pool = MakeHudWithPool(2);
  ASSERT_EQ(pool->GetIdleCount(&Hud->RewardText->GetSceneObject()), 2);
  Hud->StartPointCollectAnim({0, 0, 0}, 2, {0, 0, 0}, false);
  EXPECT_EQ(pool->GetIdleCount(&Hud->RewardText->GetSceneObject()), 1);
  engine::Ref<engine::SceneObject> popup(Popup());
  Step(8);
  EXPECT_EQ(Account->Total, 2);
  ASSERT_TRUE(popup);
  EXPECT_FALSE(popup->IsActiveSelf());
  EXPECT_EQ(pool->DestroyedObjects.size(), 1u);
  EXPECT_EQ(pool->DestroyedObjects.front().Get(), popup.Get());
}

// Popups made while the level loads stand in for fresh copies: the same scene, frame by frame,
// the same payments; the prepared ones are used up first, then fresh copies follow. A pool
// that serves the template still hands out its own.
TEST_F(HudPopupTest, PopupsMadeAheadLeaveTheSceneAsFreshCopiesWould) {
  struct Run {
    std::vector<std::uint64_t> Digests;
    int Paid = 0;
    size_t PreparedLeft = 0;
  };
  auto play = [&](int prepared) {
    FreshScene();
    engine::Random::Global().Seed(7);
    MakeHud();
    Hud->PrepareRewardPopups(prepared);
    Run run;
    for (int i = 0; i < 3; ++i) {
      Hud->StartPointCollectAnim({0.5f * static_cast<float>(i), 0, 0}, 2 + i, {0, 0, 0}, false);
      Hud->StartPointCollectAnimScreenSpace({300, 400, 0}, 1, false);
      for (int frame = 0; frame < 3; ++frame) {
        Step();
        run.Digests.push_back(W.World.Digest());
      }
    }
    Step(12);
    run.Digests.push_back(W.World.Digest());
    run.Paid = Account->Total;
    run.PreparedLeft = Hud->GetPreparedPopupCount();
    return run;
  };
  const Run fresh = play(0);
  const Run some = play(4);  // four of six made ahead
  const Run all = play(8);
  EXPECT_EQ(fresh.Paid, 2 + 3 + 4 + 3);
  EXPECT_EQ(some.PreparedLeft, 0u);
  EXPECT_EQ(all.PreparedLeft, 2u);
  for (const Run* run : {&some, &all}) {
    EXPECT_EQ(run->Paid, fresh.Paid);
    EXPECT_EQ(run->Digests, fresh.Digests);
  }

  // With a pool for the template, the pool's copy is taken and the prepared ones wait.
  FreshScene();
  CObjectPoolingSystem* pool = MakeHudWithPool(1);
  Hud->PrepareRewardPopups(1);
  Hud->StartPointCollectAnim({0, 0, 0}, 2, {0, 0, 0}, false);
  EXPECT_EQ(pool->GetIdleCount(&Hud->RewardText->GetSceneObject()), 0);
  EXPECT_EQ(Hud->GetPreparedPopupCount(), 1u);
  Step(8);
  EXPECT_EQ(Account->Total, 2);
}

TEST_F(HudPopupTest, APopupWhoseHudIsGoneLandsWithoutPaying) {
  MakeHud();
  Hud->StartPointCollectAnim({0, 0, 0}, 5, {0, 0, 0}, false);
  engine::Ref<engine::SceneObject> popup(Popup());
  popup->SetParent(nullptr);  // it outlives the HUD's object
  W.World.Destroy(Root);
  Step();
  EXPECT_EQ(CGameplayUIBase::Instance.Get(), nullptr);
  Step(10);
  EXPECT_EQ(Account->Total, 0);
  EXPECT_FALSE(popup);
}

}  // namespace
}  // namespace entourage
