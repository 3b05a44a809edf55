// The kit's component types, for data files to name.
#pragma once

namespace entourage {

void RegisterKitTypes();

}  // namespace entourage
