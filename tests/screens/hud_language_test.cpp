// The HUD in the second language, drawn offscreen with the window's font: every text shows
// its German translation and fits its widget, the menu's play button and the level label
// included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "autoplay/autoplay_bot.h"
#include "game/game_setup.h"
#include "gameplay/product_gameplay_ui.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/render/texture.h"
#include "platform/storage/prefs.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_service.h"
#include "support/offscreen_window.h"
#include "ui/lang_model.h"
#include "ui/text_fitter.h"

namespace entourage {
namespace {

TEST(HudLanguage, TheGermanHudShowsItsTextsAndEveryOneFits) {
  auto front = test::OpenOffscreenWindow();
  if (!front) GTEST_SKIP() << "no OpenGL context on this machine";
  const auto data =
      std::filesystem::temp_directory_path() / ("entourage-german-" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  {
    engine::World world(ENTOURAGE_CONTENT_DIR);
    SetUpWorld(world, {ENTOURAGE_CONTENT_DIR, data.string(), 1, false});
    SelectLanguage(world, "German");
    CAutoplayBot bot(world, SBotPolicy{});
    world.GetInput().SetSource(&bot);
    ASSERT_TRUE(world.LoadSceneNow(world.GetContent().GetBuildList().front()));
    auto hud = [] { return CProductSpecificGamePlayUI::ProductSpecificGamePlayUIInstance.Get(); };
    // The bot plays on until the creation hint shows, on the gameplay HUD.
    for (int frame = 0;
         frame < 3000 && !(hud() && hud()->Tutorial && hud()->Tutorial->IsActiveSelf()); ++frame)
      world.Step();
    ASSERT_TRUE(hud() && hud()->Tutorial->IsActiveSelf());
    engine::ScriptedInput idle;
    world.GetInput().SetSource(&idle);
    // The first drawing installs the font's measure; the fitters refit on the next frame.
    front->Render(world);
    world.Step();
    world.Step();
    front->Render(world);
    ASSERT_TRUE(front->Screenshot(std::string(ENTOURAGE_BINARY_DIR) + "/hud_german.png"));
    std::unique_ptr<engine::Texture> frame = front->CaptureFrame();
    ASSERT_TRUE(frame);

    engine::SceneObject& root = hud()->GetSceneObject();
    auto text_at = [&](const char* path) {
      engine::SceneObject* o = root.Find(path);
      EXPECT_TRUE(o) << path;
      return o ? o->GetComponent<engine::Text>() : nullptr;
    };
    for (auto [path, german] :
         {std::pair{"GamePlay/TopBar/LevelText", "STUFE 1"},
          std::pair{"GamePlay/CreateHint/Label", "TIPPE AUF 3 DINGE"},
          std::pair{"GamePlay/RetryButton/Label", "NOCHMAL"},
          std::pair{"MainMenu/PlayButton/Label", "SPIELEN"},
          std::pair{"Success/Card/NextButton/Label", "WEITER"},
          std::pair{"GamePlay/MoveHint/Label", "ZIEHEN ZUM LAUFEN UND FANS SAMMELN"}}) {
      const engine::Text* t = text_at(path);
      ASSERT_TRUE(t) << path;
      EXPECT_EQ(t->GetText(), german) << path;
    }

    // Every fitted text, measured with the window's font, lies inside its widget.
    const engine::UiService* ui = world.GetService<engine::UiService>();
    int fitted = 0;
    // Hidden panels fit when they are first shown; fit them now to see them all.
    for (CTextFitter* fitter : root.GetComponentsInChildren<CTextFitter>(true)) {
      fitter->Refit();
      const engine::Text* t = fitter->UIText.Get();
      const engine::RectTransform* rect = fitter->TextTransform.Get();
      if (!t || !rect || t->GetText().empty()) continue;
      const glm::vec2 size = ui->MeasureText(t->GetText(), static_cast<float>(t->GetFontSize()));
      const float scale = fitter->GetScale();
      const glm::vec2 box = rect->GetSize();
      if (!fitter->IsClipped()) {
        EXPECT_LE(size.x * scale, box.x + 0.5f)
            << t->GetSceneObject().GetPath() << " " << t->GetText();
        EXPECT_LE(size.y * scale, box.y + 0.5f)
            << t->GetSceneObject().GetPath() << " " << t->GetText();
      }
      ++fitted;
    }
    EXPECT_GT(fitted, 15);

    // The drawn level label and creation hint: white and purple letters in their rects.
    auto count_in = [&](const char* path, const std::function<bool(glm::vec3)>& match) {
      const engine::UiRect r = engine::RectTransform::Of(*root.Find(path))->GetScreenRect();
      int n = 0;
      for (int y = std::max(0, static_cast<int>(r.Min.y));
           y < std::min(frame->GetHeight(), static_cast<int>(r.Max.y)); ++y)
        for (int x = std::max(0, static_cast<int>(r.Min.x));
             x < std::min(frame->GetWidth(), static_cast<int>(r.Max.x)); ++x)
          n += match(glm::vec3(frame->GetPixel(x, y))) ? 1 : 0;
      return n;
    };
    EXPECT_GT(count_in("GamePlay/TopBar/LevelText",
                       [](glm::vec3 c) { return c.r > 0.9f && c.g > 0.9f && c.b > 0.9f; }),
              150);
    EXPECT_GT(count_in("GamePlay/CreateHint/Label",
                       [](glm::vec3 c) { return c.b > 0.45f && c.r < 0.45f && c.g < 0.3f; }),
              150);
    world.GetInput().SetSource(nullptr);
  }
  engine::Prefs::Global().Close();
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace entourage
