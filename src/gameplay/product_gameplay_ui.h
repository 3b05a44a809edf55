// The product's HUD: the framework HUD plus the floating joystick the player steers with,
// the two tutorial hints of the first levels (creation area and play area), a race-position
// readout and the product's wording of hit and strike praise.
//
// The singleton names the HUD of the live scene only: it is cleared when that HUD is
// destroyed, so a reader after a scene change finds null, never a dead HUD.
#pragma once

#include <cstdint>
#include <string>

#include "gameplay/attraction_partners.h"
#include "gameplay/player_partners.h"
#include "platform/engine/fields.h"
#include "platform/engine/object.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/virtual_joystick.h"
#include "ui/gameplay_ui_base.h"

namespace engine {
class Animator;
class Text;
}  // namespace engine

namespace entourage {

class CProductSpecificGamePlayUI : public CGameplayUIBase,
                                   public IPlayerHud,
                                   public IAttractionHud {
  ENGINE_TYPE(CProductSpecificGamePlayUI)
 public:
  static inline engine::Ref<CProductSpecificGamePlayUI> ProductSpecificGamePlayUIInstance;

  engine::Ref<engine::Text> TextRacePositionNumberField;
  engine::Ref<engine::Text> TextRacePositionNumberSuffixField;
  // The clip on the parent of the number text, found at creation: restarted on every change.
  engine::Ref<engine::Animator> RacePositionAnim;
  engine::Ref<engine::VirtualJoystick> Joystick;  // the floating one, the game manager's too
  engine::Ref<engine::SceneObject> Tutorial;      // creation-area hint, authored inactive
  engine::Ref<engine::SceneObject> TutorialPlay;  // play-area hint, authored inactive

  void Describe(engine::Fields& f) override;
  void OnCreate() override;
  void OnDestroy() override;
  // The result screens take the tutorial hints away: a hand or a caption left over from the
  // level never shows behind a result card.
  void ShowFailUIs() override;
  void ShowWinUIs() override;

  // "2" and "ND PLACE"; the suffix goes by the exact number, so 11 and 22 read TH.
  void SetRacePosition(int pos);
  void ShowHitAchivement(int successive_hit_count);
  void ShowWeaponHitAchivement(int successive_hit_count);
  void PlayWeaponHitAnim(std::string_view text) { PlayAchivementAnim(text); }

  // The texts the three operations above show.
  static std::string RacePositionSuffixText(int pos);
  static std::string HitAchivementText(int successive_hit_count);
  static std::string WeaponHitAchivementText(int successive_hit_count);

  // What the race-position readout shows.
  const std::string& GetRacePositionNumberText() const { return RacePositionNumberValue; }
  const std::string& GetRacePositionSuffixText() const { return RacePositionSuffixValue; }
  int GetRacePositionAnimPlayCount() const { return RacePositionAnimPlayCount; }

  // What the player and the level build read.
  engine::VirtualJoystick* GetPlayerJoystick() const override { return Joystick.Get(); }
  engine::SceneObject* GetTutorial() const override { return Tutorial.Get(); }
  engine::SceneObject* GetTutorialPlay() const override { return TutorialPlay.Get(); }

 private:
  void ReplayRacePositionAnim();
  void HideTutorials();

  std::string RacePositionNumberValue;
  std::string RacePositionSuffixValue;
  int RacePositionAnimPlayCount = 0;
};

}  // namespace entourage
