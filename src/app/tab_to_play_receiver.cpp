/*
 * Passes pointer events on to the current app, if one exists; the first touch is used up even
 * without one.
 */
#include "app/tab_to_play_receiver.h"

#include "app/app_base.h"

namespace entourage {

void CTabToPlayReceiver::OnScreenTab() {
  if (CAppBase* app = CAppBase::Instance.Get()) app->OnScreenTab();
}

void CTabToPlayReceiver::OnScreenTouch() {
  if (TouchOnlyOnce) return;
  TouchOnlyOnce = true;
  if (CAppBase* app = CAppBase::Instance.Get()) app->OnScreenTouch();
}

}  // namespace entourage
