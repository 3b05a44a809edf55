// The motion library's component types (and the spline package they stand on), for scene
// files and prefabs.
#pragma once

namespace entourage {

// Registers splines and path following, movers and pulsers, projectile guidance, lines,
// screen effects and motion loops. Idempotent.
void RegisterMotionTypes();

}  // namespace entourage
