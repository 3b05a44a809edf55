// HTTP requests through the HTTP module (libentourage_http.so), opened on the first request
// from the program's own folder, else from the build tree it was built in. A missing module is
// one log line (on stderr, once) and every request fails as a network error would.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct EntourageHttpApi;

namespace engine::http {

struct Answer {
  int Status = 0;    // 0: no answer came (Error says why)
  std::string Body;  // when no receiver was given
  std::string Error;
};

struct Request {
  std::string Method = "GET";
  std::string Host;
  int Port = 80;
  std::string Path = "/";
  std::string Body;
  std::string ContentType;
  double TimeoutSec = 5;
  // Takes the body piece by piece in place of Answer::Body; returns false to stop.
  std::function<bool(const char* data, size_t size)> Receive;
};

Answer Send(const Request& request);

// The module's interface, opened on the first call; null (and `error` set) when the module is
// missing or does not match this build.
const EntourageHttpApi* Module(std::string& error);

}  // namespace engine::http
