// Things the player upgrades with coins (a tool, a stat, a building). An upgradable object
// keeps its level in the preference store under "pub:<PublicKey>:priv<PrivateKeyInd>:currlevel",
// prices the next level through its cost calculator and spends the player's coins on an
// upgrade. Listener components turn the level into an effect: they are introduced to the
// object at its creation and read its level through it.
//
// A stored level below 0 or above MaxLevel (a hand-edited or stale store) is clamped, logged
// and stored back. Too few coins or a full object: Upgrade() spends nothing and says false.
#pragma once

#include <functional>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {
class Text;
}

namespace entourage {

class CUserPersistentData;

class IUpgradable {
 public:
  virtual ~IUpgradable() = default;
  virtual int GetCost() const = 0;
  virtual bool Upgrade() = 0;
  virtual int GetLevel() const = 0;
  virtual void SetUpgradeListner(std::function<void(int)> listner) = 0;
  virtual void Save() = 0;
  virtual int GetMaxLevel() const = 0;
  virtual bool IsFull() const = 0;
};

class IUpgradeListener {
 public:
  virtual ~IUpgradeListener() = default;
  virtual void SetUpgradable(IUpgradable* val) = 0;
  virtual int Upgraded(int level, IUpgradable* upgradable) = 0;
  virtual float GetUpgradeIncrement() const = 0;
};

class IUpgradeMethod {
 public:
  virtual ~IUpgradeMethod() = default;
  virtual int GetCost(int level) const = 0;
};

// The same price for every level.
class CUpgradeCostCalculatorBase : public engine::Component, public IUpgradeMethod {
  ENGINE_TYPE(CUpgradeCostCalculatorBase)
 public:
  int UpgradeCost = 250;
  void Describe(engine::Fields& f) override;
  int GetCost(int level) const override;
};

// A price that grows with the level: UpgradeCost x CostGrowth^level + CostStep x level,
// rounded, and held at the int range. The defaults (growth 1, step 0) keep it flat.
class CGenericUpgradeCostCalculator : public CUpgradeCostCalculatorBase {
  ENGINE_TYPE(CGenericUpgradeCostCalculator)
 public:
  float CostGrowth = 1;
  int CostStep = 0;
  void Describe(engine::Fields& f) override;
  int GetCost(int level) const override;
};

class CUpgradableObjectBase : public engine::Component, public IUpgradable {
  ENGINE_TYPE(CUpgradableObjectBase)
 public:
  engine::Ref<CUpgradeCostCalculatorBase> UpgradeCostCalculator;
  std::string PublicKey;
  int PrivateKeyInd = 0;
  int MaxLevel = 0;
  std::vector<engine::Ref<engine::Component>> UpgradeListners;  // each an IUpgradeListener
  // The coin balance spent; when unset, the live user data.
  engine::Ref<CUserPersistentData> UserData;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnCreate() override;

  std::string GetLevelKey() const;
  int GetCost() const override;
  bool Upgrade() override;
  void UpgradeTrigger() { Upgrade(); }
  int GetLevel() const override { return CurrentLevel; }
  int GetMaxLevel() const override { return MaxLevel; }
  bool IsFull() const override { return CurrentLevel >= MaxLevel; }
  bool HasEnoughMoney(int cost) const;
  void Save() override;
  // The first listener's increment; 0 (logged) without one.
  float GetUpgradeIncrement() const;
  void SetUpgradeListner(std::function<void(int)> listner) override;
  const std::vector<IUpgradeListener*>& GetListeners() const { return Listeners; }

 private:
  CUserPersistentData* Account() const;
  void ReportField(std::string_view field, std::string_view problem) const;

  std::vector<IUpgradeListener*> Listeners;
  const IUpgradeMethod* UpgradeCostCalculatorIF = nullptr;
  int CurrentLevel = 0;
  std::function<void(int)> mUpgradeListner;
};

// A listener that shows its object's level and next price on two texts and grows a scene
// object with the level (scale = base x (1 + level x Increment)); every upgrade, refusal or
// not, refreshes it through Refresh (a button's click list calls it after UpgradeTrigger).
class CUpgradeShowcase : public engine::Component, public IUpgradeListener {
  ENGINE_TYPE(CUpgradeShowcase)
 public:
  engine::Ref<engine::Text> LevelText;
  engine::Ref<engine::Text> CostText;
  engine::Ref<engine::Text> CoinsText;
  engine::Ref<engine::SceneObject> Grown;
  float Increment = 0.25f;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);
  void OnFirstFrame() override { Refresh(); }

  void SetUpgradable(IUpgradable* val) override { Upgradable = val; }
  int Upgraded(int level, IUpgradable* upgradable) override;
  float GetUpgradeIncrement() const override { return Increment; }
  void Refresh();

 private:
  IUpgradable* Upgradable = nullptr;
  glm::vec3 BaseScale{0, 0, 0};
  bool HaveBase = false;
};

}  // namespace entourage
