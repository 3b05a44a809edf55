// Translation tables and text fitting: look-ups by key and language, the load errors that
// leave the texts on their keys, and a text shrunk to its widget with its aligned edge kept.
#include <gtest/gtest.h>

#include <glm/vec2.hpp>
#include <string>

#include "platform/engine/scene_object.h"
#include "platform/storage/folders.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/register.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_service.h"
#include "support/test_world.h"
#include "ui/lang_model.h"
#include "ui/register.h"
#include "ui/text_fitter.h"
#include "ui/text_localizer.h"

namespace entourage {
namespace {

using test::LogCapture;

constexpr const char* kTable = R"(<?xml version="1.0" encoding="utf-8"?>
<items>
  <item key="PLAY">
    <lang name="English"><value>PLAY</value></lang>
    <lang name="German"><value>SPIELEN</value><value>ignored</value></lang>
  </item>
  <item key="COINS">
    <lang name="German"><value>MÜNZEN</value></lang>
  </item>
</items>)";

TEST(LangModel, TranslationsByLanguageAndKeyAndTheKeyWhenMissing) {
  LogCapture logs;
  CLanguageManager manager;
  ASSERT_TRUE(manager.LoadFromText(kTable, "Languages/Test.xml"));
  struct Case {
    const char* Lang;
    const char* Key;
    const char* Expected;
  };
  for (const Case& c : {Case{"German", "PLAY", "SPIELEN"}, Case{"German", "COINS", "MÜNZEN"},
                        Case{"English", "PLAY", "PLAY"}, Case{"English", "COINS", "COINS"},
                        Case{"German", "LV. ", "LV. "}, Case{"French", "PLAY", "PLAY"}}) {
    SCOPED_TRACE(std::string(c.Lang) + " " + c.Key);
    manager.SetLanguage(c.Lang);
    EXPECT_EQ(manager.GetText(c.Key), c.Expected);
  }
  // Only the first value of a lang counts; the model answers empty for what it lacks.
  EXPECT_EQ(manager.GetModel().GetText("German", "PLAY"), "SPIELEN");
  EXPECT_EQ(manager.GetModel().GetText("English", "COINS"), "");
  EXPECT_EQ(manager.GetModel().GetText("Klingon", "PLAY"), "");

  // One log line per missing key, however often it is asked for.
  manager.SetLanguage("German");
  logs.Lines.clear();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(manager.GetText("LV. "), "LV. ");
  EXPECT_EQ(logs.Count("\"LV. \""), 1);
}

TEST(LangModel, ABadFileLoadsNothingAndSaysWhichFileAndElement) {
  struct Case {
    const char* Name;
    const char* Xml;
    const char* Says;
  };
  const Case cases[] = {
      {"does not parse", "<items><item key=\"A\">", "does not parse"},
      {"no root", "<things><item key=\"A\"/></things>", "no root element <items>"},
      {"repeated key",
       "<items><item key=\"A\"><lang name=\"German\"><value>1</value></lang>"
       "<lang name=\"German\"><value>2</value></lang></item></items>",
       "item \"A\": lang \"German\": the key repeats"},
      {"no language", "<items><item key=\"A\"><lang><value>1</value></lang></item></items>",
       "item \"A\": <lang> names no language"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    LogCapture logs;
    CLanguageManager manager;
    EXPECT_FALSE(manager.LoadFromText(c.Xml, "Languages/Bad.xml"));
    EXPECT_EQ(logs.Lines.size(), 1u);
    EXPECT_TRUE(logs.Contains("Languages/Bad.xml")) << logs.Lines.front();
    EXPECT_TRUE(logs.Contains(c.Says)) << logs.Lines.front();
    manager.SetLanguage("German");
    EXPECT_EQ(manager.GetText("A"), "A");
  }
  // A second table repeating a loaded key is refused whole; the first one stays.
  LogCapture logs;
  CLanguageManager manager;
  ASSERT_TRUE(manager.LoadFromText(kTable, "Languages/One.xml"));
  EXPECT_FALSE(manager.LoadFromText(
      "<items><item key=\"NEW\"><lang name=\"German\"><value>NEU</value></lang></item>"
      "<item key=\"PLAY\"><lang name=\"German\"><value>LOS</value></lang></item></items>",
      "Languages/Two.xml"));
  manager.SetLanguage("German");
  EXPECT_EQ(manager.GetText("PLAY"), "SPIELEN");
  EXPECT_EQ(manager.GetText("NEW"), "NEW");
}

// The shipped tables: every key has its English text and a German one.
TEST(LangModel, TheShippedTablesLoadWithTwoLanguagesForEveryKey) {
  LogCapture logs;
  engine::World world(ENTOURAGE_CONTENT_DIR);
  engine::Folders::Global().SetPackageFolder(ENTOURAGE_CONTENT_DIR);
  CLanguageService& service = InstallLanguages(world, "German");
  EXPECT_TRUE(logs.Lines.empty()) << logs.Lines.front();
  const CLangModel& model = service.GetManager().GetModel();
  ASSERT_TRUE(model.HasLanguage("English"));
  ASSERT_TRUE(model.HasLanguage("German"));
  const auto& english = model.GetItems().at("English").GetTranslations();
  const auto& german = model.GetItems().at("German").GetTranslations();
  EXPECT_EQ(english.size(), german.size());
  for (const auto& [key, text] : english) {
    EXPECT_EQ(text, key);
    EXPECT_FALSE(model.GetText("German", key).empty()) << key;
  }
  for (const char* key : {"PLAY", "LV. ", "RETRY", "DRAG TO WALK AND GATHER FANS", "TAP 3 ITEMS"})
    EXPECT_TRUE(model.HasKey(key)) << key;
}

// ---- fitting -----------------------------------------------------------------------------

class FitterTest : public testing::Test {
 protected:
  FitterTest() {
    engine::RegisterUiTypes();
    RegisterUiBaseTypes();
    engine::InstallUi(W.World).SetScreenSize(1000, 1000);
    Root = W.Make("Canvas");
    Root->AddComponent<engine::Canvas>();
    Root->AddComponent<engine::RectTransform>();
  }

  // A 200 x 50 label holding `text` at font size 20 (the estimate: 10 units a character).
  engine::Text* Label(engine::ETextAnchor alignment, const std::string& text) {
    engine::SceneObject* o = W.Make("Label", Root);
    Rect = o->AddComponent<engine::RectTransform>();
    Rect->SetSizeDelta({200, 50});
    Rect->SetAnchoredPosition({10, 20});
    engine::Text* t = o->AddComponent<engine::Text>();
    t->SetFontSize(20);
    t->SetAlignment(alignment);
    t->SetText(text);
    Fitter = o->AddComponent<CTextFitter>();
    return t;
  }

  test::TestWorld W;
  engine::SceneObject* Root = nullptr;
  engine::RectTransform* Rect = nullptr;
  CTextFitter* Fitter = nullptr;
};

TEST_F(FitterTest, AnOutgrownTextShrinksAndKeepsItsAlignedEdge) {
  using A = engine::ETextAnchor;
  struct Case {
    A Alignment;
    int Chars;
    float Scale;
    glm::vec2 Position;
  };
  // 40 characters are twice the width: half scale; the aligned edge stays, so the rect moves a
  // quarter of its width (and height) towards it. 20 characters fit exactly: no change.
  for (const Case& c :
       {Case{A::MiddleLeft, 40, 0.5f, {10 - 50, 20}}, Case{A::MiddleRight, 40, 0.5f, {10 + 50, 20}},
        Case{A::UpperCenter, 40, 0.5f, {10, 20 + 12.5f}},
        Case{A::LowerLeft, 40, 0.5f, {10 - 50, 20 - 12.5f}},
        Case{A::MiddleCenter, 40, 0.5f, {10, 20}}, Case{A::MiddleLeft, 20, 1, {10, 20}},
        Case{A::MiddleLeft, 21, 20.0f / 21, {10 - 100 * (1 - 20.0f / 21), 20}}}) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.Alignment) << " " << c.Chars);
    engine::Text* text = Label(c.Alignment, std::string(static_cast<size_t>(c.Chars), 'W'));
    W.Step();
    EXPECT_NEAR(Rect->GetLocalScale().x, c.Scale, 1e-5f);
    EXPECT_NEAR(Rect->GetAnchoredPosition().x, c.Position.x, 1e-3f);
    EXPECT_NEAR(Rect->GetAnchoredPosition().y, c.Position.y, 1e-3f);
    EXPECT_FALSE(text->GetClipToRect());
    EXPECT_EQ(text->GetHorizontalOverflow(), engine::EHorizontalWrapMode::Overflow);
    Rect->GetSceneObject().SetActive(false);
  }
}

TEST_F(FitterTest, SameLengthDoesNotRefitAndTooLongIsClipped) {
  engine::Text* text = Label(engine::ETextAnchor::MiddleCenter, std::string(40, 'W'));
  W.Step();
  EXPECT_NEAR(Fitter->GetScale(), 0.5f, 1e-6f);
  text->SetText(std::string(40, 'i'));  // same length: left as it was
  W.Step();
  EXPECT_NEAR(Fitter->GetScale(), 0.5f, 1e-6f);
  text->SetText(std::string(10, 'W'));
  W.Step();
  EXPECT_NEAR(Fitter->GetScale(), 1, 1e-6f);
  // Ten times too wide: held at the smallest scale and clipped to its rect.
  text->SetText(std::string(200, 'W'));
  W.Step();
  EXPECT_NEAR(Fitter->GetScale(), Fitter->MinScale, 1e-6f);
  EXPECT_TRUE(Fitter->IsClipped());
  EXPECT_TRUE(text->GetClipToRect());
  text->SetText("OK");
  W.Step();
  EXPECT_FALSE(text->GetClipToRect());
}

TEST_F(FitterTest, TheLocalizerTranslatesKnownTextsAndFitsThem) {
  engine::Folders::Global().SetPackageFolder(ENTOURAGE_CONTENT_DIR);
  InstallLanguages(W.World, "German");
  engine::SceneObject* panel = W.Make("Panel", Root);
  panel->SetActive(false);
  auto make = [&](const char* name, const char* text) {
    engine::SceneObject* o = W.Make(name, panel);
    o->AddComponent<engine::RectTransform>()->SetSizeDelta({120, 40});
    engine::Text* t = o->AddComponent<engine::Text>();
    t->SetFontSize(20);
    t->SetText(text);
    return t;
  };
  engine::Text* play = make("Play", "PLAY");
  engine::Text* level = make("Level", "LV. 1");  // a placeholder the game overwrites
  auto* localizer = panel->AddComponent<CTextLocalizer>();
  panel->SetActive(true);
  W.Step();
  EXPECT_EQ(localizer->GetTextCount(), 2u);
  EXPECT_EQ(play->GetText(), "SPIELEN");
  EXPECT_EQ(level->GetText(), "LV. 1");
  ASSERT_NE(play->GetSceneObject().GetComponent<CTextFitter>(), nullptr);
  // SPIELEN is 7 x 10 units in a 120-unit rect: it fits.
  EXPECT_NEAR(play->GetSceneObject().GetLocalScale().x, 1, 1e-6f);
}

}  // namespace
}  // namespace entourage
