/*
 * Exercises the object pool, the clone helpers and the tagged object caches in a small simulated
 * world. The pool tests take copies of a template out and hand them back, with the idle count and
 * the tag on a copy as the main evidence of where it came from. Creating a pool switches off the
 * static engine logger, so it has to be switched on again before a test can read log lines. The
 * cache tests share one small tree that mixes tags and active flags. Destruction is checked
 * through handles after a world step.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "foundation/clone_helpers.h"
#include "foundation/object_pooling_system.h"
#include "foundation/pooled_object_tag.h"
#include "foundation/tagged_object_cacher.h"
#include "platform/engine/content.h"
#include "platform/engine/log.h"
#include "support/test_world.h"

namespace entourage {
namespace {

using test::LogCapture;
using test::TestWorld;

// Counts creation hooks, so a test can see that copies of an active template come alive.
class CCreateCounter : public engine::Component {
  ENGINE_TYPE(CCreateCounter)
 public:
  static inline int Created = 0;
  void OnCreate() override { ++Created; }
};

class PoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterPoolTypes();
    engine::TypeRegistry::Global().Register<CCreateCounter>();
    CCreateCounter::Created = 0;
    Template = W.Make("Spark");
  }
  // Every pool switches the logger off for the run; the next test must see its lines.
  void TearDown() override { engine::Log::SetEnabled(true); }

  // A pool created from `infos`, with the logger back on so the test can read its lines.
  CObjectPoolingSystem* MakePool(std::vector<CSourceObjectInfo> infos, bool init_on_awake = true) {
    engine::SceneObject* host = W.Make("Pool");
    // Adding the component to an active object would run its creation hook at once, before the
    // entries are set. An inactive host holds the hook back until SetActive(true) below, when the
    // fields are filled in.
    host->SetActive(false);
    auto* pool = host->AddComponent<CObjectPoolingSystem>();
    pool->SourceObjectInfo = std::move(infos);
    pool->InitOnAwake = init_on_awake;
    host->SetActive(true);
    engine::Log::SetEnabled(true);
    return pool;
  }
  CSourceObjectInfo Info(engine::SceneObject* source, int count, bool repool = true,
                         int repool_count = 10) {
    CSourceObjectInfo info;
    info.SourceObject = source;
    info.PoolCount = count;
    info.Repool = repool;
    info.RepoolCount = repool_count;
    return info;
  }

  TestWorld W;
  engine::SceneObject* Template = nullptr;
};

TEST_F(PoolTest, CreatingThePoolSwitchesTheEngineLoggerOffForTheRestOfTheRun) {
  engine::SceneObject* host = W.Make("Pool");
  // The host is active here, unlike in MakePool, so the creation hook has run and the logger is
  // off by the time AddComponent returns.
  auto* pool = host->AddComponent<CObjectPoolingSystem>();
  EXPECT_FALSE(engine::Log::IsEnabled());
  EXPECT_EQ(CObjectPoolingSystem::Instance.Get(), pool);
  LogCapture log;
  engine::Log::Error("after the pool");
  EXPECT_TRUE(log.Lines.empty());
}

TEST_F(PoolTest, SecondEntryForTheSameTemplateIsRejectedWithTheDuplicateError) {
  // Init is held back so that the log capture is already in place when the duplicate is reported.
  CObjectPoolingSystem* pool = MakePool({Info(Template, 3), Info(Template, 5)}, false);
  LogCapture log;
  pool->Init();
  EXPECT_TRUE(log.Contains("Multiple Object Pool Entry, Only one entry is enough Spark"));
  EXPECT_EQ(pool->GetIdleCount(Template), 3);
  EXPECT_EQ(pool->ObjectSource.at(Template->GetId()).InitialPoolCount, 3);
}

TEST_F(PoolTest, CopiesAreInactiveTaggedNamedAndComeAliveOnceEach) {
  Template->AddComponent<CCreateCounter>();
  ASSERT_EQ(CCreateCounter::Created, 1);
  CObjectPoolingSystem* pool = MakePool({Info(Template, 3)});
  EXPECT_EQ(CCreateCounter::Created, 4);  // the active template's copies ran their creation hook
  engine::SceneObject* copy = pool->GetGameObjectFromPool(Template);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, Template);
  EXPECT_FALSE(copy->IsActiveSelf());
  EXPECT_EQ(copy->GetName(), "cloned Spark");
  ASSERT_TRUE(copy->GetComponent<CPooledObjectTag>());
  // The tag ties a copy to its template. A clone without a tag is refused when returned, as a
  // later test shows.
  EXPECT_EQ(copy->GetComponent<CPooledObjectTag>()->SourceObject.Get(), Template);
  EXPECT_EQ(pool->GetIdleCount(Template), 2);
}

TEST_F(PoolTest, IdleCopiesCycleFirstInFirstOut) {
  CObjectPoolingSystem* pool = MakePool({Info(Template, 3)});
  engine::SceneObject* a = pool->GetGameObjectFromPool(Template);
  engine::SceneObject* b = pool->GetGameObjectFromPool(Template);
  a->SetActive(true);
  ASSERT_TRUE(pool->ReturnObjectToPool(a));
  EXPECT_FALSE(a->IsActiveSelf());
  // After two takes one untouched copy remains, and the returned one queues behind it. This take
  // therefore yields the third copy, and the next yields a again.
  engine::SceneObject* c = pool->GetGameObjectFromPool(Template);
  EXPECT_NE(c, a);
  EXPECT_NE(c, b);
  EXPECT_EQ(pool->GetGameObjectFromPool(Template), a);  // only after every copy idle before it
}

TEST_F(PoolTest, ACopyReturnedTwiceIsListedTwice) {
  // Refilling is off, so both takes below must come from the queue and not from new copies. The
  // idle count is of queue entries, not of distinct objects: one copy, two entries.
  CObjectPoolingSystem* pool = MakePool({Info(Template, 1, false)});
  engine::SceneObject* a = pool->GetGameObjectFromPool(Template);
  ASSERT_TRUE(pool->ReturnObjectToPool(a));
  ASSERT_TRUE(pool->ReturnObjectToPool(a));
  EXPECT_EQ(pool->GetIdleCount(Template), 2);
  EXPECT_EQ(pool->GetGameObjectFromPool(Template), a);
  EXPECT_EQ(pool->GetGameObjectFromPool(Template), a);
}

TEST_F(PoolTest, EmptyPoolThatMayRefillMakesRepoolCountCopiesAndHandsOutTheFirst) {
  CObjectPoolingSystem* pool = MakePool({Info(Template, 1, true, 4)});
  pool->GetGameObjectFromPool(Template);
  ASSERT_EQ(pool->GetIdleCount(Template), 0);
  engine::SceneObject* refilled =
      pool->GetGameObjectFromPool(Template, glm::vec3(1, 2, 3), glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(refilled);
  EXPECT_TRUE(refilled->GetComponent<CPooledObjectTag>());
  EXPECT_NEAR(refilled->GetPosition().y, 2, 1e-5);
  // The refill made 4 copies and handed out one, which leaves 3.
  EXPECT_EQ(pool->GetIdleCount(Template), 3);
}

TEST_F(PoolTest, WithoutAPooledCopyTheCallerGetsAFreshCloneThatCannotGoBack) {
  engine::SceneObject* unpooled = W.Make("Coin");
  CObjectPoolingSystem* pool = MakePool({Info(Template, 1, false)});
  pool->GetGameObjectFromPool(Template);
  struct Case {
    const char* Label;
    engine::SceneObject* Source;
    bool Positioned;
    // Text expected in the log. It differs by path: a drained pool puts a colon and a space before
    // the name, a template without a pool puts nothing there.
    const char* Line;
  };
  const Case cases[] = {
      {"empty pool", Template, false, "No Cached object: Spark"},
      {"empty pool, positioned", Template, true, "No Cached object: Spark"},
      {"no pool, positioned", unpooled, true, "No Cached objectCoin"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    engine::SceneObject* copy =
        c.Positioned
            ? pool->GetGameObjectFromPool(c.Source, glm::vec3(0, 0, 7), glm::quat(1, 0, 0, 0))
            : pool->GetGameObjectFromPool(c.Source);
    ASSERT_TRUE(copy) << c.Label;
    EXPECT_TRUE(log.Contains(c.Line)) << c.Label;
    EXPECT_FALSE(copy->GetComponent<CPooledObjectTag>()) << c.Label;
    EXPECT_EQ(copy->GetName(), "cloned " + c.Source->GetName()) << c.Label;
    if (c.Positioned) {
      EXPECT_NEAR(copy->GetPosition().z, 7, 1e-5) << c.Label;
    }
    EXPECT_FALSE(pool->ReturnObjectToPool(copy)) << c.Label;
  }
  LogCapture log;
  EXPECT_TRUE(pool->GetGameObjectFromPool(unpooled));
  EXPECT_TRUE(log.Lines.empty());  // the plain variant is silent when there is no pool at all
  // A null source yields no object at all, where the cases above fall back to a fresh clone.
  EXPECT_FALSE(pool->GetGameObjectFromPool(nullptr));
  EXPECT_TRUE(log.Contains("Null Object"));
}

TEST_F(PoolTest, AnObjectThePoolWillNotTakeBackIsQueuedForDestructionNotLeaked) {
  CObjectPoolingSystem* pool = MakePool({Info(Template, 1)});
  engine::Ref<engine::SceneObject> stray = W.Make("Stray");
  // The flag asks for a return to the pool first. The stray has no tag, so it is refused, switched
  // off and queued in DestroyedObjects instead.
  pool->ReturnObject(stray.Get(), true);
  EXPECT_FALSE(stray->IsActiveSelf());
  ASSERT_EQ(pool->DestroyedObjects.size(), 1u);
  EXPECT_EQ(pool->DestroyedObjects[0].Get(), stray.Get());
  engine::Ref<engine::SceneObject> pooled = pool->GetGameObjectFromPool(Template);
  // With false even a tagged copy skips the pool and joins the queue, so the idle count stays 0.
  pool->ReturnObject(pooled.Get(), false);
  EXPECT_EQ(pool->GetIdleCount(Template), 0);
  // This empties the queue, but the handles are checked only after the step that follows, when the
  // world has carried out the destruction.
  pool->DestroyAllReturnedObjects();
  EXPECT_TRUE(pool->DestroyedObjects.empty());
  W.Step();
  EXPECT_FALSE(stray);
  EXPECT_FALSE(pooled);
}

TEST_F(PoolTest, RefillTopsPoolsUpAndRepoolOnlyWorksForPooledTemplates) {
  engine::SceneObject* other = W.Make("Other");
  CObjectPoolingSystem* pool = MakePool({Info(Template, 3)});
  pool->GetGameObjectFromPool(Template);
  pool->GetGameObjectFromPool(Template);
  // Refilling looks at idle copies only: 1 is left of 3, so 2 are made, and the two still in use
  // are not counted.
  pool->RefillPool();
  EXPECT_EQ(pool->GetIdleCount(Template), 3);
  // Repool adds to what is there and is not capped by the initial count: 3 + 2 = 5.
  EXPECT_TRUE(pool->Repool(Template, 2));
  EXPECT_EQ(pool->GetIdleCount(Template), 5);
  EXPECT_FALSE(pool->Repool(other, 2));
  // CreatePool makes a pool without a refill policy: Repool and refills leave it alone.
  EXPECT_TRUE(pool->CreatePool(other, 1, true, 10));
  EXPECT_FALSE(pool->CreatePool(other, 1, true, 10));
  EXPECT_FALSE(pool->Repool(other, 2));
  pool->GetGameObjectFromPool(other);
  pool->RefillPool();
  EXPECT_EQ(pool->GetIdleCount(other), 0);
}

TEST_F(PoolTest, CopiesDestroyedWhileIdleAreSkipped) {
  CObjectPoolingSystem* pool = MakePool({Info(Template, 2, false)});
  engine::SceneObject* first = pool->ObjectsPool.at(Template->GetId()).front().Get();
  // Kills the entry at the front of the queue, the very one the next take would hand out.
  // Refilling is off and the tag is checked, so the object handed out must be the second idle
  // copy.
  W.World.Destroy(first);
  W.Step();
  engine::SceneObject* handed = pool->GetGameObjectFromPool(Template);
  ASSERT_TRUE(handed);
  EXPECT_TRUE(handed->GetComponent<CPooledObjectTag>());
  EXPECT_EQ(pool->GetIdleCount(Template), 0);
}

TEST_F(PoolTest, CloneHelpersActivateAsAskedAndWorkWithoutAPool) {
  CObjectPoolingSystem* pool = MakePool({Info(Template, 2)});
  engine::SceneObject* shown = CCloneHelpers::Clone(Template, pool, true);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(shown->IsActiveSelf());
  EXPECT_TRUE(shown->GetComponent<CPooledObjectTag>());
  engine::SceneObject* placed =
      CCloneHelpers::Clone(Template, pool, false, glm::vec3(4, 0, 0), glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(placed);
  EXPECT_FALSE(placed->IsActiveSelf());
  EXPECT_NEAR(placed->GetPosition().x, 4, 1e-5);
  CCloneHelpers::Destroy(shown, pool, true);
  EXPECT_EQ(pool->GetIdleCount(Template), 1);

  engine::Ref<engine::SceneObject> loose = CCloneHelpers::Clone(Template, nullptr, true);
  ASSERT_TRUE(loose);
  EXPECT_EQ(loose->GetName(), "cloned Spark");
  {
    LogCapture log;
    EXPECT_EQ(CCloneHelpers::Clone(nullptr, pool, true), nullptr);
    EXPECT_TRUE(log.Contains("Null Object"));
  }
  CCloneHelpers::SetActive(nullptr, true);
  CCloneHelpers::Destroy(loose.Get(), nullptr);
  W.Step();
  EXPECT_FALSE(loose);
}

// The pool authored in a scene file: templates are references resolved after the scene is built.
TEST(PoolContent, PoolAuthoredInASceneFileFillsAtLoad) {
  // Must come before the load: the scene file names the component by its type string, which has to
  // be known by then.
  RegisterPoolTypes();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("entourage-pool-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "scenes");
  std::ofstream(dir / "build.json") << R"({"scenes": ["Main"]})";
  std::ofstream(dir / "scenes/Main.json") << R"({"objects": [
    {"name": "Coin"},
    {"name": "Pool", "components": [{"type": "CObjectPoolingSystem",
      "SourceObjectInfo": [{"SourceObject": "/Coin", "PoolCount": 2, "Repool": false}]}]}
  ]})";
  {
    // The inner block ends the world's life before the check that Instance has become empty and
    // before its directory is deleted.
    engine::World world(dir.string());
    ASSERT_TRUE(world.LoadSceneNow("Main"));
    // Needed here too, as this test does not use the PoolTest fixture, which restores the logger.
    engine::Log::SetEnabled(true);
    CObjectPoolingSystem* pool = CObjectPoolingSystem::Instance.Get();
    ASSERT_TRUE(pool);
    engine::SceneObject* coin = world.FindByPath("/Coin");
    EXPECT_EQ(pool->GetIdleCount(coin), 2);
    EXPECT_FALSE(pool->ObjectSource.at(coin->GetId()).IsRepool);
    EXPECT_EQ(pool->ObjectSource.at(coin->GetId()).RepoolCount, 10);
  }
  EXPECT_FALSE(CObjectPoolingSystem::Instance);
  std::filesystem::remove_all(dir);
}

// ---- tagged caches -------------------------------------------------------------------------

class CMarker : public engine::Component {
  ENGINE_TYPE(CMarker)
};

class TaggedCacheTest : public ::testing::Test {
 protected:
  // Root { A* { B*, C { D* } }, E* (inactive) { F* } }; * = tagged "Coin".
  void SetUp() override {
    engine::TypeRegistry::Global().Register<CMarker>();
    Root = W.Make("Root");
    A = Tagged("A", Root);
    B = Tagged("B", A);
    C = W.Make("C", A);
    D = Tagged("D", C);
    E = Tagged("E", Root);
    F = Tagged("F", E);
    // Clears only E's own flag. F keeps its own flag set under an inactive parent, the case that
    // separates the two meanings of active in the tests below.
    E->SetActive(false);
  }
  engine::SceneObject* Tagged(const char* name, engine::SceneObject* parent) {
    engine::SceneObject* o = W.Make(name, parent);
    o->SetTag("Coin");
    // Each tagged object also carries a marker, so object and component caches of the tag line up
    // index by index.
    o->AddComponent<CMarker>();
    return o;
  }

  TestWorld W;
  engine::SceneObject *Root, *A, *B, *C, *D, *E, *F;
};

TEST_F(TaggedCacheTest, WalkIsPreOrderAndCachingKeepsObjectsWhoseOwnFlagIsActive) {
  std::vector<engine::SceneObject*> walked;
  // The bare walk ignores active flags, so E is in this list; the filter applies in the caching
  // call.
  CTaggedObjectCacher::CollectTaggedDescendants(*Root, "Coin", walked);
  EXPECT_EQ(walked, (std::vector<engine::SceneObject*>{A, B, D, E, F}));

  CTaggedObjectCacher cache;
  cache.CacheChildGameObjectsForGivenTag(*Root, "Coin");
  // F is under the inactive E but its own flag is set.
  EXPECT_EQ(cache.GetAll<engine::SceneObject>("Coin"),
            (std::vector<engine::SceneObject*>{A, B, D, F}));
  cache.CacheChildGameObjectsForGivenTag(*A, "Coin");  // appends; the parent itself is not listed
  // 4 entries from Root plus B and D from A make 6, and index 4 is the first appended one, B.
  EXPECT_EQ(cache.GetObjectsOfGivenTag("Coin").size(), 6u);
  EXPECT_EQ(cache.GetGameObjectAtForGivenTag("Coin", 4), B);
  EXPECT_TRUE(cache.GetObjectsOfGivenTag("Gem").empty());
  EXPECT_EQ(cache.ObjectsMap.count("Gem"), 1u);  // asking created the list
}

TEST_F(TaggedCacheTest, IndexOutsideTheListIsLoggedAndAnsweredWithNull) {
  CTaggedObjectCacher cache;
  cache.CacheChildGameObjectsForGivenTag(*Root, "Coin");
  LogCapture log;
  // Indices 0 to 3 are valid, so 4 is the first one past the end.
  EXPECT_EQ(cache.GetGameObjectAtForGivenTag("Coin", 4), nullptr);
  EXPECT_EQ(cache.GetAt<engine::SceneObject>("Coin", -1), nullptr);
  EXPECT_EQ(log.Count("outside the 4 cached entries of tag \"Coin\""), 2);
  EXPECT_EQ(cache.GetComponentOfGameObjectAtForGivenTag<CMarker>("Coin", 0),
            A->GetComponent<CMarker>());
}

TEST_F(TaggedCacheTest, ComponentCachesSwitchTheirOwnersAndReadBackAsComponents) {
  CTaggedObjectCacher cache;
  cache.CacheChildComponentsForGivenTag<CMarker>(*Root, "Coin");
  ASSERT_EQ(cache.GetAll<CMarker>("Coin").size(), 4u);
  EXPECT_EQ(cache.GetAt<CMarker>("Coin", 2), D->GetComponent<CMarker>());
  EXPECT_EQ(cache.GetGameObjectAtForGivenTag("Coin", 2), D);
  // Acts on the scene objects that own the cached components. They stay cached afterwards, since
  // the active flag counts when caching and not when reading.
  cache.SetActiveAllComponentForGivenTag("Coin", false);
  for (engine::SceneObject* o : {A, B, D, F}) EXPECT_FALSE(o->IsActiveSelf()) << o->GetName();
  EXPECT_EQ(cache.GetComponentsOfGameObjectAtForGivenTag<CMarker>("Coin").size(), 4u);
}

TEST_F(TaggedCacheTest, ClonesKeepTheWorldPoseAndBecomeSiblingsOnlyWhenAsked) {
  A->SetPosition(glm::vec3(1, 0, 0));
  D->SetPosition(glm::vec3(0, 0, 5));
  CTaggedObjectCacher cache;
  cache.CacheChildGameObjectsForGivenTag(*A, "Coin");  // B, D
  // The flags are active and sibling, in that order: the clones are inactive and get the parents
  // of their originals, A for B and C for D.
  std::vector<engine::SceneObject*> siblings =
      cache.CloneAllGameObjectsForGivenTag("Coin", false, true);
  ASSERT_EQ(siblings.size(), 2u);
  EXPECT_EQ(siblings[0]->GetParent(), A);
  EXPECT_EQ(siblings[1]->GetParent(), C);
  EXPECT_FALSE(siblings[1]->IsActiveSelf());
  EXPECT_NEAR(siblings[1]->GetPosition().z, 5, 1e-5);
  // The cache was filled with objects, yet it can be cloned through a component type: each result
  // is the CMarker on a clone. Without the sibling flag the clone has no parent.
  std::vector<CMarker*> loose = cache.CloneAllComponentForGivenTag<CMarker>("Coin", true, false);
  ASSERT_EQ(loose.size(), 2u);
  EXPECT_EQ(loose[1]->GetSceneObject().GetParent(), nullptr);
  EXPECT_TRUE(loose[1]->GetSceneObject().IsActiveSelf());
  EXPECT_NEAR(loose[1]->GetSceneObject().GetPosition().z, 5, 1e-5);
}

TEST_F(TaggedCacheTest, DestroyTakesOnlyActiveTaggedDescendants) {
  engine::Ref<engine::SceneObject> a = A, c = C, e = E, f = F;
  CTaggedObjectCacher cache;
  cache.CacheChildGameObjectsForGivenTag(*Root, "Coin");
  // The destruction of A takes B, C and D along. E is passed over for its own flag, but the search
  // still goes below it and finds F.
  cache.DestroyAllActiveChildsObjectsForGivenTag(*Root, "Coin");
  W.Step();
  EXPECT_FALSE(a);
  EXPECT_FALSE(c);  // went with its tagged parent
  EXPECT_TRUE(e);   // its own flag is off
  EXPECT_FALSE(f);  // its own flag is on, though its parent is inactive
  EXPECT_EQ(cache.GetObjectsOfGivenTag("Coin").size(), 4u);  // the cache is not touched
  // The four entries remain as handles to dead objects, and GetAll leaves those out, which is why
  // the size above is 4 and this list is empty.
  EXPECT_TRUE(cache.GetAll<engine::SceneObject>("Coin").empty());
}

}  // namespace
}  // namespace entourage
