// Remote configuration: the built-in defaults, the values in force and a simulated set, a
// provider that loads from the remote service, and the publication of the values in force
// (with an experiment name) on the bus under RemoteConfigDataLoaded.
//
// Publication is gated: the scene manager closes the gate before every scene move, the
// application opens it when its level scene initialises. A publication that finds the gate
// closed is retried on every frame tick until the gate opens, then happens exactly once.
// The base copy, load and naming hooks copy nothing, load nothing and name nothing.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/scene_flow_partners.h"
#include "foundation/c_observer_args.h"
#include "platform/engine/component.h"
#include "platform/engine/fields.h"

namespace entourage {

class CRemoteConfigParamBase {
 public:
  static constexpr std::string_view kTypeName = "CRemoteConfigParamBase";
  virtual ~CRemoteConfigParamBase() = default;
  int CustomDimension1 = -1;
  int CustomDimension2 = -1;
  int CustomDimension3 = -1;
  virtual void Describe(engine::Fields& f);
};

class CRemoteConfigObserverArgs : public CObserverArgs {
 public:
  std::string ExperimentName;
  // The record in force at publication, shared (a later load or simulation may change it).
  std::shared_ptr<CRemoteConfigParamBase> RemoteConfigParamBase;
};

using RemoteConfigInitCallback = std::function<void()>;

class IRemoteConfigImplementor {
 public:
  virtual ~IRemoteConfigImplementor() = default;
  // Returns at once; calls `callback` later, once, on the main thread, when data is ready.
  virtual void StartLoad(RemoteConfigInitCallback callback) = 0;
  // Fills `existing` from the loaded data; a field the data lacks or has wrong keeps its value.
  virtual void LoadRemoteConfigData(CRemoteConfigParamBase& existing) = 0;
  virtual std::string GetImplementorSpecificExperimentName() = 0;
};

class CRemoteConfigManagerBase : public engine::Component, public IRemoteConfigPublishing {
  ENGINE_TYPE(CRemoteConfigManagerBase)
 public:
  static inline engine::Ref<CRemoteConfigManagerBase> Instance;
  bool RemoteConfingEnabled = false;
  engine::Ref<engine::Component> RemoteConfigProvider;
  bool SimulateConfigDataUpdate = false;
  bool CanPublishRemoteConfigData = false;
  IRemoteConfigImplementor* RemoteConfigImplementorIF = nullptr;
  CRemoteConfigParamBase InitialRemoteConfigParam;
  std::shared_ptr<CRemoteConfigParamBase> CurrentRemoteConfigParam =
      std::make_shared<CRemoteConfigParamBase>();
  CRemoteConfigParamBase SimulatedRemoteConfigParam;
  bool EnableLateRemoteDataPublish = false;

  void Describe(engine::Fields& f) override;
  static void Operations(engine::OpTable& ops);

  // Overridable operations, in slot order.
  void OnCreate() override;
  void OnFirstFrame() override;
  virtual void CopyFromTo(const CRemoteConfigParamBase& from, CRemoteConfigParamBase& to);
  virtual void ResetConfigParamsToDefaults();
  virtual void LoadRemoteData();
  virtual CRemoteConfigParamBase& GetRemoteConfigParam();
  virtual void CopySimulatedConfigParamsToRemoteConfigParam();
  virtual CRemoteConfigParamBase& GetSimulatedRemoteConfigParam();
  virtual std::string GenerateExperimentName(const CRemoteConfigParamBase& param);

  void StartLoadRemoteData();
  bool PublishRemoteData();
  bool HandleLateRemoteDataPublish() { return PublishRemoteData(); }
  void PublishSimulatedData();
  void SetCanPublishRemoteConfigData(bool val) override { CanPublishRemoteConfigData = val; }

  void OnFrameTick() override;
  void OnDestroy() override;

 private:
  bool Survives = false;
};

}  // namespace entourage
