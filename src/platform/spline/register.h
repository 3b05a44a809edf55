// The spline package's component types, for scene files.
#pragma once

namespace engine {

// Registers the closed spline. Idempotent.
void RegisterSplineTypes();

}  // namespace engine
