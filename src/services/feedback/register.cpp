/*
 * Makes the haptic, app review and audio component types known to the engine's global type
 * registry in one call; the clip list structs and the fade helper are not components and stay out.
 */
#include "services/feedback/register.h"

#include "platform/engine/content.h"
#include "services/feedback/app_review.h"
#include "services/feedback/sound.h"
#include "services/feedback/vibration_manager.h"

namespace entourage {

void RegisterFeedbackTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CVibrationManager>();
  registry.Register<CDeviceHapticImplementor>();
  registry.Register<CAppReview>();
  registry.Register<CNativeAppReviewImplementor>();
  registry.Register<CAudioPlayer>();
  registry.Register<CAudioSourceHolder>();
  registry.Register<CSoundManager>();
}

}  // namespace entourage
