/*
 * Sends HTTP requests through a shared module loaded at run time. The first call to Module looks
 * for the library in a short list of places, checks its version and keeps the outcome, good or
 * bad, for the rest of the run. Send passes the request to the module's C interface and gathers
 * the reply; without a module it returns status 0 and the reason. In the browser build Module has
 * nothing to load, so Send ends that way every time.
 */
#include "platform/sdk/http_client.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <vector>

#include "platform/sdk/http_module/http_module_api.h"

namespace engine::http {

#ifdef __EMSCRIPTEN__

const EntourageHttpApi* Module(std::string& error) {
  error = "the browser build has no HTTP module";
  return nullptr;
}

#else

namespace {

constexpr const char* kModuleFile = "libentourage_http.so";

// The program's own folder first (a shipped game keeps the module beside it), then the build
// tree's output folder the program was configured with (tests run from other folders).
std::vector<std::string> ModuleCandidates() {
  std::vector<std::string> out;
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) out.push_back((self.parent_path() / kModuleFile).string());
#ifdef ENTOURAGE_HTTP_MODULE_PATH
  if (out.empty() || out.front() != ENTOURAGE_HTTP_MODULE_PATH)
    out.push_back(ENTOURAGE_HTTP_MODULE_PATH);
#endif
  return out;
}

struct Loaded {
  const EntourageHttpApi* Api = nullptr;
  std::string Error;
};

Loaded Open() {
  Loaded out;
  std::string tried;
  for (const std::string& path : ModuleCandidates()) {
    // Only a file that is absent moves the search on; one that exists but cannot be opened or has
    // the wrong version ends it with its own error.
    if (!std::filesystem::exists(path)) {
      tried += (tried.empty() ? "" : ", ") + path;
      continue;
    }
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      out.Error = "the HTTP module " + path + " cannot be opened (" + (why ? why : "?") + ")";
      return out;
    }
    auto entry = reinterpret_cast<EntourageHttpApiFn>(dlsym(handle, ENTOURAGE_HTTP_API_SYMBOL));
    const EntourageHttpApi* api = entry ? entry() : nullptr;
    if (!api || api->Version != ENTOURAGE_HTTP_API_VERSION) {
      out.Error = "the HTTP module " + path + " does not match this build";
      dlclose(handle);
      return out;
    }
    out.Api = api;  // stays open for the rest of the run
    return out;
  }
  out.Error =
      "the HTTP module " + std::string(kModuleFile) + " is missing (looked for " + tried + ")";
  return out;
}

}  // namespace

const EntourageHttpApi* Module(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  // Concurrent first callers wait here until one of them has finished loading, and a failed load
  // is not tried again.
  std::call_once(once, [] {
    loaded = Open();
    // Requests run on worker threads, where the engine log must not be written: the one line
    // goes to stderr.
    if (!loaded.Api) std::fprintf(stderr, "error: http: %s; requests fail\n", loaded.Error.c_str());
  });
  if (!loaded.Api) error = loaded.Error;
  return loaded.Api;
}

#endif

Answer Send(const Request& request) {
  Answer answer;
  const EntourageHttpApi* api = Module(answer.Error);
  if (!api) return answer;
  // The module's callback is a plain function pointer that cannot capture, so both ends travel
  // through ReceiveUser.
  struct Sink {
    const Request* In;
    Answer* Out;
  } sink{&request, &answer};
  EntourageHttpRequest raw{};
  // These pointers borrow from `request`, which outlives the call because the module finishes the
  // exchange before returning.
  raw.Method = request.Method.c_str();
  raw.Host = request.Host.c_str();
  raw.Port = request.Port;
  raw.Path = request.Path.c_str();
  raw.Body = request.Body.data();
  raw.BodySize = request.Body.size();
  raw.ContentType = request.ContentType.c_str();
  raw.TimeoutSec = request.TimeoutSec;
  raw.Receive = [](void* user, const char* data, size_t size) -> int {
    auto* s = static_cast<Sink*>(user);
    if (s->In->Receive) return s->In->Receive(data, size) ? 1 : 0;
    s->Out->Body.append(data, size);
    return 1;
  };
  raw.ReceiveUser = &sink;
  char error[256] = {};
  answer.Status = api->Request(&raw, error, sizeof error);
  if (answer.Status == 0) answer.Error = error;
  return answer;
}

}  // namespace engine::http
