/*
 * Adds ClosedSpline to the one process-wide type registry; nothing else happens here.
 */
#include "platform/spline/register.h"

#include "platform/engine/content.h"
#include "platform/spline/closed_spline.h"

namespace engine {

void RegisterSplineTypes() { TypeRegistry::Global().Register<ClosedSpline>(); }

}  // namespace engine
