/*
 * Keeps an object's upgrade level in the preferences and sells the next level for coins. OnCreate
 * collects the listeners and the calculator, loads the level, and only then introduces the object
 * to its listeners, so they find a valid level. Upgrade prices the step from the current level,
 * takes the coins, raises the level and saves it, without calling a listener itself. The showcase
 * is one such listener: it pulls level, price and limit from the upgradable each time it
 * refreshes.
 */
#include "kit/upgradable_object.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "app/user_persistent_data.h"
#include "platform/engine/fields.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/storage/prefs.h"
#include "platform/ui/text.h"
#include "ui/lang_model.h"

namespace entourage {

void CUpgradeCostCalculatorBase::Describe(engine::Fields& f) { f("UpgradeCost", UpgradeCost); }

// The level is ignored, so each upgrade costs the same.
int CUpgradeCostCalculatorBase::GetCost(int) const { return UpgradeCost; }

void CGenericUpgradeCostCalculator::Describe(engine::Fields& f) {
  CUpgradeCostCalculatorBase::Describe(f);
  f("CostGrowth", CostGrowth);
  f("CostStep", CostStep);
}

// Price = UpgradeCost * growth^level + CostStep * level. With cost 100, growth 1.5 and step 10,
// level 0 costs 100 and level 2 costs 225 + 20 = 245.
int CGenericUpgradeCostCalculator::GetCost(int level) const {
  // A growth that is zero, negative or not finite is taken as 1, which leaves only the linear
  // part.
  const double growth = std::isfinite(CostGrowth) && CostGrowth > 0 ? CostGrowth : 1.0;
  const double cost = static_cast<double>(UpgradeCost) * std::pow(growth, level) +
                      static_cast<double>(CostStep) * level;
  constexpr double kMax = std::numeric_limits<int>::max();
  constexpr double kMin = std::numeric_limits<int>::min();
  // Limits the price before the cast, since converting an out-of-range double to int is undefined.
  // The negated comparison also sends NaN to the maximum.
  if (!(cost < kMax)) return std::numeric_limits<int>::max();
  if (!(cost > kMin)) return std::numeric_limits<int>::min();
  return static_cast<int>(std::lround(cost));
}

void CUpgradableObjectBase::Describe(engine::Fields& f) {
  f("UpgradeCostCalculator", UpgradeCostCalculator);
  f("PublicKey", PublicKey);
  f("PrivateKeyInd", PrivateKeyInd);
  f("MaxLevel", MaxLevel);
  f("UpgradeListners", UpgradeListners);
  f("UserData", UserData);
}

void CUpgradableObjectBase::Operations(engine::OpTable& ops) {
  ops("UpgradeTrigger", &CUpgradableObjectBase::UpgradeTrigger);
  ops("Save", [](CUpgradableObjectBase& self) { self.Save(); });
}

void CUpgradableObjectBase::ReportField(std::string_view field, std::string_view problem) const {
  engine::Log::Error("CUpgradableObjectBase on \"" + GetSceneObject().GetPath() + "\": field \"" +
                     std::string(field) + "\" " + std::string(problem));
}

// PublicKey "door" with index 2 gives "pub:door:priv2:currlevel". Objects with the same pair share
// one stored level, and a change of format would orphan the levels already saved.
std::string CUpgradableObjectBase::GetLevelKey() const {
  return "pub:" + PublicKey + ":priv" + std::to_string(PrivateKeyInd) + ":currlevel";
}

void CUpgradableObjectBase::OnCreate() {
  Listeners.clear();
  for (size_t i = 0; i < UpgradeListners.size(); ++i) {
    // An empty entry also casts to null, so it is reported and skipped like one of the wrong type.
    auto* listener = dynamic_cast<IUpgradeListener*>(UpgradeListners[i].Get());
    if (listener)
      Listeners.push_back(listener);
    else
      ReportField("UpgradeListners",
                  "entry " + std::to_string(i) + " is not an upgrade listener; it is skipped");
  }
  UpgradeCostCalculatorIF = UpgradeCostCalculator.Get();
  if (!UpgradeCostCalculatorIF)
    ReportField("UpgradeCostCalculator", "is not set; upgrades are free");
  // Must happen before the clamp below, which is undefined when its upper bound is under its lower
  // one.
  if (MaxLevel < 0) {
    ReportField("MaxLevel", "is negative; taken as 0");
    MaxLevel = 0;
  }
  engine::Prefs& prefs = engine::Prefs::Global();
  const std::string key = GetLevelKey();
  if (!prefs.HasKey(key)) {
    CurrentLevel = 0;
    Save();
  } else {
    const int stored = prefs.GetInt(key, 0);
    // A stored 7 with MaxLevel 5 becomes 5 and is written back, so raising MaxLevel later does not
    // bring the 7 back.
    CurrentLevel = std::clamp(stored, 0, MaxLevel);
    if (CurrentLevel != stored) {
      engine::Log::Error("CUpgradableObjectBase on \"" + GetSceneObject().GetPath() +
                         "\": stored level " + std::to_string(stored) + " under \"" + key +
                         "\" is outside 0.." + std::to_string(MaxLevel) + "; taken as " +
                         std::to_string(CurrentLevel));
      Save();
    }
  }
  for (IUpgradeListener* listener : Listeners) listener->SetUpgradable(this);
}

// Looks in the object's own UserData first, then the shared instance, and searches the world last.
// The result can still be null, and callers check for that.
CUserPersistentData* CUpgradableObjectBase::Account() const {
  if (CUserPersistentData* data = UserData.Get()) return data;
  if (CUserPersistentData* data = CUserPersistentData::Instance.Get()) return data;
  return GetWorld().FindObjectOfType<CUserPersistentData>();
}

int CUpgradableObjectBase::GetCost() const {
  return UpgradeCostCalculatorIF ? UpgradeCostCalculatorIF->GetCost(CurrentLevel) : 0;
}

bool CUpgradableObjectBase::HasEnoughMoney(int cost) const {
  const CUserPersistentData* account = Account();
  return account && account->GetTotalCoins() >= cost;
}

// Coins are taken before the level rises, so a refused payment leaves the level and the store
// untouched. A price of 0 skips the payment but still needs an account.
bool CUpgradableObjectBase::Upgrade() {
  if (IsFull()) return false;
  const int cost = GetCost();
  CUserPersistentData* account = Account();
  if (!account || account->GetTotalCoins() < cost) return false;
  if (cost > 0 && !account->SpendCoins(cost)) return false;
  CurrentLevel += 1;
  Save();
  return true;
}

void CUpgradableObjectBase::Save() { engine::Prefs::Global().SetInt(GetLevelKey(), CurrentLevel); }

float CUpgradableObjectBase::GetUpgradeIncrement() const {
  if (Listeners.empty()) {
    engine::Log::Error("CUpgradableObjectBase on \"" + GetSceneObject().GetPath() +
                       "\": no listener gives an upgrade increment");
    return 0;
  }
  // Only the first valid listener is asked, so the order of UpgradeListners matters.
  return Listeners.front()->GetUpgradeIncrement();
}

void CUpgradableObjectBase::SetUpgradeListner(std::function<void(int)> listner) {
  mUpgradeListner = std::move(listner);
  // The new callback gets the current level at once and need not wait for an upgrade; an empty
  // function just removes the old one.
  if (mUpgradeListner) mUpgradeListner(CurrentLevel);
}

// ---- the showcase listener --------------------------------------------------------------------

void CUpgradeShowcase::Describe(engine::Fields& f) {
  f("LevelText", LevelText);
  f("CostText", CostText);
  f("CoinsText", CoinsText);
  f("Grown", Grown);
  f("Increment", Increment);
}

void CUpgradeShowcase::Operations(engine::OpTable& ops) {
  ops("Refresh", &CUpgradeShowcase::Refresh);
}

int CUpgradeShowcase::Upgraded(int level, IUpgradable*) {
  Refresh();
  return level;
}

void CUpgradeShowcase::Refresh() {
  if (!Upgradable) return;
  const int level = Upgradable->GetLevel();
  if (engine::Text* t = LevelText.Get())
    t->SetText(std::string(CTextManager::GetText("LEVEL ")) + std::to_string(level) + " / " +
               std::to_string(Upgradable->GetMaxLevel()));
  if (engine::Text* t = CostText.Get())
    t->SetText(Upgradable->IsFull() ? std::string(CTextManager::GetText("MAX"))
                                    : std::to_string(Upgradable->GetCost()));
  if (engine::Text* t = CoinsText.Get())
    if (const CUserPersistentData* data = CUserPersistentData::Instance.Get())
      t->SetText(std::to_string(data->GetTotalCoins()));
  if (engine::SceneObject* grown = Grown.Get()) {
    // The scale is captured once, at the first refresh, and later sizes derive from it, so
    // repeated refreshes do not compound. Level 3 with Increment 0.1 gives 1.3 times the base.
    if (!HaveBase) {
      BaseScale = grown->GetLocalScale();
      HaveBase = true;
    }
    grown->SetLocalScale(BaseScale * (1 + static_cast<float>(level) * Increment));
  }
}

}  // namespace entourage
