/*
 * Enters the motion library's component types in the global type registry with a single call. A
 * type listed here needs its header included above. CProjectileMotion and CProjectileHelper do not
 * appear because they hold only static functions and are not components.
 */
#include "motion/register.h"

#include "motion/arc_launcher.h"
#include "motion/effect_runner.h"
#include "motion/homming_guidance.h"
#include "motion/laser_emitter.h"
#include "motion/line_renderer.h"
#include "motion/line_texture.h"
#include "motion/motion_loop.h"
#include "motion/object_mover.h"
#include "motion/scale_transform.h"
#include "motion/screen_effects.h"
#include "motion/sinus_path_controller.h"
#include "motion/spline_follower.h"
#include "motion/spline_object_map.h"
#include "motion/spline_trace.h"
#include "motion/track_scout.h"
#include "motion/velocity_controller.h"
#include "platform/engine/content.h"
#include "platform/spline/register.h"

namespace entourage {

void RegisterMotionTypes() {
  // Covers the spline package as well, so callers need not register it separately.
  engine::RegisterSplineTypes();
  engine::TypeRegistry& registry = engine::TypeRegistry::Global();
  registry.Register<CSplineFollower>();
  registry.Register<CSplineObject>();
  registry.Register<CSplineObjectMap>();
  registry.Register<CTrackScout>();
  registry.Register<CSplineTrace>();
  registry.Register<CObjectMover>();
  registry.Register<CObjectRotater>();
  registry.Register<CVelocityController>();
  registry.Register<CConstantVelocityController>();
  registry.Register<CSinusPathController>();
  registry.Register<CScaleTransform>();
  registry.Register<CBlinker>();
  registry.Register<CHommingGuidance>();
  registry.Register<CArcLauncher>();
  registry.Register<CLineRenderer>();
  registry.Register<CLaserEmitter>();
  registry.Register<CVisualizeWithLineRenderer>();
  registry.Register<CParticleBasedLine>();
  registry.Register<CLineRendererTileTexture>();
  registry.Register<CTextureOffsetAnimation>();
  // A loop adds a controller to its target when it finds none; one that is already there is used
  // as it is, unless the loop has ResetController set.
  registry.Register<CMotionController>();
  registry.Register<CMotionLoop>();
  registry.Register<CEffectBase>();
  registry.Register<CEffectRunner>();
  registry.Register<CMotionBlurEffect>();
  registry.Register<CLensDistortionEffect>();
}

}  // namespace entourage
