/*
 * Turns a configured address or file into one JSON document without blocking the caller. Start()
 * hands the options to Run(), which calls Fetch() for the raw text, parses and checks it, then
 * either saves it or falls back to ReadLastGood(). The worker writes Document without a lock and
 * sets Done last, so Document must not be read until IsDone() is true or Wait() has returned. Log
 * lines cross threads under the mutex.
 */
#include "platform/sdk/remote_config_source.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sdk/http_client.h"
#include "platform/storage/folders.h"

namespace engine {
namespace {

struct ParsedUrl {
  std::string Host;
  int Port = 80;
  std::string Path = "/";
};

std::optional<ParsedUrl> ParseHttpUrl(const std::string& url) {
  const std::string scheme = "http://";
  if (url.rfind(scheme, 0) != 0) return std::nullopt;
  std::string rest = url.substr(scheme.size());
  ParsedUrl out;
  const size_t slash = rest.find('/');
  // The path comes off first, so that a colon inside it is not taken for the port separator.
  if (slash != std::string::npos) {
    out.Path = rest.substr(slash);
    rest = rest.substr(0, slash);
  }
  const size_t colon = rest.rfind(':');
  if (colon != std::string::npos) {
    // std::stoi throws when no number follows the colon or it does not fit an int; both reject the
    // address.
    try {
      out.Port = std::stoi(rest.substr(colon + 1));
    } catch (...) {
      return std::nullopt;
    }
    rest = rest.substr(0, colon);
  }
  if (rest.empty() || out.Port <= 0 || out.Port > 65535) return std::nullopt;
  out.Host = rest;
  return out;
}

}  // namespace

// The worker uses this object's members, and destroying a joinable std::thread ends the program,
// so destruction blocks until the fetch is over.
RemoteConfigSource::~RemoteConfigSource() { Wait(); }

void RemoteConfigSource::Wait() {
  if (Worker.joinable()) Worker.join();
}

void RemoteConfigSource::Start(Options options) {
  // A finished worker stays joinable until it is joined, so Wait() has to come between two
  // fetches.
  if (Worker.joinable()) return;
  Done = false;
#ifdef __EMSCRIPTEN__
  // The browser build has no worker threads: the fetch (a file, or the last good copy) runs
  // here, at once.
  Run(std::move(options));
#else
  Worker = std::thread([this, options = std::move(options)]() mutable { Run(std::move(options)); });
#endif
}

std::vector<std::string> RemoteConfigSource::TakeLogLines() {
  std::lock_guard<std::mutex> lock(Mutex);
  std::vector<std::string> out;
  // The swap empties the shared list under the lock, so each line is handed out once.
  out.swap(Lines);
  return out;
}

std::optional<std::string> RemoteConfigSource::Fetch(const Options& options, std::string& error) {
  if (!options.Url.empty()) {
    std::optional<ParsedUrl> url = ParseHttpUrl(options.Url);
    if (!url) {
      error = "the address " + options.Url + " is not an http:// address";
      return std::nullopt;
    }
#ifdef __EMSCRIPTEN__
    // No sockets in the browser build: the last good copy is what the game gets.
    error = options.Url + " is not fetched in the browser build";
    return std::nullopt;
#else
    http::Request request;
    request.Host = url->Host;
    request.Port = url->Port;
    request.Path = url->Path;
    request.TimeoutSec = options.TimeoutSec;
    std::string body;
    bool too_large = false;
    // The size is tested after each piece is appended: exactly MaxBytes passes, one byte more
    // stops the transfer.
    request.Receive = [&](const char* data, size_t length) {
      body.append(data, length);
      too_large = body.size() > options.MaxBytes;
      return !too_large;
    };
    const http::Answer result = http::Send(request);
    // Tested before the status, so a transfer stopped by the callback is reported by its size,
    // whatever status comes back.
    if (too_large) {
      error = options.Url + " sent more than " + std::to_string(options.MaxBytes) + " bytes";
      return std::nullopt;
    }
    if (result.Status == 0) {
      error = options.Url + " could not be read (" + result.Error + ")";
      return std::nullopt;
    }
    if (result.Status != 200) {
      error = options.Url + " answered " + std::to_string(result.Status);
      return std::nullopt;
    }
    return body;
#endif
  }
  if (!options.File.empty()) {
    std::error_code ec;
    // The error_code overload reports a missing file through ec instead of throwing, and the size
    // is known before anything is read.
    const auto size = std::filesystem::file_size(options.File, ec);
    if (ec) {
      error = options.File + " could not be read";
      return std::nullopt;
    }
    if (size > options.MaxBytes) {
      error = options.File + " is larger than " + std::to_string(options.MaxBytes) + " bytes";
      return std::nullopt;
    }
    std::optional<std::string> text = Folders::ReadTextFile(options.File);
    if (!text) error = options.File + " could not be read";
    return text;
  }
  error = "no address or file is configured";
  return std::nullopt;
}

std::optional<nlohmann::json> RemoteConfigSource::ReadLastGood(const std::string& data_folder) {
  if (data_folder.empty()) return std::nullopt;
  std::optional<std::string> text =
      Folders::ReadTextFile(Folders::PathJoin(data_folder, kLastGoodFileName));
  if (!text) return std::nullopt;
  // With exceptions turned off, a parse failure yields a discarded value, so a damaged copy counts
  // as none.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  return doc;
}

void RemoteConfigSource::Run(Options options) {
  auto log = [this](std::string line) {
    std::lock_guard<std::mutex> lock(Mutex);
    Lines.push_back(std::move(line));
  };
  // Follows the same precedence as Fetch(), so messages name the source that was really used.
  const std::string source = !options.Url.empty() ? options.Url : options.File;
  std::string error;
  std::optional<nlohmann::json> fresh;
  if (std::optional<std::string> body = Fetch(options, error)) {
    nlohmann::json doc = nlohmann::json::parse(*body, nullptr, false);
    if (doc.is_discarded())
      error = source + " is not valid JSON";
    else if (!doc.is_object())
      error = source + " is not a JSON object";
    else if (std::string why = options.Check ? options.Check(doc) : std::string(); !why.empty())
      error = source + ": " + why;
    else
      fresh = std::move(doc);
  }
  if (fresh) {
    // A failed write only adds a log line; the fresh document is still used for this run.
    if (!options.DataFolder.empty() &&
        !Folders::WriteFileAtomic(Folders::PathJoin(options.DataFolder, kLastGoodFileName),
                                  fresh->dump(2)))
      log("remote config: the last good copy could not be written to " + options.DataFolder);
    Document = std::move(fresh);
  } else {
    // Document is set before the message is built, because the wording depends on whether a copy
    // was found.
    Document = ReadLastGood(options.DataFolder);
    log("remote config: " + error + "; " +
        (Document ? "the last good copy is used" : "the defaults stay in force"));
  }
  Done = true;
}

}  // namespace engine
