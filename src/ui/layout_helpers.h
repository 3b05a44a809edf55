// Widget helpers that keep layouts in shape, pin a widget to a world object, and show health:
//
// - CSquareAspectFit keeps its widget square (the smaller side), every frame.
// - CUIEffectScaler sizes the particle effect on its widget with the widget.
// - CGridLayoutContentFit makes a grid's cells square across its content's width and the
//   content exactly as tall as its rows (first frame).
// - CManuelUIGrid spreads listed widgets evenly by their anchors (first frame, and on Draw);
//   a single widget is centred.
// - CObjectGUI keeps a screen widget over a point of a world object; CObjectButtonAttacher
//   clones a button for its object into a screen parent, clickable once.
// - CHealthUI shows a health number; CHealthBarUI a bar that drains with a damage number
//   rising above it; CHealthVersusPanelController two bars and the level.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/ui/ui_binding.h"

namespace engine {
class Image;
class ParticleEffect;
class RectTransform;
class SceneObject;
class Text;
}  // namespace engine

namespace entourage {

class CSquareAspectFit : public engine::Component {
  ENGINE_TYPE(CSquareAspectFit)
 public:
  engine::Ref<engine::RectTransform> RectTR;
  void Describe(engine::Fields& f) override;
  void OnCreate() override { Fit(); }
  void OnFrameTick() override { Fit(); }
  void Fit();
};

class CUIEffectScaler : public engine::Component {
  ENGINE_TYPE(CUIEffectScaler)
 public:
  engine::Ref<engine::ParticleEffect> UIEffect;
  float SizeScaleRatio = 1;
  engine::Ref<engine::RectTransform> RTr;
  void Describe(engine::Fields& f) override;
  void OnFrameTick() override;
};

class CGridLayoutContentFit : public engine::Component {
  ENGINE_TYPE(CGridLayoutContentFit)
 public:
  void OnFirstFrame() override { Fit(); }
  void Fit();
};

class CManuelUIGrid : public engine::Component {
  ENGINE_TYPE(CManuelUIGrid)
 public:
  std::vector<engine::Ref<engine::RectTransform>> ObjectsRecTransform;
  float XOffset = 0.1f;
  float YOffset = 0.1f;
  float AnchorWidth = 0.01f;
  float AnchorHeight = 0.01f;
  bool SetXAnchors = false;
  bool SetYAnchors = false;
  bool Draw = false;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnFirstFrame() override { Arrange(); }
  void OnFrameTick() override;
  void SetObjectRectList(std::vector<engine::Ref<engine::RectTransform>> list) {
    ObjectsRecTransform = std::move(list);
  }
  void Arrange();
};

class CObjectGUI : public engine::Component {
  ENGINE_TYPE(CObjectGUI)
 public:
  engine::Ref<engine::RectTransform> GUITransform;
  engine::Ref<engine::SceneObject> AttachObject;
  glm::vec3 Offset{0, 0, 0};
  glm::vec3 WorldSpacePosition{0, 0, 0};
  bool WorldSpaceSize = false;
  float Scale = 1;
  glm::vec2 Size{1, 1};
  bool IsInitialised = false;
  engine::Ref<engine::SceneObject> Child;

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnFirstFrame() override;
  void OnFrameTick() override;
};

class CObjectButtonAttacher : public engine::Component {
  ENGINE_TYPE(CObjectButtonAttacher)
 public:
  engine::Ref<engine::RectTransform> ParentGUI;
  glm::vec3 Offset{0, 0, 0};
  float Scale = 1;
  bool WorldSpaceSize = false;
  engine::Ref<engine::SceneObject> ObjectButtonTemplate;
  std::vector<engine::UiBinding> CallMethods;

  void Describe(engine::Fields& f) override;
  void OnFirstFrame() override;
  engine::SceneObject* GetButtonObject() const { return Attached.Get(); }

 private:
  engine::Ref<engine::SceneObject> Attached;
};

class CHealthUI : public engine::Component {
  ENGINE_TYPE(CHealthUI)
 public:
  engine::Ref<engine::Text> HealthText;
  int Health = 0;
  engine::Ref<engine::ParticleEffect> HealthLostParticles;
  engine::Ref<engine::ParticleEffect> HealthGainParticles;
  engine::Ref<engine::ParticleEffect> Particles;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnFirstFrame() override;
  void SetHealth(int health);
  void HealthLost() { Change(-1, HealthLostParticles); }
  void HealthGain() { Change(+1, HealthGainParticles); }

 private:
  void Change(int by, const engine::Ref<engine::ParticleEffect>& effect);
  void Show();
  engine::Routine ShowLater();
};

class CHealthBarUI : public engine::Component {
  ENGINE_TYPE(CHealthBarUI)
 public:
  engine::Ref<engine::Image> mImage;
  engine::Ref<engine::Image> Flag;
  engine::Ref<engine::Text> Name;
  engine::Ref<engine::Text> HealthText;
  engine::Ref<engine::Text> TakenDamageText;
  float Health = 100;
  float TargetHealth = 100;
  float DeltaHealth = 0;
  float RefTime = 0;
  glm::vec3 TakenDamageTextInitialPos{0, 0, 0};
  float MaximumHealth = 100;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnFirstFrame() override;
  void OnFrameTick() override;
  void SetImage(const std::string& flag);
  void SetName(const std::string& name);
  void SetMaximumHealth(float max_health);
  void AddHealthPercent(float val);

 private:
  void ShowHealth();
  bool Ready = false;
};

class CHealthVersusPanelController : public engine::Component {
  ENGINE_TYPE(CHealthVersusPanelController)
 public:
  static engine::Ref<CHealthVersusPanelController> Instance;
  std::vector<engine::Ref<CHealthBarUI>> HealthBarUIList;
  engine::Ref<engine::Text> LevelText;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;
  void OnActivate() override;
  void OnDestroy() override;
  void Show();
  void Hide();
};

}  // namespace entourage
