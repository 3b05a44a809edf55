/*
 * Checks the size a screen reports, the resolution requested from it and the listeners told about
 * changes. SetResolution stores a request and applies it at once, while SetSize changes only the
 * actual size. Both tell the listeners, but only when something really changed and the size is
 * possible.
 */
#include "platform/engine/screen.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/test_world.h"

namespace engine {
namespace {

using entourage::test::LogCapture;

// The screen is one object shared by the whole process, so it is reset before and after each test
// to keep sizes from leaking between them.
class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { Screen::Get().Reset(); }
  void TearDown() override { Screen::Get().Reset(); }
  Screen& S = Screen::Get();
};

TEST_F(ScreenTest, HeadlessScreenIsAPortraitPhoneOnADesktopBuild) {
  EXPECT_EQ(S.GetWidth(), 1080);
  EXPECT_EQ(S.GetHeight(), 1920);
  EXPECT_GT(S.GetDpi(), 0);
  EXPECT_FALSE(S.GetRequestedResolution().has_value());
  EXPECT_FALSE(Screen::IsMobilePlatform());
  EXPECT_TRUE(Screen::IsRunningGame());
}

TEST_F(ScreenTest, SetResolutionIsRecordedAppliedAndAnnouncedOnce) {
  std::vector<Screen::Resolution> seen;
  S.AddChangeListener([&](const Screen& s) {
    seen.push_back({s.GetWidth(), s.GetHeight(), s.IsFullScreen()});
  });

  S.SetResolution(720, 1280, true);
  S.SetResolution(720, 1280, true);  // no change, no call
  EXPECT_EQ(S.GetWidth(), 720);
  EXPECT_EQ(S.GetHeight(), 1280);
  ASSERT_TRUE(S.GetRequestedResolution().has_value());
  EXPECT_EQ(*S.GetRequestedResolution(), (Screen::Resolution{720, 1280, true}));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], (Screen::Resolution{720, 1280, true}));

  // The window reports what it really got; the request stays on record.
  S.SetSize(700, 1250);
  EXPECT_EQ(S.GetWidth(), 700);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(S.GetRequestedResolution()->Width, 720);
}

TEST_F(ScreenTest, ImpossibleSizesAreLoggedAndIgnored) {
  LogCapture log;
  int calls = 0;
  S.AddChangeListener([&](const Screen&) { ++calls; });
  S.SetResolution(0, 1280, false);
  S.SetResolution(720, -1, false);
  S.SetSize(0, 0);  // a minimised window
  EXPECT_EQ(S.GetWidth(), 1080);
  EXPECT_EQ(S.GetHeight(), 1920);
  EXPECT_EQ(calls, 0);
  // One entry for each refused SetResolution; the zero SetSize adds none under that name.
  EXPECT_EQ(log.Count("SetResolution"), 2);
  EXPECT_FALSE(S.GetRequestedResolution().has_value());
}

TEST_F(ScreenTest, ListenersCanLeaveAndDestroyedOwnersAreNotCalled) {
  int removed_calls = 0;
  int owned_calls = 0;
  int self_removing_calls = 0;
  const int removed = S.AddChangeListener([&](const Screen&) { ++removed_calls; });
  auto owner = std::make_unique<Object>();
  // The second argument ties the listener to an owner, after whose destruction it is no longer
  // called.
  S.AddChangeListener([&](const Screen&) { ++owned_calls; }, owner.get());
  // Declared ahead of the call because the listener captures it by reference and its id is known
  // only once AddChangeListener returns.
  int self = 0;
  self = S.AddChangeListener([&](const Screen&) {
    ++self_removing_calls;
    // Removal happens while listeners are being called, so that walk must cope with its list
    // changing.
    Screen::Get().RemoveChangeListener(self);
  });

  S.RemoveChangeListener(removed);
  S.SetResolution(800, 600, false);
  EXPECT_EQ(removed_calls, 0);
  EXPECT_EQ(owned_calls, 1);
  EXPECT_EQ(self_removing_calls, 1);

  owner.reset();
  S.SetResolution(1024, 768, false);
  EXPECT_EQ(owned_calls, 1);
  EXPECT_EQ(self_removing_calls, 1);
}

}  // namespace
}  // namespace engine
