/*
 * Fetches the parameter document in the background and hands its values out on request. StartLoad
 * fills the source's options and starts it; OnFrameTick polls until it is done, writes its log
 * lines and fires the stored callback. After that the two getters read the document the source
 * holds, and until then they change and return nothing. Source stays set for the provider's
 * lifetime.
 */
#include "services/remote_config_provider.h"

#include <filesystem>

#include "platform/engine/json_fields.h"
#include "platform/engine/log.h"
#include "platform/storage/folders.h"

namespace entourage {
namespace {

// The record's own Describe drives the read, so the reader looks for exactly the fields the record
// declares. An empty result means that all of them fitted; the collected references are dropped.
std::vector<engine::LoadError> ReadInto(CRemoteConfigParamBase& record,
                                        const nlohmann::json& document) {
  std::vector<engine::LoadError> errors;
  std::vector<engine::PendingReference> references;
  engine::JsonFieldReader reader(document, "remote config", "/", errors, references);
  record.Describe(reader);
  return errors;
}

}  // namespace

void CRemoteConfigProvider::Describe(engine::Fields& f) {
  f("Url", Url);
  f("File", File);
  f("TimeoutSec", TimeoutSec);
  f("MaxDocumentBytes", MaxDocumentBytes);
}

// Static and working on a local record, so it needs no provider instance when the source calls it
// as its Check.
std::string CRemoteConfigProvider::CheckDocument(const nlohmann::json& document) {
  CRemoteConfigParamBase scratch;
  std::vector<engine::LoadError> errors = ReadInto(scratch, document);
  return errors.empty() ? std::string() : errors.front().Format();
}

void CRemoteConfigProvider::StartLoad(RemoteConfigInitCallback callback) {
  if (Source) return;  // one load per provider
  Callback = std::move(callback);
  engine::RemoteConfigSource::Options options;
  options.Url = Url;
  if (!File.empty()) {
    std::filesystem::path path(File);
    options.File = path.is_absolute() ? File
                                      : engine::Folders::PathJoin(
                                            engine::Folders::Global().GetPackageFolder(), File);
  }
  options.DataFolder = engine::Folders::Global().GetDataFolder();
  options.TimeoutSec = TimeoutSec > 0 ? TimeoutSec : 5;
  // A limit of zero or below falls back to 1 << 20 = 1048576 bytes.
  options.MaxBytes = MaxDocumentBytes > 0 ? static_cast<size_t>(MaxDocumentBytes) : 1 << 20;
  options.Check = &CheckDocument;
  Source = std::make_unique<engine::RemoteConfigSource>();
  Source->Start(std::move(options));
}

void CRemoteConfigProvider::OnFrameTick() {
  if (!Callback || !Source || !Source->IsDone()) return;
  for (const std::string& line : Source->TakeLogLines()) engine::Log::Warning(line);
  // Emptied before the call, so IsLoadPending is already false inside the callback and the next
  // tick returns early. A moved-from std::function has an unspecified state, hence the explicit
  // null.
  RemoteConfigInitCallback callback = std::move(Callback);
  Callback = nullptr;
  callback();
}

void CRemoteConfigProvider::LoadRemoteConfigData(CRemoteConfigParamBase& existing) {
  if (!Source || !Source->IsDone() || !Source->GetDocument()) return;
  CRemoteConfigParamBase& target = existing;
  // The document passed the check when it arrived; read it again only into a scratch copy
  // first, so a record of another shape is never half-written.
  CRemoteConfigParamBase scratch = target;
  if (!ReadInto(scratch, *Source->GetDocument()).empty()) return;
  ReadInto(target, *Source->GetDocument());
}

std::string CRemoteConfigProvider::GetImplementorSpecificExperimentName() {
  if (!Source || !Source->IsDone() || !Source->GetDocument()) return {};
  const nlohmann::json& doc = *Source->GetDocument();
  auto it = doc.find("ExperimentName");
  return it != doc.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace entourage
