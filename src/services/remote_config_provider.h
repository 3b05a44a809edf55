// The remote-configuration provider: loads a JSON document from an http:// address or a file
// (relative paths are in the package folder) on a worker thread, with a timeout, and keeps
// the last good document in the data folder for the next start. A document that does not
// parse, or has a field of the wrong type for the parameter record, is reported in the log
// and changes no value. The completion callback comes on the main thread, once.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/fields.h"
#include "platform/sdk/remote_config_source.h"
#include "services/remote_config_manager_base.h"

namespace entourage {

class CRemoteConfigProvider : public engine::Component, public IRemoteConfigImplementor {
  ENGINE_TYPE(CRemoteConfigProvider)
 public:
  std::string Url;
  std::string File;
  float TimeoutSec = 5;
  int MaxDocumentBytes = 1 << 20;

  void Describe(engine::Fields& f) override;
  void OnFrameTick() override;

  void StartLoad(RemoteConfigInitCallback callback) override;
  void LoadRemoteConfigData(CRemoteConfigParamBase& existing) override;
  std::string GetImplementorSpecificExperimentName() override;

  bool IsLoadPending() const { return static_cast<bool>(Callback); }
  // Empty when `document` fits the parameter record, else the first field that does not.
  static std::string CheckDocument(const nlohmann::json& document);

 private:
  std::unique_ptr<engine::RemoteConfigSource> Source;
  RemoteConfigInitCallback Callback;
};

}  // namespace entourage
