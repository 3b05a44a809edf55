#include "app/product_specific_app.h"

namespace entourage {

void CProductSpecificApp::OnCreate() {
  CAppBase::OnCreate();
  // Also set here, not only at the first frame: components created with the scene may look
  // for it in their own first frame, which can come before this one.
  CProductSpecificAppInstance = this;
}

void CProductSpecificApp::OnFirstFrame() {
  CAppBase::OnFirstFrame();
  CProductSpecificAppInstance = this;
}

void CProductSpecificApp::OnDestroy() {
  if (CProductSpecificAppInstance == this) CProductSpecificAppInstance = nullptr;
  CAppBase::OnDestroy();
}

void CProductSpecificApp::StartLevel() {
  CAppBase::StartLevel();
  OnGameStarted.Raise();
}

void CProductSpecificApp::EndLevel() {
  CAppBase::EndLevel();
  OnGameFinished.Raise();
}

}  // namespace entourage
