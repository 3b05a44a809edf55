// What the scene manager asks of services that live elsewhere in the framework (the
// analytics hub, the remote-config manager, the performance analyzer, the level manager).
// Each is optional: a component implementing the interface is looked up in the live world
// when needed, so a partner that does not exist, or went away with its scene, is skipped.
#pragma once

#include <string_view>

namespace entourage {

// The analytics hub's launch and special-level reports.
class ISceneAnalytics {
 public:
  virtual ~ISceneAnalytics() = default;
  virtual void LogAppLaunched() = 0;
  virtual void LogSpecialLevelStart(std::string_view scene_name) = 0;
};

// The remote-config manager's permission to publish, withdrawn before every scene move.
class IRemoteConfigPublishing {
 public:
  virtual ~IRemoteConfigPublishing() = default;
  virtual void SetCanPublishRemoteConfigData(bool can_publish) = 0;
};

// The performance analyzer's measuring flag, cleared when the sequence moves on.
class IPerformanceMeasuring {
 public:
  virtual ~IPerformanceMeasuring() = default;
  virtual void SetStartPerformanceMeasure(bool start) = 0;
};

// The level manager's position inside the scene being played (0 for its first level).
class ILevelInSceneProvider {
 public:
  virtual ~ILevelInSceneProvider() = default;
  virtual int GetLevelInScene() const = 0;
};

}  // namespace entourage
