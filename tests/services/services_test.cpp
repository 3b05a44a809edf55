// The ads manager against a recording provider, haptics, clip lists and pooled sounds, the
// app review prompt and the settings switches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/app_flow_partners.h"
#include "app/pref_keys.h"
#include "foundation/c_game_subjects.h"
#include "foundation/c_soa.h"
#include "foundation/c_subject_creator.h"
#include "platform/audio/audio_service.h"
#include "platform/audio/register.h"
#include "platform/engine/scene_object.h"
#include "platform/sdk/haptics_device.h"
#include "platform/sdk/store_rating.h"
#include "platform/storage/prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/toggle.h"
#include "services/ads/ads_manager.h"
#include "services/feedback/app_review.h"
#include "services/feedback/register.h"
#include "services/feedback/sound.h"
#include "services/feedback/vibration_manager.h"
#include "support/test_world.h"
#include "ui/settings/settings_ui.h"
#include "ui/settings/slide_in_button.h"

namespace entourage {
namespace {

// A provider that records every request and answers only when told.
class CRecordingProvider : public engine::Component, public IAdsProvider {
  ENGINE_TYPE(CRecordingProvider)
 public:
  std::vector<std::string> Requests;
  // Stays false until a test sets it, so a banner request has to wait; the other two kinds report
  // ready at once.
  bool BannerReady = false;
  // Kept so that a test can play the ad SDK and call the manager back. It stays null while no
  // manager has registered, which one test checks.
  IRewardedVideoAdListener* Rewarded = nullptr;
  IIntersitialAdListener* Interstitial = nullptr;
  bool GetIsBannerReady() override { return BannerReady; }
  bool GetIsRewardedVideoReady() override { return true; }
  bool GetIsIntersitialVideoReady() override { return true; }
  void ShowRewardedVideo(const CRewardedAdsShowParamsBase& p) override {
    Requests.push_back("rewarded " + p.Placement);
  }
  void RegisterRewaredVideoListener(IRewardedVideoAdListener* l) override { Rewarded = l; }
  void ShowIntersitialAd(const CIntersitialAdsShowParamsBase& p) override {
    Requests.push_back("interstitial " + p.Placement);
  }
  void RegisterIntersitialListener(IIntersitialAdListener* l) override { Interstitial = l; }
  void ShowBannerAd(const CBannerAdsShowParamsBase& p) override {
    Requests.push_back("banner " + p.Placement);
  }
  void RegisterBannerListener(IBannerAdListener*) override {}
};

// Turns a report into one line of verb, ad type and placement, such as request RewardedVideo 63,
// so a test can compare the whole sequence.
class CRecordingAnalytics : public engine::Component, public IAdsAnalytics {
  ENGINE_TYPE(CRecordingAnalytics)
 public:
  std::vector<std::string> Reports;
  void LogAdRequest(EAdType t, const std::string& p) override { Add("request", t, p); }
  void LogAdDiplayed(EAdType t, const std::string& p) override { Add("displayed", t, p); }
  void LogAdClicked(EAdType t, const std::string& p) override { Add("clicked", t, p); }
  void LogAdClosed(EAdType t, const std::string& p) override { Add("closed", t, p); }
  void LogAdFailed(EAdType t, const std::string& p) override { Add("failed", t, p); }
  // This line carries no ad type: in reward RewardedVideo 0 the middle word is the placement and
  // the last the amount.
  void LogRewardFromRewardedAd(const std::string& p, int amount) override {
    Reports.push_back("reward " + p + " " + std::to_string(amount));
  }
  void Add(const char* what, EAdType t, const std::string& p) {
    Reports.push_back(std::string(what) + " " + std::string(engine::EnumName(t)) + " " + p);
  }
};

class CStatusRecorder : public IObserver {
 public:
  std::vector<CAdsObserverArgs> Heard;
  // Copies the arguments, so later changes to the shared object do not alter what was heard; other
  // argument types are ignored.
  void UpdateObserver(const std::shared_ptr<CObserverArgs>& args) override {
    if (auto* ads = dynamic_cast<CAdsObserverArgs*>(args.get())) Heard.push_back(*ads);
  }
};

// Gives each test a world, an empty preference store and a bus, with a recorder listening for ad
// statuses. The haptics device and the store rating are process-wide, so SetUp clears them;
// otherwise counts from an earlier test would leak into this one.
class ServicesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Data = std::filesystem::temp_directory_path() /
           ("entourage-services-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Data);
    std::filesystem::create_directories(Data);
    engine::Prefs::Global().Load(Data.string());
    W.Make("Bus")->AddComponent<CSubjectCreator>();
    CSOA::Subscribe(CGameSubjects::AdsStatus, Statuses, false);
    engine::HapticsDevice::Global().Clear();
    engine::StoreRating::Global().Clear();
  }
  void TearDown() override {
    // Statuses is declared after W and so destroyed before it; without this the bus could call a
    // dead observer while the world shuts down.
    CSOA::Unsubscribe(CGameSubjects::AdsStatus, Statuses);
    engine::Prefs::Global().Close();
    std::filesystem::remove_all(Data);
  }

  // An ads manager with a recording provider, created after `configure` ran.
  CAdsManager* MakeAds(bool ads_enabled = true, bool use_stored = true) {
    engine::SceneObject* object = W.Make("Ads");
    // While the object is inactive the components do not start, so the provider and flags are in
    // place when the last SetActive brings the manager up. The members Provider and Analytics
    // point at the newest pair after each call.
    object->SetActive(false);
    Provider = object->AddComponent<CRecordingProvider>();
    Analytics = object->AddComponent<CRecordingAnalytics>();
    CAdsManager* ads = object->AddComponent<CAdsManager>();
    ads->AdsEnabled = ads_enabled;
    ads->UseStoredAdsEnabled = use_stored;
    ads->AdsProviders = {engine::Ref<engine::Component>(Provider)};
    object->SetActive(true);
    return ads;
  }

  std::filesystem::path Data;
  test::TestWorld W;
  CStatusRecorder Statuses;
  CRecordingProvider* Provider = nullptr;
  CRecordingAnalytics* Analytics = nullptr;
};

// ---- ads manager ---------------------------------------------------------------------------

TEST_F(ServicesTest, StoredAdsOffKeepsEveryRequestFromTheProviderAndTheBus) {
  // The stored choice is written before the manager is made and wins over the true passed in by
  // MakeAds.
  engine::Prefs::Global().SetInt(pref_keys::kAdsOff, 1);
  CAdsManager* ads = MakeAds();
  EXPECT_FALSE(ads->AdsEnabled);
  ads->ShowCoinMultiplierRewardedVideoAd();
  ads->ShowLevelEndIntersitialAd();
  ads->ShowGenericBannerAd();
  // If the banner request had been kept waiting, it would go out in these three frames.
  Provider->BannerReady = true;
  W.Step(3);
  EXPECT_TRUE(Provider->Requests.empty());
  EXPECT_TRUE(Analytics->Reports.empty());
  EXPECT_TRUE(Statuses.Heard.empty());
}

TEST_F(ServicesTest, WithoutAStoredChoiceAdsAreOnWhateverTheSceneSaid) {
  // MakeAds still asks for the stored choice, but the empty store has none, so the manager falls
  // back to on and the false is overridden.
  EXPECT_TRUE(MakeAds(/*ads_enabled=*/false)->AdsEnabled);
}

TEST_F(ServicesTest, ARewardedRequestNamesItsPlacementForTheProviderAndItsSumForAnalytics) {
  CAdsManager* ads = MakeAds();
  // The number 3 is the item type. The provider gets a placement name, analytics gets the text 63
  // in its place, and the statuses carry 3 as a field of its own.
  ads->ShowUpgradeItemRewardedVideoAd(3);
  ASSERT_EQ(Provider->Requests, std::vector<std::string>{"rewarded itemupgraderv"});
  EXPECT_EQ(Analytics->Reports.front(), "request RewardedVideo 63");
  ASSERT_NE(Provider->Rewarded, nullptr);
  Provider->Rewarded->OnRewardedVideoDisplayed("unit");
  Provider->Rewarded->OnReceivedRewardFromRewardedAd("unit", nullptr);  // a missing record
  ASSERT_EQ(Statuses.Heard.size(), 2u);
  // The provider's callbacks pass no placement or item type, so both must come from what the
  // manager remembered of the request.
  for (const CAdsObserverArgs& status : Statuses.Heard) {
    EXPECT_EQ(status.PlacementId, EPlacementId::ItemUpgradeRewardedVideo);
    EXPECT_EQ(status.ItemType, 3);
  }
  EXPECT_EQ(Statuses.Heard[1].AdsDeliveryStatus, EAdsDeliveryStatus::SuccessfullyDelivered);
  // A null reward is replaced by a record with amount 0, so observers get an object they can read.
  ASSERT_NE(Statuses.Heard[1].RewardBase, nullptr);
  EXPECT_EQ(Statuses.Heard[1].RewardBase->Amount, 0);
  EXPECT_EQ(Analytics->Reports.back(), "reward RewardedVideo 0");
  EXPECT_EQ(Analytics->Reports[1], "displayed RewardedVideo 63");
}

TEST_F(ServicesTest, TheCoinMultiplierAndTheLevelEndAdAreNamedAsTheirPlacements) {
  CAdsManager* ads = MakeAds();
  ads->ShowCoinMultiplierRewardedVideoAd();
  ads->ShowLevelEndIntersitialAd();
  // Both requests are still open here; the failure must be booked on the interstitial and leave
  // the rewarded one alone.
  Provider->Interstitial->OnIntersitialAdFailedToDisplay("unit", 204);
  EXPECT_EQ(Provider->Requests, (std::vector<std::string>{"rewarded coinmulitplierrv",
                                                          "interstitial levelendintersitial"}));
  EXPECT_EQ(Analytics->Reports,
            (std::vector<std::string>{"request RewardedVideo CoinMultiplierRewardedVideo",
                                      "request Intersitial LevelEndIntersitial",
                                      "failed Intersitial LevelEndIntersitial"}));
  ASSERT_EQ(Statuses.Heard.size(), 1u);
  EXPECT_EQ(Statuses.Heard[0].PlacementId, EPlacementId::LevelEndIntersitial);
  EXPECT_EQ(Statuses.Heard[0].ItemType, -1);
  EXPECT_THROW(CPlacementMapper::GetPlacement(EPlacementId::NextInvalid), std::logic_error);
}

// A request without a ready banner is held and tried again on the following frames. Two requests
// leave one waiting, so exactly one reaches the provider, on the first step after BannerReady
// turns true, and five more frames add none.
TEST_F(ServicesTest, OneBannerWaitsForABannerAndShowsOnTheFirstFrameOneIsReady) {
  CAdsManager* ads = MakeAds();
  ads->ShowGenericBannerAd();
  ads->ShowGenericBannerAd();  // replaces the waiting one
  W.Step(30);
  EXPECT_TRUE(Provider->Requests.empty());
  Provider->BannerReady = true;
  W.Step();
  EXPECT_EQ(Provider->Requests, std::vector<std::string>{"banner genericbanner"});
  W.Step(5);
  EXPECT_EQ(Provider->Requests.size(), 1u);
}

TEST_F(ServicesTest, ALaterManagerLeavesTheFirstOneRegisteredWithItsProvider) {
  CAdsManager* first = MakeAds();
  CRecordingProvider* first_provider = Provider;
  CAdsManager* second = MakeAds();
  EXPECT_EQ(CAdsManager::Instance.Get(), first);
  // The later manager does not adopt its provider: AdsProvider stays null, no listener is
  // registered, and a request made on it goes nowhere.
  EXPECT_EQ(second->AdsProvider, nullptr);
  EXPECT_EQ(first_provider->Rewarded, first);
  EXPECT_EQ(Provider->Rewarded, nullptr);
  second->ShowLevelEndIntersitialAd();
  EXPECT_TRUE(Provider->Requests.empty());
}

// ---- haptics -------------------------------------------------------------------------------

TEST_F(ServicesTest, HapticsReachTheDeviceOnlyWhileVibrationIsOn) {
  engine::SceneObject* object = W.Make("Vibration");
  object->SetActive(false);
  auto* device = object->AddComponent<CDeviceHapticImplementor>();
  auto* vibration = object->AddComponent<CVibrationManager>();
  vibration->VibrationImplemtorMono = device;
  object->SetActive(true);
  const engine::HapticsDevice& pulses = engine::HapticsDevice::Global();
  vibration->Haptic(EHapticTypes::SoftImpact);
  EXPECT_EQ(pulses.GetPulseCount(), 1u);
  // While off, both a single pulse and a repeat are swallowed, and the thirty frames make sure
  // that no delayed pulse follows.
  vibration->VibrationOff = true;
  vibration->Haptic(EHapticTypes::SoftImpact);
  vibration->HapticRepeat(EHapticTypes::LightImpact, 3, 0.1f);
  W.Step(30);
  EXPECT_EQ(pulses.GetPulseCount(), 1u);
  vibration->VibrationOff = false;
  vibration->HapticRepeat(EHapticTypes::LightImpact, 3, 0.1f);
  W.Step(60);
  // One earlier pulse plus three from the repeat make 4. The loop compares pulse 1 with 2 and 2
  // with 3, and the tolerance of 0.02 s leaves room for pulses that land on frame boundaries.
  ASSERT_EQ(pulses.GetPulseCount(), 4u);
  for (int i = 2; i < 4; ++i)
    EXPECT_NEAR(pulses.GetPulses()[i].Time - pulses.GetPulses()[i - 1].Time, 0.1, 0.02);
  EXPECT_THROW(device->Haptic(static_cast<EHapticTypes>(12)), std::invalid_argument);
}

// ---- sound ---------------------------------------------------------------------------------

TEST_F(ServicesTest, AClipListPlaysRoundRobinAndStartsOverAfterAQuietPeriod) {
  engine::InstallAudio(W.World);
  engine::SceneObject* object = W.Make("Speaker");
  auto* source = object->AddComponent<engine::AudioSource>();
  // Owns the clips; the list entries and the source hold raw pointers to them, so it must outlive
  // their use.
  std::vector<std::unique_ptr<engine::AudioClip>> clips;
  CAudioVariant list;
  for (int i = 0; i < 3; ++i) {
    clips.push_back(engine::AudioClip::Create("clip" + std::to_string(i), 0.2f,
                                              engine::EAudioWaveform::Sine, 440));
    CAudioVariantSource entry;
    entry.Clip = clips.back().get();
    entry.Volume = 0.5f + 0.1f * static_cast<float>(i);
    // The pitch of 2 is set in each entry but switched on in the middle one alone, so the checks
    // expect 2 for clip1 and 1 for clip2.
    entry.PitchEnabled = i == 1;
    entry.Pitch = 2;
    list.Clips.push_back(entry);
  }
  list.Clips[2].Pitch = 2;  // PitchEnabled false: heard at pitch 1
  std::vector<std::string> played;
  for (int i = 0; i < 4; ++i) {
    list.PlayNext(*source, 0.1f * static_cast<float>(i));
    played.push_back(source->Clip->GetName());
    if (i == 1 || i == 2) {
      EXPECT_EQ(source->Pitch, i == 1 ? 2.0f : 1.0f);
    }
  }
  EXPECT_EQ(played, (std::vector<std::string>{"clip0", "clip1", "clip2", "clip0"}));
  list.StartAtStartupWhenTimeoutExceeded = true;
  // The last play was at 0.3 s. Without the timeout the play at 4.3 s would have continued the
  // round with clip2.
  list.TimeoutSecond = 2;
  list.PlayNext(*source, 1.8f);  // 1.5 s after the last: the round goes on
  EXPECT_EQ(source->Clip->GetName(), "clip1");
  list.PlayNext(*source, 4.3f);  // 2.5 s after: from the first again
  EXPECT_EQ(source->Clip->GetName(), "clip0");
  CAudioVariant empty;
  // An empty list returns early and leaves both its position and its time untouched.
  empty.PlayNext(*source, 1);
  EXPECT_EQ(empty.Ind, 0);
  EXPECT_EQ(empty.LastTimeSec, 0);
}

TEST_F(ServicesTest, APooledSoundGoesBackOnceItsClipHasEndedAndAFadeLandsOnItsTarget) {
  engine::InstallAudio(W.World);
  auto clip = engine::AudioClip::Create("beep", 0.1f, engine::EAudioWaveform::Sine, 440);
  engine::SceneObject* object = W.Make("Pooled");
  object->SetActive(false);
  auto* source = object->AddComponent<engine::AudioSource>();
  source->PlayOnAwake = false;
  auto* holder = object->AddComponent<CAudioSourceHolder>();
  object->SetActive(true);
  // A silent source alone is no reason to release the object. The holder must first have seen it
  // play, which PlayedOnce records; ten idle frames therefore change nothing.
  W.Step(10);
  EXPECT_TRUE(object->IsActiveSelf()) << "not started yet: kept";
  source->Clip = clip.get();
  source->Play();
  W.Step(2);
  EXPECT_TRUE(holder->PlayedOnce);
  W.Step(20);
  EXPECT_FALSE(object->IsActiveSelf()) << "released after its clip";
  EXPECT_FALSE(holder->PlayedOnce);

  engine::SceneObject* music = W.Make("Music");
  auto* loop = music->AddComponent<engine::AudioSource>();
  auto* sounds = music->AddComponent<CSoundManager>();
  loop->Clip = clip.get();
  // The clip lasts 0.1 s and the fade 0.5 s, so the source has to loop to be still playing at the
  // end.
  loop->Loop = true;
  loop->Play();
  // Fades to the target volume 0 over half a second: part of the way after 15 frames, exactly 0
  // after 45.
  sounds->StopSound(*loop, nullptr, 0.5f, 0);
  W.Step(15);
  EXPECT_GT(loop->Volume, 0.0f);
  EXPECT_LT(loop->Volume, 1.0f);
  W.Step(30);
  EXPECT_EQ(loop->Volume, 0.0f);
  EXPECT_TRUE(loop->IsPlaying()) << "a fade does not stop the source";
  // With a fade time of 0 the source is stopped at once, unlike the fade above.
  sounds->StopSound(*loop, nullptr, 0, 0);
  EXPECT_FALSE(loop->IsPlaying());
}

// ---- app review ----------------------------------------------------------------------------

TEST_F(ServicesTest, TheReviewIsAskedAtMostOnceUntilAllProgressIsReset) {
  engine::SceneObject* object = W.Make("Review");
  object->SetActive(false);
  auto* native = object->AddComponent<CNativeAppReviewImplementor>();
  auto* review = object->AddComponent<CAppReview>();
  review->AppReviewComponent = native;
  object->SetActive(true);
  W.Step();
  // The key is created with 0 on start-up; the default of -1 would show up if it did not exist.
  EXPECT_EQ(engine::Prefs::Global().GetInt(CAppReview::AppRatedKey, -1), 0);
  // Both ways of asking share the stored key, so four calls lead to one request, after which the
  // key holds 1.
  for (int i = 0; i < 3; ++i) review->AskForReviewNow();
  review->AskForReview();
  EXPECT_EQ(engine::StoreRating::Global().GetRequestCount(), 1u);
  EXPECT_EQ(engine::Prefs::Global().GetInt(CAppReview::AppRatedKey, -1), 1);
  CSOA::Publish(CGameSubjects::ResetAllNonvolatileData, std::make_shared<CObserverArgs>());
  EXPECT_TRUE(review->CanReview());
  review->AskForReviewNow();
  EXPECT_EQ(engine::StoreRating::Global().GetRequestCount(), 2u);
}

TEST_F(ServicesTest, WithoutAnImplementorTheKeyIsNeverMadeAndNothingIsAsked) {
  auto* review = W.Make("Review")->AddComponent<CAppReview>();
  review->AskForReviewNow();
  EXPECT_FALSE(engine::Prefs::Global().HasKey(CAppReview::AppRatedKey));
  EXPECT_EQ(engine::StoreRating::Global().GetRequestCount(), 0u);
}

// ---- settings ------------------------------------------------------------------------------

class CFakeAudioPause final : public IGlobalAudioPause {
 public:
  bool Paused = false;
  void SetGlobalAudioPause(bool paused) override { Paused = paused; }
  bool IsGlobalAudioPaused() const override { return Paused; }
};

TEST_F(ServicesTest, TheSwitchesTakeEffectAtOnceAndAreStored) {
  // The world takes ownership of the fake, so a plain pointer is kept beforehand to look at its
  // state.
  auto fake = std::make_unique<CFakeAudioPause>();
  CFakeAudioPause* pause = fake.get();
  W.World.AddService<IGlobalAudioPause>(std::move(fake));
  CAdsManager* ads = MakeAds();
  engine::SceneObject* vib_object = W.Make("Vibration");
  auto* vibration = vib_object->AddComponent<CVibrationManager>();
  engine::SceneObject* panel = W.Make("Settings");
  auto* sound_toggle = W.Make("Sound", panel)->AddComponent<engine::Toggle>();
  auto* vibration_toggle = W.Make("Vibration", panel)->AddComponent<engine::Toggle>();
  auto* settings = panel->AddComponent<CSettingsUI>();
  settings->SoundToggleButton = sound_toggle;
  settings->VibrationToggleButton = vibration_toggle;
  W.Step();

  // The toggle is changed silently and its handler called by hand, so the handler runs once and
  // reads the new state.
  sound_toggle->SetIsOnWithoutNotify(false);
  settings->SoundToggle();
  EXPECT_TRUE(pause->Paused);
  EXPECT_EQ(engine::Prefs::Global().GetInt(pref_keys::kSoundFx, -1), 0);
  vibration_toggle->SetIsOnWithoutNotify(false);
  settings->VibrationToggle();
  EXPECT_TRUE(vibration->VibrationOff);
  // The two keys have opposite meanings: sound off is stored as 0 under kSoundFx, vibration off as
  // 1 under kVibrationOff.
  EXPECT_EQ(engine::Prefs::Global().GetInt(pref_keys::kVibrationOff, -1), 1);

  engine::Prefs::Global().SetInt(pref_keys::kAdsOff, 0);
  // Unlike the other two, this handler is given no toggle here and flips the stored choice: 0 to 1
  // and back to 0, with the live manager following.
  settings->AdsToggleButton();
  EXPECT_FALSE(ads->AdsEnabled);
  EXPECT_EQ(engine::Prefs::Global().GetInt(pref_keys::kAdsOff, -1), 1);
  settings->AdsToggleButton();
  EXPECT_TRUE(ads->AdsEnabled);
  EXPECT_EQ(engine::Prefs::Global().GetInt(pref_keys::kAdsOff, -1), 0);

  // The step lets the destruction take effect before the next press, which must then cope without
  // a manager.
  W.World.Destroy(&ads->GetSceneObject());
  W.Step();
  settings->AdsToggleButton();  // no manager: only the stored choice changes
  EXPECT_EQ(engine::Prefs::Global().GetInt(pref_keys::kAdsOff, -1), 1);
}

}  // namespace
}  // namespace entourage

namespace entourage {
namespace {

TEST_F(ServicesTest, ASlideInButtonRestsOutOfSightUntilItSlidesInAndOut) {
  engine::SceneObject* object = W.Make("Slider");
  object->SetActive(false);
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({100, 40});
  auto* slide = object->AddComponent<CSlideInButton>();
  // Set before activation, when the positions are worked out. Moving by (0, -1) times the size 100
  // by 40 puts the hidden place 40 below the resting one.
  slide->SlideVector = {0, -1};
  object->SetActive(true);
  const glm::vec3 in = slide->InPosition;
  EXPECT_NEAR(slide->OutPosition.y, in.y - 40, 1e-3);
  W.Step();
  EXPECT_NEAR(object->GetPosition().y, in.y - 40, 1e-3) << "hidden at first";
  slide->SlideOut();  // never in: nothing
  W.Step(5);
  EXPECT_EQ(slide->ButtonState, ESlideInButtonState::Disabled);
  slide->SlideIn();
  W.Step(40);
  EXPECT_EQ(slide->ButtonState, ESlideInButtonState::Enabled);
  EXPECT_NEAR(object->GetPosition().y, in.y, 1e-3);
  slide->SlideIn();  // already in: nothing
  slide->SlideOut();
  W.Step(30);
  EXPECT_EQ(slide->ButtonState, ESlideInButtonState::Disabled);
  EXPECT_NEAR(object->GetPosition().y, in.y - 40, 1e-3);
}

TEST_F(ServicesTest, ObjectsSwitchedTogetherSkipTheGapsAndARunTimeBindingCallsTheLiveComponent) {
  engine::SceneObject* group = W.Make("Group");
  group->SetActive(false);
  engine::SceneObject* a = W.Make("A");
  engine::SceneObject* b = W.Make("B");
  auto* together = group->AddComponent<CEnableDisableTogether>();
  // The null entry is a gap that must be passed over, so b still follows the group.
  together->Objects = {a, nullptr, b};
  group->SetActive(true);
  group->SetActive(false);
  EXPECT_FALSE(a->IsActiveSelf());
  EXPECT_FALSE(b->IsActiveSelf());
  group->SetActive(true);
  EXPECT_TRUE(a->IsActiveSelf() && b->IsActiveSelf());

  // The button names an operation of a template review component; the live one answers.
  RegisterFeedbackTypes();
  engine::SceneObject* templates = W.Make("Templates");
  // The template stays inactive and has no implementor; it names the type and operation, and must
  // not be taken for the live component.
  templates->SetActive(false);
  auto* pattern = templates->AddComponent<CAppReview>();
  engine::SceneObject* binder_object = W.Make("Binder");
  binder_object->SetActive(false);
  auto* button = binder_object->AddComponent<engine::Button>();
  auto* binder = binder_object->AddComponent<CButtonAddListenerInstance>();
  binder->TargetButton = button;
  engine::UiBinding entry;
  entry.Target = pattern;
  entry.Operation = "AskForReview";
  binder->TemplateMethod.push_back(entry);
  binder_object->SetActive(true);
  W.Step(3);
  EXPECT_FALSE(binder->SceneInstance) << "no live review yet: it keeps looking";
  engine::SceneObject* live_object = W.Make("Review");
  live_object->SetActive(false);
  auto* native = live_object->AddComponent<CNativeAppReviewImplementor>();
  auto* live = live_object->AddComponent<CAppReview>();
  live->AppReviewComponent = native;
  live_object->SetActive(true);
  W.Step(3);
  EXPECT_EQ(binder->SceneInstance.Get(), live);
  EXPECT_FALSE(binder->IsEnabled());
  button->Click();
  // The template could not have asked, as it has no implementor, so one request proves that the
  // live component was called.
  EXPECT_EQ(engine::StoreRating::Global().GetRequestCount(), 1u);
}

}  // namespace
}  // namespace entourage
