#pragma once

namespace entourage {

// Registers the telemetry components: the analytics hub and its back-ends, the app-events,
// attribution and engine analytics managers, remote configuration, the error manager, the
// performance analyzer and the frame-rate counter.
void RegisterServicesTypes();

}  // namespace entourage
