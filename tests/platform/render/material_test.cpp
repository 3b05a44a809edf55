/*
 * Checks that materials load from JSON assets, and that renderers apply per-object changes without
 * touching a material they share. The loading tests write one asset to a temporary content folder,
 * open a world on it and read the material back. The renderer tests rest on one rule: a renderer
 * reads through to its shared material until something is set on it, and from then on uses an
 * instance of its own. The drawn colour then combines the main colour with the dissolve value.
 */
#include "platform/render/material.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/content.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/register.h"
#include "platform/render/texture_library.h"
#include "support/test_world.h"

namespace engine {
namespace {

// A content folder with one material asset, removed after the test.
class MaterialContent {
 public:
  // The process id keeps test processes that run at the same time out of each other's folder.
  // Tests within one process reuse the same path, so the destructor must have removed it before
  // the next one starts.
  explicit MaterialContent(const std::string& material_json) {
    Path =
        std::filesystem::temp_directory_path() / ("entourage-render-" + std::to_string(::getpid()));
    std::filesystem::create_directories(Path / "assets");
    // The stream is a temporary, closed and flushed at the end of this statement, so the file is
    // complete before a world opens the folder.
    std::ofstream(Path / "assets" / "Skin.json") << material_json;
  }
  ~MaterialContent() { std::filesystem::remove_all(Path); }
  std::string Dir() const { return Path.string(); }

 private:
  std::filesystem::path Path;
};

TEST(MaterialTest, LoadsFromDataWithHexColoursAndNamedProperties) {
  // Registration comes before the asset is loaded, because the JSON names its class only by the
  // string Material.
  RegisterRenderTypes();
  MaterialContent content(R"({"type": "Material", "Color": "#FF8000",
      "Floats": [{"Name": "_Dissolve", "Value": 0.25}],
      "Colors": [{"Name": "_EmissionColor", "Value": "#00FF0080"}],
      "TextureName": "Stripes", "TextureScale": [2, 3], "TextureOffset": [0.5, 0]})");
  entourage::test::TestWorld t(content.Dir());
  auto* m = dynamic_cast<Material*>(t.World.GetContent().GetAsset("Skin"));
  ASSERT_NE(m, nullptr);
  // Hex 80 is 128, so green is 128 / 255 = 0.502. In the eight-digit form used for the emission
  // colour the last pair is alpha.
  EXPECT_NEAR(m->GetColor().g, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(m->GetColor(Material::kMainColor), m->GetColor());
  EXPECT_FLOAT_EQ(m->GetFloat("_Dissolve"), 0.25f);
  // The second argument is what a property that was never set returns.
  EXPECT_FLOAT_EQ(m->GetFloat("_Missing", 7), 7);
  EXPECT_NEAR(m->GetColor("_EmissionColor").a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(m->TextureName, "Stripes");
  EXPECT_EQ(m->GetTextureScale(), glm::vec2(2, 3));
  EXPECT_EQ(m->GetTextureOffset(), glm::vec2(0.5f, 0));
}

// The second texture: named in data, found in the texture library, overridden by one set at
// run time, its blend clamped to 0..1 and copied into a renderer's own instance.
TEST(MaterialTest, TheSecondTextureAndItsBlendLoadResolveClampAndCopy) {
  RegisterRenderTypes();
  MaterialContent content(R"({"type": "Material", "TextureName": "Checker",
      "BlendTextureName": "Dots", "TextureBlend": 0.25})");
  entourage::test::TestWorld t(content.Dir());
  auto* m = dynamic_cast<Material*>(t.World.GetContent().GetAsset("Skin"));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->ResolveMainTexture(), TextureLibrary::Global().Find("Checker"));
  EXPECT_EQ(m->ResolveBlendTexture(), TextureLibrary::Global().Find("Dots"));
  EXPECT_FLOAT_EQ(m->GetTextureBlend(), 0.25f);
  Texture own(2, 2);
  // The override is compared by address: the material refers to this texture and does not
  // duplicate it.
  m->SetTexture(Material::kBlendTexture, &own);
  EXPECT_EQ(m->ResolveBlendTexture(), &own);
  const std::unique_ptr<Material> copy = m->Instantiate();
  EXPECT_EQ(copy->BlendTextureName, "Dots");
  EXPECT_FLOAT_EQ(copy->GetTextureBlend(), 0.25f);
  // NaN has its own case because it fails every ordered comparison, so a clamp built from
  // comparisons can let it through. It must come out as 0.
  for (auto [in, out] : {std::pair{-1.0f, 0.0f}, {2.0f, 1.0f}, {NAN, 0.0f}, {0.5f, 0.5f}}) {
    m->SetTextureBlend(in);
    EXPECT_EQ(m->GetTextureBlend(), out) << in;
  }
  // Clearing the override brings the lookup by name back, and a name the library does not know
  // resolves to null.
  m->SetTexture(Material::kBlendTexture, nullptr);
  m->BlendTextureName = "NoSuchPicture";
  EXPECT_EQ(m->ResolveBlendTexture(), nullptr);
}

class RendererTest : public ::testing::Test {
 protected:
  MeshRenderer* MakeRenderer(const char* name, Material* shared) {
    auto* r = T.Make(name)->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(shared);
    return r;
  }
  entourage::test::TestWorld T;
  Material Shared;
};

TEST_F(RendererTest, PropertyChangesStayOnTheirOwnRenderer) {
  Shared.SetColor({0, 0, 1, 1});
  Shared.SetFloat("_Dissolve", 0);
  MeshRenderer* a = MakeRenderer("A", &Shared);
  MeshRenderer* b = MakeRenderer("B", &Shared);
  // This first write gives a its own instance. From here on b and the shared material must stay as
  // they were.
  a->SetFloat("_Dissolve", 0.5f);
  a->SetMainColor({1, 0, 0, 1});
  EXPECT_FLOAT_EQ(a->GetFloat("_Dissolve"), 0.5f);
  EXPECT_EQ(a->GetMainColor(), glm::vec4(1, 0, 0, 1));
  EXPECT_FLOAT_EQ(b->GetFloat("_Dissolve"), 0) << "another renderer of the same material";
  EXPECT_EQ(b->GetMainColor(), glm::vec4(0, 0, 1, 1));
  EXPECT_FLOAT_EQ(Shared.GetFloat("_Dissolve"), 0) << "the shared asset";
  EXPECT_FALSE(b->HasMaterialInstance()) << "reading makes no instance";
  // The asset is changed after both renderers were set up, which shows that b reads it live and
  // holds no copy from assignment time.
  Shared.SetColor({0, 1, 0, 1});
  EXPECT_EQ(b->GetMainColor(), glm::vec4(0, 1, 0, 1))
      << "renderers without an instance follow the asset";
}

TEST_F(RendererTest, OwnColourIsTheLookWithoutAMaterial) {
  MeshRenderer* r = MakeRenderer("Gate", nullptr);
  r->Color = {0.2f, 0.4f, 0.6f, 1};
  EXPECT_EQ(r->GetMainColor(), r->Color);
  // Setting any property creates the instance, even a dissolve of 0 that changes nothing visible.
  // The colour must survive that switch.
  r->SetFloat("_Dissolve", 0);
  EXPECT_EQ(r->GetMainColor(), glm::vec4(0.2f, 0.4f, 0.6f, 1)) << "the instance starts from Color";
  r->SetMainColor({1, 1, 0, 1});
  EXPECT_EQ(r->GetDrawColor(), glm::vec4(1, 1, 0, 1));
}

TEST_F(RendererTest, DissolveFadesTheDrawingAndIsClamped) {
  MeshRenderer* r = MakeRenderer("Body", nullptr);
  struct Case {
    float Dissolve, Alpha;
  } cases[] = {{0, 1}, {0.25f, 0.75f}, {1, 0}, {-3, 1}, {4, 0}, {NAN, 1}};
  for (const Case& c : cases) {
    r->SetFloat(Renderer::kDissolve, c.Dissolve);
    EXPECT_FLOAT_EQ(r->GetDrawColor().a, c.Alpha) << c.Dissolve;
  }
}

TEST_F(RendererTest, ReplacingTheSharedMaterialDropsTheInstance) {
  MeshRenderer* r = MakeRenderer("Body", &Shared);
  r->SetFloat("_Dissolve", 1);
  Material other;
  r->SetSharedMaterial(&other);
  EXPECT_FALSE(r->HasMaterialInstance());
  // The new material has no dissolve value, so the 1 set earlier must be gone along with the
  // instance that held it.
  EXPECT_FLOAT_EQ(r->GetDissolve(), 0);
}

}  // namespace
}  // namespace engine
