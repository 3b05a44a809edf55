/*
 * Asks for a store rating until one request has been made, and remembers that in a stored flag
 * under AppRatedKey. AskForReview and AskForReviewNow take the same path: CanReview checks the
 * flag, the IAppReview component makes the request, and OnAppReviewed writes 1. A
 * ResetAllNonvolatileData notice on the observer bus writes 0 and so allows another request.
 */
#include "services/feedback/app_review.h"

#include <exception>
#include <string>

#include "app/pref_key_manager.h"
#include "foundation/c_game_subjects.h"
#include "foundation/c_soa.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"
#include "platform/sdk/store_rating.h"

namespace entourage {

void CAppReview::Describe(engine::Fields& f) { f("AppReviewComponent", AppReviewComponent); }

void CAppReview::Operations(engine::OpTable& ops) {
  ops("AskForReview", [](CAppReview& self) { self.AskForReview(); });
  ops("AskForReviewNow", [](CAppReview& self) { self.AskForReviewNow(); });
}

void CAppReview::OnCreate() {
  Instance = this;
  if (!AppReviewComponent) return;
  AppReview = dynamic_cast<IAppReview*>(AppReviewComponent.Get());
  if (!AppReview) {
    engine::Log::Error("CAppReview on \"" + GetSceneObject().GetPath() +
                       "\": AppReviewComponent is not an app review implementor");
    return;
  }
  // CanReview takes a missing key as a no, so a first run must store 0 here; a stored 1 is left
  // alone.
  int stored = 0;
  if (!CPrefKeyManager::GetKeyVal(AppRatedKey, stored)) CPrefKeyManager::SetKeyVal(AppRatedKey, 0);
}

void CAppReview::OnFirstFrame() {
  try {
    CSOA::Subscribe(CGameSubjects::ResetAllNonvolatileData, *this, true);
  } catch (const std::exception& e) {
    engine::Log::Error("CAppReview on \"" + GetSceneObject().GetPath() +
                       "\": cannot listen to the observer bus: " + e.what());
  }
}

void CAppReview::OnDestroy() {
  // A later component takes over Instance in OnCreate, so an older one must not clear it.
  if (Instance.Get() == this) Instance = nullptr;
}

void CAppReview::OnFrameTick() {
  const engine::Input& input = GetWorld().GetInput();
  // P has to go down while the other two are held, so keeping the keys held does not ask again on
  // each tick.
  if (input.IsHeld(engine::Key::LeftShift) && input.IsHeld(engine::Key::O) &&
      input.WasPressed(engine::Key::P))
    AskForReview();
}

bool CAppReview::CanReview() const {
  int stored = 0;
  return CPrefKeyManager::GetKeyVal(AppRatedKey, stored) && stored == 0;
}

void CAppReview::AskForReview() {
  if (!CanReview() || !AppReview) return;
  AppReview->AskForReview();
  OnAppReviewed();
}

void CAppReview::AskForReviewNow() {
  if (!CanReview() || !AppReview) return;
  AppReview->AskForReviewNow();
  OnAppReviewed();
}

// Records that a request was made, not that a rating was given.
void CAppReview::OnAppReviewed() { CPrefKeyManager::SetKeyVal(AppRatedKey, 1); }

void CAppReview::ResetNonvolatileData() { CPrefKeyManager::SetKeyVal(AppRatedKey, 0); }

void CAppReview::UpdateObserver(const std::shared_ptr<CObserverArgs>& args) {
  if (args && args->GetKey() == CGameSubjects::ResetAllNonvolatileData) ResetNonvolatileData();
}

void CNativeAppReviewImplementor::RequestStoreRating() {
  engine::StoreRating::Global().RequestReview();
}

}  // namespace entourage
