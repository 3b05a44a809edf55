// The attraction rules, reached once by the player's emitter: ingredient pairs, threshold
// strength, gender, neutral bystanders, and the no-match reaction's two-second limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "attraction_fixture.h"
#include "gameplay/attraction_rule.h"
#include "gameplay/character_so.h"

namespace entourage::test {
namespace {

using enum EItemType;
using Items = std::vector<EItemType>;

// Checks how shared items, strength and gender decide what a bystander does, first through pure
// functions and then in play. Each RuleCase row gives a setup and the outcome expected after the
// frame in which the emitter is switched on; the defaults describe a bystander that was not
// reached, so a row names only what differs. The parameterized test builds that scene, runs the
// frame, compares state, list, volume, particles and shake, and asks Attracts for the same answer.
// The last test repeats a mismatch over time.
struct RuleCase {
  std::string Name = {};
  Items PlayerItems = {};
  Items BystanderItems = {};
  bool Neutral = false;
  bool UseThreshold = false;
  float Strength = 0.6f;
  float Resistance = 0.6f;
  bool IgnoreGender = true;
  EGender BystanderGender = EGender::Male;  // the emitter is Male
  bool PartialStaysLosely = false;          // ChangeLossyToPermemant cleared after the first frame
  // Expected after the frame in which the bystander is in reach.
  EFollowerState State = EFollowerState::Idle;
  bool Listed = false;
  bool VolumeOn = true;
  bool Moved = false;     // the follower's move notification came from the rule
  bool Mismatch = false;  // weak shake and mismatch particle
};

// Named, so that a case prints its name rather than the bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.Name; }

TEST(AttractionRule, PairCountsAnswerMismatchPartFullOrTooMany) {
  struct Case {
    Items Emitter, Own;
    int Pairs;
    EPairAnswer Answer;
  };
  // Every equal pair counts, so repeats multiply: three Money against two Money give 3 x 2 = 6
  // pairs, more than the two own items, hence TooManyPairs. A count equal to the own items is a
  // full match even when one item makes all the pairs, as with three Money against Money, Book,
  // Guitar. In the last row zero pairs equals zero own items, yet the answer is Mismatch: having
  // no pairs takes precedence over a full match.
  const Case cases[] = {
      {{Book}, {Guitar, Weight}, 0, EPairAnswer::Mismatch},
      {{Money}, {Money, Book}, 1, EPairAnswer::FollowsPartly},
      {{Money, Money}, {Money, Book}, 2, EPairAnswer::FollowsFully},
      {{Money, Money, Money}, {Money, Book, Guitar}, 3, EPairAnswer::FollowsFully},
      {{Money, Money, Money}, {Money, Money}, 6, EPairAnswer::TooManyPairs},
      {{Money}, {}, 0, EPairAnswer::Mismatch},
  };
  for (const Case& c : cases) {
    const int pairs = CountItemPairs(c.Emitter, c.Own);
    EXPECT_EQ(pairs, c.Pairs);
    // Pairs are measured against the number of the bystander's own items, not of the emitter's.
    EXPECT_EQ(AnswerToPairs(pairs, static_cast<int>(c.Own.size())), c.Answer) << c.Pairs;
  }
  // With gender ignored the pheromone reaches even the same gender; otherwise the two must differ.
  EXPECT_TRUE(PheromoneReaches(true, EGender::Male, EGender::Male));
  EXPECT_FALSE(PheromoneReaches(false, EGender::Male, EGender::Male));
  EXPECT_TRUE(PheromoneReaches(false, EGender::Male, EGender::Female));
}

// AttractionTest is already a gtest fixture, so only the parameter interface is added.
// TestWithParam would bring in a second testing::Test base.
class FeromenRuleTest : public AttractionTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(FeromenRuleTest, ReachedBystanderFollowsOnlyWhenTheRuleSaysSo) {
  const RuleCase& c = GetParam();
  CRecipeSO* recipe = RecipeOf(c.PlayerItems);
  recipe->CharacterInfo =
      dynamic_cast<CCharacterSO*>(W.World.GetContent().GetAsset("CharacterInfoRich"));
  ASSERT_TRUE(SpawnPlayer(recipe));
  Emitter->CanAttract = false;  // the first frame passes before the bystander is reached
  CFeromenFollower* follower = MakeBystander("Bystander", {0, 0, 2}, c.BystanderItems, c.Neutral);
  W.Step();

  // Set after the first frame and before CanAttract goes on, so these are the values in force in
  // the one frame that decides.
  Emitter->IgnoreGender = c.IgnoreGender;
  Emitter->Gender = EGender::Male;
  Emitter->FeromenStrength = c.Strength;
  follower->Gender = c.BystanderGender;
  follower->UseThreshold = c.UseThreshold;
  follower->ResistanceStrength = c.Resistance;
  // Keeps a partial match Losely. Another row with the same items leaves the switch alone and ends
  // as Permanent.
  if (c.PartialStaysLosely) follower->ChangeLossyToPermemant = false;
  int moves = 0;
  // Subscribed only now, so that a move notification from the first frame is not taken for the
  // rule's doing.
  follower->OnMoveState.Add([&moves] { ++moves; });
  Emitter->CanAttract = true;
  W.Step();

  EXPECT_EQ(follower->GetState(), c.State);
  EXPECT_EQ(Level->GetFollowerCount(), c.Listed ? 1 : 0);
  // The pure rule the bot and the level plan use says the same as play.
  const SBystanderView view{c.BystanderItems, c.Neutral, c.UseThreshold, c.Resistance,
                            c.BystanderGender};
  // Attracts has to agree with Listed, not with Moved: with too many pairs the follower still gets
  // its move notification, but ends Idle and unlisted, and Attracts answers false. A Losely
  // follower counts as attracted.
  EXPECT_EQ(Attracts(c.PlayerItems, c.Strength, view, {c.IgnoreGender, EGender::Male}), c.Listed);
  EXPECT_EQ(VolumeOn(follower), c.VolumeOn);
  EXPECT_EQ(moves > 0, c.Moved);
  EXPECT_EQ(Shaker->Shakes, c.Mismatch ? 1 : 0);
  EXPECT_EQ(follower->MismatchParticle->IsPlaying(), c.Mismatch);
  // A Losely follower is listed too, but this particle plays for Permanent alone.
  EXPECT_EQ(follower->FollowParticle->IsPlaying(), c.State == EFollowerState::Permanent);
  if (c.Neutral) {
    // The neutral bystander compares the player's own list, not a copy of it.
    EXPECT_EQ(follower->GetComperationItems().data(), recipe->Ingredients.data());
    // Neutrality ends even in the row where the bystander is left Idle by too many pairs.
    EXPECT_FALSE(follower->NeutorChanger->IsStillNeuter);
  }
}

// Designated initializers must keep the member order of RuleCase, so a field added to a row goes
// where the struct declares it. A neutral bystander compares the player's list with itself: three
// different items give 3 pairs for 3 items and it follows, while Money, Money, Book give 2 x 2 + 1
// = 5 pairs for 3 items and it stays Idle. The threshold rows have no bystander items, since
// strength against resistance decides there: 0.6 against 0.6 attracts, 0.5 against 0.6 does not.
const RuleCase kRuleCases[] = {
    {.Name = "AllThreeItemsMatch",
     .PlayerItems = {Money, Book, Guitar},
     .BystanderItems = {Money, Book, Guitar},
     .State = EFollowerState::Permanent,
     .Listed = true,
     .VolumeOn = false,
     .Moved = true},
    {.Name = "ThreeMoneyPairsWithOneMoneyMatchTheSize",
     .PlayerItems = {Money, Money, Money},
     .BystanderItems = {Money, Book, Guitar},
     .State = EFollowerState::Permanent,
     .Listed = true,
     .VolumeOn = false,
     .Moved = true},
    {.Name = "TwoMoneyAgainstMoneyBook",
     .PlayerItems = {Money, Money},
     .BystanderItems = {Money, Book},
     .State = EFollowerState::Permanent,
     .Listed = true,
     .VolumeOn = false,
     .Moved = true},
    {.Name = "MorePairsThanItemsLeavesItIdleAndOutOfReach",
     .PlayerItems = {Money, Money, Money},
     .BystanderItems = {Money, Money},
     .State = EFollowerState::Idle,
     .Listed = false,
     .VolumeOn = false,
     .Moved = true},
    {.Name = "NoCommonItemShowsTheMismatch",
     .PlayerItems = {Book},
     .BystanderItems = {Guitar, Weight},
     .Mismatch = true},
    {.Name = "PartialMatchFollowsForGoodInTheLevelFlow",
     .PlayerItems = {Money},
     .BystanderItems = {Money, Book},
     .State = EFollowerState::Permanent,
     .Listed = true,
     .VolumeOn = false,
     .Moved = true},
    {.Name = "PartialMatchWithoutTheSwitchFollowsLosely",
     .PlayerItems = {Money},
     .BystanderItems = {Money, Book},
     .PartialStaysLosely = true,
     .State = EFollowerState::Losely,
     .Listed = true,
     .VolumeOn = false,
     .Moved = true},
    {.Name = "SameGenderIsNeverReached",
     .PlayerItems = {Money, Book, Guitar},
     .BystanderItems = {Money, Book, Guitar},
     .IgnoreGender = false,
     .BystanderGender = EGender::Male},
    {.Name = "OtherGenderIsReached",
     .PlayerItems = {Money, Book, Guitar},
     .BystanderItems = {Money, Book, Guitar},
     .IgnoreGender = false,
     .BystanderGender = EGender::Female,
     .State = EFollowerState::Permanent,
     .Listed = true,
     .VolumeOn = false,
     .Moved = true},
    {.Name = "ThresholdAttractsAtEqualStrength",
     .PlayerItems = {Weight},
     .UseThreshold = true,
     .Strength = 0.6f,
     .Resistance = 0.6f,
     .State = EFollowerState::Permanent,
     .Listed = true,
     .VolumeOn = false,
     .Moved = true},
    {.Name = "ThresholdBelowResistanceShowsTheMismatch",
     .PlayerItems = {Weight},
     .UseThreshold = true,
     .Strength = 0.5f,
     .Resistance = 0.6f,
     .Mismatch = true},
    {.Name = "NeutralBystanderTakesThePlayersRecipe",
     .PlayerItems = {Money, Book, Guitar},
     .Neutral = true,
     .State = EFollowerState::Permanent,
     .Listed = true,
     .VolumeOn = false,
     .Moved = true},
    {.Name = "NeutralBystanderWithRepeatedItemsCountsFivePairs",
     .PlayerItems = {Money, Money, Book},
     .Neutral = true,
     .State = EFollowerState::Idle,
     .Listed = false,
     .VolumeOn = false,
     .Moved = true},
};

INSTANTIATE_TEST_SUITE_P(Rules, FeromenRuleTest, ::testing::ValuesIn(kRuleCases),
                         [](const ::testing::TestParamInfo<RuleCase>& info) {
                           // Names generated for gtest must be unique within the suite and made of
                           // letters, digits or underscores, so a row's Name can hold no spaces.
                           return info.param.Name;
                         });

TEST_F(AttractionTest, MismatchReactionShowsAtMostOnceEveryTwoSeconds) {
  ASSERT_TRUE(SpawnPlayer(Recipe("RecipeBookBookBook")));
  MakeBystander("Bystander", {0, 0, 2}, {Guitar, Weight});
  W.Step();
  EXPECT_EQ(Shaker->Shakes, 1);
  // A mismatch leaves the volume on, so the bystander stays reachable and only the time limit
  // holds back a second shake. 1.9 s falls just short of it, and the further 0.2 s below makes 2.1
  // s, just past it.
  StepSeconds(1.9);
  EXPECT_EQ(Shaker->Shakes, 1) << "the player stays next to it, but the reaction is cooling down";
  StepSeconds(0.2);
  EXPECT_EQ(Shaker->Shakes, 2);
}

}  // namespace
}  // namespace entourage::test
