/*
 * Keeps a list of racer icons in step with a list of progress values. SetRacerPositions compares
 * the two lengths, has InitializeProgressBar rebuild the icons on a mismatch, and then passes each
 * value to its icon's SetPosition. The index is the only link between a value and an icon, so the
 * caller must keep the player at 0 and the others in a stable order.
 */
#include "gameplay/progress_bar.h"

#include <string>

#include "gameplay/progress_bar_racer.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace entourage {

void CProgressBar::Describe(engine::Fields& f) {
  f("PlayerIcon", PlayerIcon);
  f("EnemyIcon", EnemyIcon);
  f("RacerIcons", RacerIcons);
}

void CProgressBar::Report(std::string_view field, std::string_view problem) const {
  engine::Log::Error("CProgressBar on \"" + GetSceneObject().GetPath() + "\": field \"" +
                     std::string(field) + "\": " + std::string(problem));
}

void CProgressBar::SetRacerPositions(std::span<const float> normalized_positions) {
  // A rebuild adds one entry per racer, null where no icon could be made, so the sizes agree
  // afterwards and a missing template does not cause a rebuild and a log line on every call.
  if (RacerIcons.size() != normalized_positions.size())
    InitializeProgressBar(static_cast<int>(normalized_positions.size()));
  for (size_t i = 0; i < RacerIcons.size() && i < normalized_positions.size(); ++i)
    if (CProgressbarRacer* icon = RacerIcons[i].Get()) icon->SetPosition(normalized_positions[i]);
}

void CProgressBar::InitializeProgressBar(int racer_count) {
  if (racer_count < 0) {
    Report("RacerIcons", "a negative racer count; the bar is left empty");
    racer_count = 0;
  }
  for (const auto& icon : RacerIcons)
    if (CProgressbarRacer* racer = icon.Get()) GetWorld().Destroy(&racer->GetSceneObject());
  RacerIcons.clear();
  RacerIcons.reserve(static_cast<size_t>(racer_count));
  bool reported_player = false;
  bool reported_enemy = false;
  for (int i = 0; i < racer_count; ++i) {
    const bool player = i == 0;
    engine::SceneObject* source = player ? PlayerIcon.Get() : EnemyIcon.Get();
    if (!source) {
      // One flag per template: with four racers and no EnemyIcon, racer 1 logs and racers 2 and 3
      // stay silent.
      bool& reported = player ? reported_player : reported_enemy;
      if (!reported) Report(player ? "PlayerIcon" : "EnemyIcon", "no icon template; no icon");
      reported = true;
      RacerIcons.emplace_back(nullptr);
      continue;
    }
    engine::SceneObject* copy = GetWorld().Clone(*source, &GetSceneObject());
    if (!copy) {
      RacerIcons.emplace_back(nullptr);
      continue;
    }
    copy->SetActive(true);
    // Any rect will do as an icon: a template without the racer component gets one.
    CProgressbarRacer* racer = copy->GetComponent<CProgressbarRacer>();
    if (!racer) racer = copy->AddComponent<CProgressbarRacer>();
    RacerIcons.emplace_back(racer);
  }
}

}  // namespace entourage
