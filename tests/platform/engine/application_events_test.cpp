// The application's moments (pause, resume, focus, quit) reach every active and enabled
// component at step 1 of the frame, in creation order; services' objects stay out of the
// world digest.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_world.h"

namespace entourage::test {
namespace {

// Writes every call into one list shared by all instances, so a single comparison checks both who
// was called and in what order.
class CAppMoments : public engine::Component {
  ENGINE_TYPE(CAppMoments)
 public:
  // Must be set before the first step, since the handlers use it without a check.
  std::vector<std::string>* Seen = nullptr;
  std::string Name;
  void OnApplicationPause(bool paused) override {
    Seen->push_back(Name + (paused ? ":paused" : ":resumed"));
  }
  void OnApplicationFocus(bool focused) override {
    Seen->push_back(Name + (focused ? ":focused" : ":unfocused"));
  }
  void OnApplicationQuit() override { Seen->push_back(Name + ":quit"); }
  void OnFrameTick() override { Seen->push_back(Name + ":tick"); }
};

TEST(ApplicationEvents, ReachActiveComponentsInCreationOrderBeforeTheFrameTicks) {
  TestWorld w;
  std::vector<std::string> seen;
  auto add = [&](const std::string& name) {
    auto* c = w.Make(name)->AddComponent<CAppMoments>();
    c->Seen = &seen;
    c->Name = name;
    return c;
  };
  add("a");
  CAppMoments* disabled = add("off");
  disabled->SetEnabled(false);
  add("b");
  w.Step();
  // Drops what the first step recorded, so the list below starts with the posted events.
  seen.clear();
  w.Input.PostApplicationEvent(engine::ApplicationEvent::Paused);
  w.Input.PostApplicationEvent(engine::ApplicationEvent::FocusLost);
  w.Step();
  // Each event goes to all components before the next event starts, in the order of posting. "off"
  // is missing throughout because it is disabled.
  EXPECT_EQ(seen, (std::vector<std::string>{"a:paused", "b:paused", "a:unfocused", "b:unfocused",
                                            "a:tick", "b:tick"}));
  seen.clear();
  w.Input.RequestQuit();
  w.Step();
  // The second step shows that quit is told once, while the ticks go on until the owner of the
  // world stops stepping it.
  w.Step();
  EXPECT_EQ(seen,
            (std::vector<std::string>{"a:quit", "b:quit", "a:tick", "b:tick", "a:tick", "b:tick"}));
  EXPECT_TRUE(w.World.IsQuitRequested());
}

TEST(ApplicationEvents, ObjectsOutsideTheDigestDoNotChangeIt) {
  TestWorld w;
  w.Make("Game");
  const std::uint64_t before = w.World.Digest();
  engine::SceneObject* service = w.Make("Service");
  service->SetOutsideDigest(true);
  // The mark has to cover children too: this one is moved and still leaves the digest alone.
  w.Make("Child", service)->SetLocalPosition({1, 2, 3});
  EXPECT_EQ(w.World.Digest(), before);
  // Shows that the digest was equal because of the mark, and not because it overlooks such
  // objects.
  service->SetOutsideDigest(false);
  EXPECT_NE(w.World.Digest(), before);
}

}  // namespace
}  // namespace entourage::test
