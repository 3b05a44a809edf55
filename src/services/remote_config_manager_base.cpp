/*
 * Holds the remote-configuration parameters and announces them on the bus. At creation the manager
 * checks its provider and resets the parameters; on the first frame it starts the load, whose
 * callback leads to LoadRemoteData. Publishing is a separate step behind the
 * CanPublishRemoteConfigData gate: a refused attempt sets EnableLateRemoteDataPublish, and the
 * frame tick tries again until the gate opens. Simulated data takes the same path after being
 * copied over the current parameters.
 */
#include "services/remote_config_manager_base.h"

#include "foundation/c_game_subjects.h"
#include "foundation/c_soa.h"
#include "foundation/c_subject_container.h"
#include "platform/engine/log.h"
#include "platform/engine/operations.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/world.h"

namespace entourage {

void CRemoteConfigParamBase::Describe(engine::Fields& f) {
  f("CustomDimension1", CustomDimension1);
  f("CustomDimension2", CustomDimension2);
  f("CustomDimension3", CustomDimension3);
}

void CRemoteConfigManagerBase::Describe(engine::Fields& f) {
  f("RemoteConfingEnabled", RemoteConfingEnabled);
  f("RemoteConfigProvider", RemoteConfigProvider);
  f("SimulateConfigDataUpdate", SimulateConfigDataUpdate);
  f("CanPublishRemoteConfigData", CanPublishRemoteConfigData);
  f("InitialRemoteConfigParam", InitialRemoteConfigParam);
  f("SimulatedRemoteConfigParam", SimulatedRemoteConfigParam);
  f("EnableLateRemoteDataPublish", EnableLateRemoteDataPublish);
}

void CRemoteConfigManagerBase::Operations(engine::OpTable& ops) {
  ops("PublishSimulatedData", &CRemoteConfigManagerBase::PublishSimulatedData);
  ops("SetCanPublishRemoteConfigData", &CRemoteConfigManagerBase::SetCanPublishRemoteConfigData,
      {"val"});
}

void CRemoteConfigManagerBase::OnCreate() {
  // A manager that survives scene loads stays the one registered: a later scene's manager
  // would be torn down with its scene while the scene manager still writes its gate.
  CRemoteConfigManagerBase* current = Instance.Get();
  if (!current || !current->Survives) Instance = this;
  if (!RemoteConfigProvider) return;
  // The provider is stored as a general reference, so this cast finds out whether it offers the
  // needed interface; null means the wrong type was assigned.
  RemoteConfigImplementorIF = dynamic_cast<IRemoteConfigImplementor*>(RemoteConfigProvider.Get());
  if (!RemoteConfigImplementorIF) {
    engine::Log::Error("CRemoteConfigManagerBase on \"" + GetSceneObject().GetPath() +
                       "\": RemoteConfigProvider is not a remote-configuration provider");
    return;
  }
  ResetConfigParamsToDefaults();
  // Set only once the provider has passed the check. A manager without a usable one stays tied to
  // its scene and gives up Instance to the next manager created.
  Survives = true;
  GetWorld().DontDestroyOnLoad(&GetSceneObject());
}

void CRemoteConfigManagerBase::OnFirstFrame() {
  if (!RemoteConfingEnabled) return;
  if (!RemoteConfigImplementorIF || !RemoteConfigProvider) {
    engine::Log::Error("CRemoteConfigManagerBase on \"" + GetSceneObject().GetPath() +
                       "\": RemoteConfingEnabled without a provider; nothing is loaded");
    return;
  }
  // The callback holds a Ref and asks it again when it runs, so a load that ends after the manager
  // is gone does nothing.
  engine::Ref<CRemoteConfigManagerBase> self(this);
  RemoteConfigImplementorIF->StartLoad([self] {
    if (CRemoteConfigManagerBase* manager = self.Get()) manager->StartLoadRemoteData();
  });
}

// When this empty body runs, resetting and simulating leave the parameters unchanged.
void CRemoteConfigManagerBase::CopyFromTo(const CRemoteConfigParamBase&, CRemoteConfigParamBase&) {}

void CRemoteConfigManagerBase::ResetConfigParamsToDefaults() {
  // Order matters: the current set receives the initial values first and then passes them on, so
  // the simulated set starts from the same defaults.
  CopyFromTo(InitialRemoteConfigParam, *CurrentRemoteConfigParam);
  CopyFromTo(*CurrentRemoteConfigParam, SimulatedRemoteConfigParam);
}

void CRemoteConfigManagerBase::LoadRemoteData() { ResetConfigParamsToDefaults(); }

CRemoteConfigParamBase& CRemoteConfigManagerBase::GetRemoteConfigParam() {
  return *CurrentRemoteConfigParam;
}

void CRemoteConfigManagerBase::CopySimulatedConfigParamsToRemoteConfigParam() {
  CopyFromTo(SimulatedRemoteConfigParam, *CurrentRemoteConfigParam);
}

CRemoteConfigParamBase& CRemoteConfigManagerBase::GetSimulatedRemoteConfigParam() {
  return SimulatedRemoteConfigParam;
}

std::string CRemoteConfigManagerBase::GenerateExperimentName(const CRemoteConfigParamBase&) {
  return {};
}

void CRemoteConfigManagerBase::StartLoadRemoteData() { LoadRemoteData(); }

bool CRemoteConfigManagerBase::PublishRemoteData() {
  bool published = false;
  if (CanPublishRemoteConfigData) {
    auto args = std::make_shared<CRemoteConfigObserverArgs>();
    args->RemoteConfigParamBase = CurrentRemoteConfigParam;
    args->ExperimentName = GenerateExperimentName(GetRemoteConfigParam());
    // Asked at every publication; the base manager has no use for the answer.
    if (RemoteConfigImplementorIF && RemoteConfigProvider)
      (void)RemoteConfigImplementorIF->GetImplementorSpecificExperimentName();
    try {
      CSOA::Publish(CGameSubjects::RemoteConfigDataLoaded, args);
    } catch (const CSubjectNotFound&) {
      // A missing subject is logged but still counts as published, so the tick does not repeat the
      // attempt and the message every frame.
      engine::Log::Error("CRemoteConfigManagerBase: the bus has no RemoteConfigDataLoaded subject");
    }
    published = true;
  }
  // Updated on both outcomes: a closed gate asks for a retry, and a publication cancels one still
  // pending.
  EnableLateRemoteDataPublish = !published;
  return published;
}

void CRemoteConfigManagerBase::PublishSimulatedData() {
  CopySimulatedConfigParamsToRemoteConfigParam();
  PublishRemoteData();
}

void CRemoteConfigManagerBase::OnFrameTick() {
  // Works as a one-shot switch, cleared after use. If the gate is closed, the simulated values are
  // already in the current parameters, and the late publication below sends them once it opens.
  if (SimulateConfigDataUpdate) {
    PublishSimulatedData();
    SimulateConfigDataUpdate = false;
  }
  if (EnableLateRemoteDataPublish) PublishRemoteData();
}

void CRemoteConfigManagerBase::OnDestroy() {
  // Clears the slot only for its owner, so a manager that was never registered cannot remove the
  // surviving one.
  if (Instance.Get() == this) Instance = nullptr;
}

}  // namespace entourage
