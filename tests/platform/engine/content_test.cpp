/*
 * Builds worlds from small JSON content folders in a temporary place and checks the objects,
 * references and error reports that come out. A test writes its files first, makes a World on the
 * folder, and then loads through LoadSceneNow, which makes the scene current and logs faults, or
 * BuildScene, which returns a root and fills a list of errors. Holder, SEntry and Recipe provide
 * the fields that JSON keys are read into, and their defaults show when a value was refused. The
 * fixture's Dude prefab and Rich asset are shared material, and the parameterised cases feed bad
 * input through BuildScene.
 */
#include "platform/engine/content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/fields.h"
#include "platform/engine/world.h"
#include "support/test_world.h"

namespace engine {
namespace {

// The jump to 4 makes values differ from positions, so a reader that stored a name's position in
// the list would give the wrong mood.
ENGINE_ENUM(EMood, Calm, Angry = 4, Sleepy)

struct SEntry {
  static constexpr std::string_view kTypeName = "SEntry";
  std::string SceneName;
  int Count = 0;
  // The texts given here are the JSON keys, and they also appear in error paths such as
  // "Holder.Entries[0].Count".
  void Describe(Fields& f) {
    f("SceneName", SceneName);
    f("Count", Count);
  }
};

// A data asset is named by its file and not by a key inside it: assets/Rich.json is referred to as
// "asset:Rich".
class Recipe : public DataAsset {
  ENGINE_TYPE(Recipe)
 public:
  std::vector<std::string> Items;
  void Describe(Fields& f) override { f("Items", Items); }
};

// Has one field for each kind of value the tests need: number, enum, vector, list of structs and
// the kinds of reference. Speed 1.5 and Mood Calm are the values expected back when the JSON is
// refused, so changing them changes what the tests must expect.
class Holder : public Component {
  ENGINE_TYPE(Holder)
 public:
  float Speed = 1.5f;
  EMood Mood = EMood::Calm;
  glm::vec3 Offset{0, 1, 0};
  std::vector<SEntry> Entries;
  // The four references are written in different ways in JSON: "/B/C" for an object, "/B:Holder"
  // for a component on an object, "asset:Rich" for an asset and "prefab:Dude" for a prefab.
  Ref<SceneObject> Target;
  Ref<Holder> Other;
  Ref<Recipe> UsedRecipe;
  Ref<SceneObject> Template;
  void Describe(Fields& f) override {
    f("Speed", Speed);
    f("Mood", Mood);
    f("Offset", Offset);
    f("Entries", Entries);
    f("Target", Target);
    f("Other", Other);
    f("UsedRecipe", UsedRecipe);
    f("Template", Template);
  }
};

// A content folder written for one test and removed after it.
class ContentDir {
 public:
  // The process id keeps test programs running side by side apart, and the counter keeps folders
  // within one process apart, giving names that end in 1234-0, 1234-1 and so on.
  ContentDir() {
    Path = std::filesystem::temp_directory_path() /
           ("entourage-content-" + std::to_string(::getpid()) + "-" + std::to_string(Counter++));
    // Opening an output file does not create its folder, so Write would quietly produce nothing
    // without these.
    for (const char* d : {"scenes", "prefabs", "assets"})
      std::filesystem::create_directories(Path / d);
  }
  ~ContentDir() { std::filesystem::remove_all(Path); }
  // Replaces a file that is already there, which lets a test override what SetUp wrote. The stream
  // is closed on return, so a World made afterwards sees the whole text.
  void Write(const std::string& relative, const std::string& text) {
    std::ofstream(Path / relative) << text;
  }
  std::string Dir() const { return Path.string(); }

 private:
  static inline int Counter = 0;
  std::filesystem::path Path;
};

class ContentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TypeRegistry::Global().Register<Holder>();
    TypeRegistry::Global().Register<Recipe>();
    // The order of this list gives the build numbers: Main is 0 and Second is 1. Second has no
    // file until a test writes one.
    Dir.Write("build.json", R"({"scenes": ["Main", "Second"]})");
    Dir.Write("assets/Rich.json", R"({"type": "Recipe", "Items": ["Money", "Money"]})");
    // "/Hat" is written from the prefab's own root, so every instance has to find its own Hat and
    // not an object at the top of the scene.
    Dir.Write("prefabs/Dude.json",
              R"({"name": "Dude", "components": [{"type": "Holder", "Target": "/Hat"}],
                                      "children": [{"name": "Hat", "position": [0, 2, 0]}]})");
  }
  ContentDir Dir;
};

TEST_F(ContentTest, SceneFileBuildsObjectsFieldsAndReferences) {
  Dir.Write("scenes/Main.json", R"({"objects": [
    {"name": "A", "tag": "Level", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Holder", "Speed": 4, "Mood": "Sleepy", "Offset": [1, 1, 1],
                     "Entries": [{"SceneName": "L1", "Count": 2}, {"SceneName": "L2"}],
                     "Target": "/B/C", "Other": "/B:Holder", "UsedRecipe": "asset:Rich", "Template": "prefab:Dude"}]},
    {"name": "B", "components": [{"type": "Holder"}], "children": [{"name": "C"}]},
    {"prefab": "Dude", "name": "Player", "position": [5, 0, 0]}
  ]})");
  // The world is made once all the files are written, so the test does not depend on when each one
  // is read.
  World world(Dir.Dir());
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  SceneObject* a = world.FindByPath("/A");
  ASSERT_TRUE(a);
  auto* h = a->GetComponent<Holder>();
  EXPECT_FLOAT_EQ(h->Speed, 4);
  EXPECT_EQ(h->Mood, EMood::Sleepy);
  ASSERT_EQ(h->Entries.size(), 2u);
  EXPECT_EQ(h->Entries[0].SceneName, "L1");
  EXPECT_EQ(h->Entries[0].Count, 2);
  // A names /B/C although B comes later in the file, so references can be settled only after all
  // objects exist.
  EXPECT_EQ(h->Target.Get(), world.FindByPath("/B/C"));
  EXPECT_EQ(h->Other.Get(), world.FindByPath("/B")->GetComponent<Holder>());
  ASSERT_TRUE(h->UsedRecipe);
  EXPECT_EQ(h->UsedRecipe->Items, (std::vector<std::string>{"Money", "Money"}));
  EXPECT_EQ(h->UsedRecipe.Get(), world.GetContent().GetAsset("Rich"));  // one identity for the run
  ASSERT_TRUE(h->Template);
  // A prefab used as a template can be reached through the reference but does not take part as an
  // active object.
  EXPECT_FALSE(h->Template->IsActiveInHierarchy());
  // A turn of 90 degrees about y brings the forward direction onto +x.
  EXPECT_NEAR(a->GetForward().x, 1, 1e-5);
  // The prefab instance resolves its own "/Hat" inside itself.
  SceneObject* player = world.FindByPath("/Player");
  ASSERT_TRUE(player);
  EXPECT_EQ(player->GetComponent<Holder>()->Target.Get(), player->Find("Hat"));
  // Hat sits at x 0 inside the prefab, so the 5 comes from the instance's own position.
  EXPECT_NEAR(player->Find("Hat")->GetPosition().x, 5, 1e-5);
  EXPECT_EQ(world.FindWithTag("Level"), a);
}

TEST_F(ContentTest, OverridesReachInsidePrefabsThatAPrefabInstances) {
  // The second instance gives no name and takes "Dude" from its prefab; the override key below
  // finds it by that name.
  Dir.Write("prefabs/Crowd.json", R"({"name": "Crowd", "children": [
    {"prefab": "Dude", "name": "Lead"}, {"prefab": "Dude"}]})");
  Dir.Write("scenes/Main.json", R"({"objects": [
    {"prefab": "Crowd", "overrides": {
       "Lead/Hat": {"position": [0, 3, 0]},
       "Dude": {"components": [{"type": "Holder", "Speed": 7}]},
       "Lead/Missing": {"active": false}}}
  ]})");
  World world(Dir.Dir());
  entourage::test::LogCapture log;
  // The override for a child that does not exist costs one log line and not the scene.
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  SceneObject* lead = world.FindByPath("/Crowd/Lead");
  SceneObject* other = world.FindByPath("/Crowd/Dude");
  ASSERT_TRUE(lead && other);
  EXPECT_NEAR(lead->Find("Hat")->GetPosition().y, 3, 1e-5);
  // The unnamed instance keeps the prefab's height of 2, while the override raises only Lead's Hat
  // to 3.
  EXPECT_NEAR(other->Find("Hat")->GetPosition().y, 2, 1e-5);
  EXPECT_FLOAT_EQ(other->GetComponent<Holder>()->Speed, 7);
  EXPECT_FLOAT_EQ(lead->GetComponent<Holder>()->Speed, 1.5f);
  // The nested instances still resolve their own references inside themselves.
  EXPECT_EQ(lead->GetComponent<Holder>()->Target.Get(), lead->Find("Hat"));
  EXPECT_EQ(other->GetComponent<Holder>()->Target.Get(), other->Find("Hat"));
  ASSERT_EQ(log.Lines.size(), 1u);
  EXPECT_NE(log.Lines[0].find("overrides.Lead/Missing"), std::string::npos) << log.Lines[0];
}

// An instance that only sets plain keys and components is read over its prefab in place; one
// that also adds children is merged into a copy first. Both must build the same object and
// report the same errors.
// Instances share their prefab's file (and, for a prefab whose root instances another, its
// expanded root) for the run: an override changes its own instance only, on every load.
TEST_F(ContentTest, OverridesChangeOnlyTheirOwnInstanceOfASharedPrefabOnEveryLoad) {
  Dir.Write("prefabs/Crowd.json", R"({"name": "Crowd", "children": [
    {"prefab": "Dude", "name": "Lead"}, {"prefab": "Dude"}]})");
  // The root of this prefab is itself an instance of Crowd, so overrides stack up: Squad moves
  // Lead, and a scene entry can then change Squad's result again.
  Dir.Write("prefabs/Squad.json", R"({"prefab": "Crowd", "name": "Squad",
    "overrides": {"Lead": {"position": [1, 0, 0]}}})");
  Dir.Write("scenes/Main.json", R"({"objects": [
    {"prefab": "Squad", "name": "A", "overrides": {"Lead/Hat": {"position": [0, 5, 0]}}},
    {"prefab": "Squad", "name": "B", "children": [{"name": "Extra"}]},
    {"prefab": "Squad", "name": "C", "overrides": {"Dude/Hat": {"active": false}}},
    {"prefab": "Crowd", "name": "D"}
  ]})");
  World world(Dir.Dir());
  entourage::test::LogCapture log;
  // The second load uses the files kept from the first. An override written into a shared copy
  // would pass unnoticed once and show up here.
  for (int load = 0; load < 2; ++load) {
    ASSERT_TRUE(world.LoadSceneNow("Main"));
    auto hat = [&](const char* path) { return world.FindByPath(path); };
    ASSERT_TRUE(hat("/A/Lead/Hat") && hat("/B/Lead/Hat") && hat("/C/Dude/Hat") &&
                hat("/D/Lead/Hat") && world.FindByPath("/B/Extra"));
    // A raises its Hat to 5, while B, from the same Squad, and D, straight from Crowd, must still
    // have the 2 from Dude.
    EXPECT_NEAR(hat("/A/Lead/Hat")->GetLocalPosition().y, 5, 1e-5);
    EXPECT_NEAR(hat("/B/Lead/Hat")->GetLocalPosition().y, 2, 1e-5);
    EXPECT_NEAR(hat("/D/Lead/Hat")->GetLocalPosition().y, 2, 1e-5);
    // The 1 comes from Squad's own override, which D does not pass through.
    EXPECT_NEAR(world.FindByPath("/B/Lead")->GetLocalPosition().x, 1, 1e-5);
    EXPECT_NEAR(world.FindByPath("/D/Lead")->GetLocalPosition().x, 0, 1e-5);
    EXPECT_FALSE(hat("/C/Dude/Hat")->IsActiveSelf());
    EXPECT_TRUE(hat("/A/Dude/Hat")->IsActiveSelf());
    EXPECT_EQ(world.FindByPath("/A/Extra"), nullptr);
    EXPECT_EQ(world.FindByPath("/C/Lead")->GetComponent<Holder>()->Target.Get(),
              world.FindByPath("/C/Lead/Hat"));
  }
  // The message is evaluated only when the check fails, so front() is never called on an empty
  // list.
  EXPECT_TRUE(log.Lines.empty()) << log.Lines.front();
}

TEST_F(ContentTest, AnInstanceReadInPlaceBuildsWhatItsMergedCopyBuilds) {
  // Holds three faults on purpose: an unknown field, an unknown component type and a component
  // with no type. The rest is valid and must still be applied.
  const std::string overrides = R"("tag": "Crowd", "position": [1, 0, 2],
     "components": [{"type": "Holder", "Speed": 9, "Mood": "Angry", "Bogus": 1, "enabled": false},
                    {"type": "NoSuchType"}, {"Speed": 3}])";
  // The empty "children" list adds nothing to the object, but it sends the second entry through
  // the merged copy. Without it both entries would take the same route and the comparison would
  // prove nothing.
  Dir.Write("scenes/Main.json", R"({"objects": [
    {"prefab": "Dude", "name": "InPlace", )" +
                                    overrides + R"(},
    {"prefab": "Dude", "name": "Merged", "children": [], )" +
                                    overrides + R"(}
  ]})");
  World world(Dir.Dir());
  std::vector<LoadError> errors;
  auto root = world.GetContent().BuildScene("Main", errors);
  ASSERT_TRUE(root);
  // The object path is left out of these lines because it is the one part that must differ between
  // the two.
  std::vector<std::string> in_place, merged;
  for (const LoadError& e : errors) {
    if (e.ObjectPath == "/InPlace") in_place.push_back(e.Field + ": " + e.Message);
    if (e.ObjectPath == "/Merged") merged.push_back(e.Field + ": " + e.Message);
  }
  // Every error has to belong to one of the two objects; one reported under another path would be
  // missed by the comparison.
  EXPECT_EQ(in_place.size() + merged.size(), errors.size());
  EXPECT_EQ(in_place, merged);
  EXPECT_EQ(in_place.size(), 3u);  // Holder.Bogus, components[1] and components[2]
  for (const char* name : {"InPlace", "Merged"}) {
    SCOPED_TRACE(name);
    SceneObject* dude = root->Find(name);
    ASSERT_TRUE(dude);
    EXPECT_EQ(dude->GetTag(), "Crowd");
    EXPECT_NEAR(dude->GetLocalPosition().z, 2, 1e-6);
    // The entry's Holder is laid over the prefab's Holder instead of being added next to it, and
    // the two faulty components leave nothing behind.
    ASSERT_EQ(dude->GetComponents().size(), 1u);
    auto* h = dude->GetComponent<Holder>();
    EXPECT_FLOAT_EQ(h->Speed, 9);
    EXPECT_EQ(h->Mood, EMood::Angry);
    EXPECT_FALSE(h->IsEnabled());
    EXPECT_EQ(h->Target.Get(), dude->Find("Hat")) << "the prefab's own reference";
  }
}

TEST_F(ContentTest, BadFieldsAreReportedWithFileObjectAndFieldAndKeepDefaults) {
  Dir.Write("scenes/Main.json", R"({"objects": [
    {"name": "A", "components": [{"type": "Holder", "Speed": "fast", "Mood": "Furious", "Target": "/Nowhere",
                                  "Bogus": 1}, {"type": "NoSuchType"}]}
  ]})");
  World world(Dir.Dir());
  std::vector<LoadError> errors;
  auto root = world.GetContent().BuildScene("Main", errors);
  // Faulty fields do not stop the build: a root still comes back, with the errors listed beside
  // it.
  ASSERT_TRUE(root);
  std::vector<std::string> lines;
  for (auto& e : errors) lines.push_back(e.Format());
  // Looks for a piece of text in any error, so the order of the errors does not matter.
  auto has = [&](const std::string& text) {
    for (auto& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("scenes/Main.json: object \"/A\": field \"Holder.Speed\": expected a number"));
  EXPECT_TRUE(has("field \"Holder.Mood\": \"Furious\" is not a EMood"));
  EXPECT_TRUE(has("field \"Holder.Target\": no object at \"/Nowhere\""));
  EXPECT_TRUE(has("field \"Holder.Bogus\": unknown field"));
  EXPECT_TRUE(has("unknown component type \"NoSuchType\""));
  auto* h = root->Find("A")->GetComponent<Holder>();
  // A refused value leaves the field as its initialiser set it, neither zeroed nor half read.
  EXPECT_FLOAT_EQ(h->Speed, 1.5f);
  EXPECT_EQ(h->Mood, EMood::Calm);
}

TEST_F(ContentTest, UnreadableSceneLeavesTheCurrentSceneInPlace) {
  Dir.Write("scenes/Main.json", R"({"objects": [{"name": "Keep"}]})");
  // The bare word oops makes the whole text invalid JSON, so nothing of this scene can be built.
  Dir.Write("scenes/Second.json", R"({"objects": [ {"name": oops ]})");
  World world(Dir.Dir());
  entourage::test::LogCapture log;
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  // The new scene has to be read successfully before the old one is given up; otherwise the
  // failure would leave an empty world.
  EXPECT_FALSE(world.LoadSceneNow("Second"));
  EXPECT_TRUE(world.FindByPath("/Keep"));
  EXPECT_TRUE(log.Contains("scenes/Second.json: not valid JSON"));
}

TEST_F(ContentTest, LoadByBuildNumberIsDeferredAndKeepsSurvivors) {
  Dir.Write("scenes/Main.json", R"({"objects": [{"name": "Keeper"}, {"name": "Gone"}]})");
  Dir.Write("scenes/Second.json", R"({"objects": [{"name": "New"}]})");
  World world(Dir.Dir());
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  // Has to come before the load, since the mark decides what is kept when the scene changes.
  world.DontDestroyOnLoad(world.FindByPath("/Keeper"));
  // A Ref turns false once its object is destroyed, so it can be tested after the load, when a
  // plain pointer would dangle.
  Ref<SceneObject> gone = world.FindByPath("/Gone");
  // 1 is the place of "Second" in build.json.
  world.LoadScene(1);
  EXPECT_TRUE(gone);  // not before the end of the frame
  world.Step();
  EXPECT_FALSE(gone);
  EXPECT_TRUE(world.FindByPath("/New"));
  EXPECT_TRUE(world.FindByPath("/Keeper"));
  EXPECT_EQ(world.GetActiveSceneBuildIndex(), 1);
  // Matches the two names in build.json.
  EXPECT_EQ(world.GetSceneCount(), 2);
}

TEST_F(ContentTest, CloneRemapsReferencesInsideTheCopyAndKeepsOutsideOnes) {
  Dir.Write("scenes/Main.json", R"({"objects": [
    {"name": "Outside"},
    {"name": "T", "components": [{"type": "Holder", "Target": "/T/Inner", "Other": "/T:Holder", "Speed": 7}],
     "children": [{"name": "Inner", "components": [{"type": "Holder", "Target": "/Outside"}]}]}
  ]})");
  World world(Dir.Dir());
  ASSERT_TRUE(world.LoadSceneNow("Main"));
  SceneObject* original = world.FindByPath("/T");
  // glm's quaternion constructor takes w first, so (1, 0, 0, 0) is no rotation.
  SceneObject* copy = world.Clone(*original, glm::vec3(9, 0, 0), glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(copy);
  auto* h = copy->GetComponent<Holder>();
  EXPECT_FLOAT_EQ(h->Speed, 7);
  // In the original this pointed to /T/Inner. It must now lead to the copy's own Inner, or
  // changing the clone would reach back into its source.
  EXPECT_EQ(h->Target.Get(), copy->Find("Inner"));
  EXPECT_EQ(h->Other.Get(), h);
  // Outside was not copied, so there is nothing to remap to and both Inner objects share it.
  EXPECT_EQ(copy->Find("Inner")->GetComponent<Holder>()->Target.Get(),
            world.FindByPath("/Outside"));
  EXPECT_NEAR(copy->GetPosition().x, 9, 1e-5);
}

TEST_F(ContentTest, CheckAllReportsMissingBuildScenesAndBrokenFiles) {
  Dir.Write("scenes/Main.json", R"({"objects": []})");
  // No scene refers to this asset. CheckAll still has to find it, which loading the scenes alone
  // would not do.
  Dir.Write("assets/Broken.json", R"({"type": "Recipe", "Items": 3})");
  World world(Dir.Dir());
  std::vector<LoadError> errors = world.GetContent().CheckAll();
  std::string all;
  for (auto& e : errors) all += e.Format() + "\n";
  EXPECT_NE(all.find("scene \"Second\" has no file"), std::string::npos) << all;
  // An asset is not a scene object, so the message goes from the file straight to the field.
  EXPECT_NE(all.find("assets/Broken.json: field \"Items\": expected a list"), std::string::npos)
      << all;
}

// An object entry with `depth` levels of children above `innermost`.
std::string NestedObject(int depth, const std::string& innermost = R"({"name": "L"})") {
  std::string text;
  // Each level opens an object and a list, so it adds two to the JSON nesting. Depth 2 gives L
  // holding L holding `innermost`, and depth 0 gives `innermost` alone.
  for (int i = 0; i < depth; ++i) text += R"({"name": "L", "children": [)";
  text += innermost;
  for (int i = 0; i < depth; ++i) text += "]}";
  return text;
}

// The scene adds an object and a list around the outside, so with the default innermost object the
// JSON is 2 * depth + 3 deep: 8003 for depth 4000 and 243 for depth 120.
std::string NestedScene(int depth, const std::string& innermost = R"({"name": "L"})") {
  return R"({"objects": [)" + NestedObject(depth, innermost) + "]}";
}

struct BadSceneCase {
  // Also becomes the test's name through the function at the end of the list, so it must be unique
  // and made of letters and digits.
  const char* Name;
  std::vector<std::pair<std::string, std::string>> Files;  // written besides the scene
  std::string Scene;
  std::string Expected;  // a piece of one reported error
};

// gtest finds this by its name and argument type, and then shows the case's name in reports
// instead of the raw bytes of the struct.
void PrintTo(const BadSceneCase& c, std::ostream* out) { *out << c.Name; }

class BadSceneTest : public ContentTest, public ::testing::WithParamInterface<BadSceneCase> {};

// Each input once threw out of the loader, recursed without end or wrapped around silently;
// each must be one reported error (with file, object and field where there is one).
TEST_P(BadSceneTest, IsAReportedErrorNotACrash) {
  for (const auto& [file, text] : GetParam().Files) Dir.Write(file, text);
  Dir.Write("scenes/Main.json", GetParam().Scene);
  World world(Dir.Dir());
  entourage::test::LogCapture log;
  std::vector<LoadError> errors;
  // A fault must come back as data, so an exception fails the test even if its text would have
  // matched.
  EXPECT_NO_THROW(world.GetContent().BuildScene("Main", errors));
  std::string all;
  for (auto& e : errors) all += e.Format() + "\n";
  // Some faults may be logged and not listed, so both are searched as one text.
  for (auto& line : log.Lines) all += line + "\n";
  EXPECT_NE(all.find(GetParam().Expected), std::string::npos) << all;
}

// The large numbers sit just past different limits. 18446744073709551615 would become -1 in a
// signed integer, 4294967296 would become layer 0 in 32 bits, 1e300 fits a double but not a float,
// and 1e400 does not even fit a double, so the file fails as JSON. In the last case the scene and
// the Tower prefab each stay below 256 JSON levels (203 and 201), but together they put about 200
// objects inside each other, which is over the limit of 128.
INSTANTIATE_TEST_SUITE_P(
    Content, BadSceneTest,
    ::testing::Values(
        BadSceneCase{"OverrideOfAChildNamedByANumber",
                     {{"prefabs/Crowd.json", R"({"name": "Crowd", "children": [{"name": 5}]})"}},
                     R"({"objects": [{"prefab": "Crowd", "overrides": {"5": {"active": false}}}]})",
                     "scenes/Main.json: object \"/Crowd\": field \"overrides.5\": no such child"},
        BadSceneCase{"ChildNameIsANumber",
                     {},
                     R"({"objects": [{"name": "A", "children": [{"name": 5}]}]})",
                     "object \"/A/Object\": field \"name\": expected a text"},
        BadSceneCase{"PrefabComponentTypeIsANumberMergedByAnInstance",
                     {{"prefabs/P.json", R"({"name": "P", "components": [{"type": 7}]})"}},
                     R"({"objects": [{"prefab": "P", "components": [{"type": "Holder"}]}]})",
                     "object \"/P\": field \"components[0]\": a component needs a \"type\""},
        BadSceneCase{
            "ReferenceWithATextId",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Holder", "Target": {"$id": "x"}}]}]})",
            "object \"/A\": field \"Holder.Target\": expected a reference text"},
        BadSceneCase{"PrefabInstancingItself",
                     {{"prefabs/Self.json", R"({"prefab": "Self"})"}},
                     R"({"objects": [{"prefab": "Self"}]})",
                     "field \"prefab\": prefab cycle Self -> Self"},
        BadSceneCase{
            "PrefabsInstancingEachOther",
            {{"prefabs/Ping.json", R"({"name": "Ping", "children": [{"prefab": "Pong"}]})"},
             {"prefabs/Pong.json", R"({"name": "Pong", "children": [{"prefab": "Ping"}]})"}},
            R"({"objects": [{"prefab": "Ping"}]})",
            "object \"/Ping/Pong/Ping\": field \"prefab\": prefab cycle Ping -> Pong -> Ping"},
        BadSceneCase{"MissingPrefabNamesTheSceneObjectAndField",
                     {},
                     R"({"objects": [{"name": "A", "children": [{"prefab": "Gone"}]}]})",
                     "scenes/Main.json: object \"/A/Gone\": field \"prefab\": prefab \"Gone\" "
                     "cannot be used: prefabs/Gone.json: cannot read the file"},
        BadSceneCase{
            "IntegerOfTwoToTheSixtyFourMinusOne",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Holder", "Entries": [{"Count": 18446744073709551615}]}]}]})",
            "field \"Holder.Entries[0].Count\": integer out of range"},
        BadSceneCase{"LayerOfTwoToTheThirtyTwo",
                     {},
                     R"({"objects": [{"name": "A", "layer": 4294967296}]})",
                     "object \"/A\": field \"layer\": expected a layer number"},
        BadSceneCase{
            "FloatBeyondTheFloatRange",
            {},
            R"({"objects": [{"name": "A", "components": [{"type": "Holder", "Speed": 1e300, "Offset": [0, 1e300, 0]}]}]})",
            "field \"Holder.Speed\": number out of range"},
        BadSceneCase{
            "PositionBeyondTheFloatRange",
            {},
            R"({"objects": [{"name": "A", "position": [1e300, 0, 0], "rotation": [0, 0, 0, 1e300]}]})",
            "object \"/A\": field \"position\": expected a list of 3 numbers"},
        BadSceneCase{"NumberTooLargeForADouble",
                     {},
                     R"({"objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
                     "scenes/Main.json: not valid JSON"},
        BadSceneCase{"NumberTooLargeForADoubleInAPrefab",
                     {{"prefabs/Big.json", R"({"name": "Big", "position": [1e400, 0, 0]})"}},
                     R"({"objects": [{"prefab": "Big"}]})",
                     "object \"/Big\": field \"prefab\": prefab \"Big\" cannot be used: "
                     "prefabs/Big.json: not valid JSON"},
        BadSceneCase{
            "NumberTooLargeForADoubleInAnAsset",
            {{"assets/Huge.json", R"({"type": "Recipe", "Items": [], "x": 1e400})"}},
            R"({"objects": [{"name": "A", "components": [{"type": "Holder", "UsedRecipe": "asset:Huge"}]}]})",
            "assets/Huge.json: not valid JSON"},
        BadSceneCase{"SceneNestedFourThousandLevels",
                     {},
                     NestedScene(4000),
                     "scenes/Main.json: not valid JSON: nested deeper than 256 lists and objects"},
        BadSceneCase{
            "SceneNestedAHundredThousandLevels", {}, NestedScene(100000), "nested deeper than 256"},
        BadSceneCase{"PrefabsNestingObjectsBeyondTheObjectLimit",
                     {{"prefabs/Tower.json", NestedObject(100)}},
                     NestedScene(100, R"({"prefab": "Tower"})"),
                     "objects nested deeper than 128 levels; the deeper ones are skipped"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ContentTest, BuildListAndLayersWithANumberTooLargeForADoubleAreReported) {
  // Replaces the build list from SetUp with one that cannot be parsed.
  Dir.Write("build.json", R"({"scenes": ["Main"], "x": 1e400})");
  Dir.Write("layers.json", R"({"layers": ["Default", 1e400]})");
  World world(Dir.Dir());
  entourage::test::LogCapture log;
  // The good entry "Main" is lost too: a file that cannot be parsed gives no partial list.
  EXPECT_TRUE(world.GetContent().GetBuildList().empty());
  // Layer 0 still answers to "Default" although layers.json could not be read.
  EXPECT_EQ(world.GetContent().LayerIndex("Default"), 0);
  EXPECT_TRUE(log.Contains("build.json: not valid JSON")) << testing::PrintToString(log.Lines);
  EXPECT_TRUE(log.Contains("layers.json: not valid JSON")) << testing::PrintToString(log.Lines);
}

TEST_F(ContentTest, ADeepButAllowedSceneLoadsInFull) {
  // 120 levels stay under both limits: 243 levels of JSON against 256, and 121 objects inside each
  // other against 128.
  Dir.Write("scenes/Main.json", NestedScene(120));
  World world(Dir.Dir());
  std::vector<LoadError> errors;
  auto root = world.GetContent().BuildScene("Main", errors);
  ASSERT_TRUE(root);
  EXPECT_TRUE(errors.empty()) << errors[0].Format();
  int depth = 0;
  for (const SceneObject* o = root.get(); o->GetChildCount() > 0; o = o->GetChild(0)) ++depth;
  // The root from BuildScene stands above the scene's own objects, so the walk takes one step to
  // the first L and 120 more to the innermost.
  EXPECT_EQ(depth, 121);
}

}  // namespace
}  // namespace engine
