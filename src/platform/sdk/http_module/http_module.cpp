// The HTTP module: the HTTP library behind the C interface of http_module_api.h. Built as a
// shared module next to the game and opened by it on the first request.
#include <httplib.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/sdk/http_module/http_module_api.h"

struct EntourageHttpServer {
  httplib::Server Server;
  EntourageHttpHandler Handler = nullptr;
  void* User = nullptr;
};

namespace {

void CopyError(const std::string& text, char* error, size_t error_size) {
  if (!error || error_size == 0) return;
  // Cuts a long message to leave room for the terminator: a 256-byte buffer holds at most 255
  // characters.
  const size_t n = std::min(text.size(), error_size - 1);
  std::memcpy(error, text.data(), n);
  error[n] = '\0';
}

int Request(const EntourageHttpRequest* request, char* error, size_t error_size) {
  if (!request || !request->Method || !request->Host || !request->Path) {
    CopyError("incomplete request", error, error_size);
    return 0;
  }
  httplib::Client client(request->Host, request->Port);
  const double timeout = std::max(0.0, request->TimeoutSec);
  // Splits the limit into whole seconds and microseconds: 2.5 becomes 2 and 500000, and a negative
  // value counts as 0. It applies to connecting, reading and writing separately, so a whole
  // request can take longer.
  const auto seconds = static_cast<time_t>(timeout);
  const auto micros = static_cast<time_t>((timeout - static_cast<double>(seconds)) * 1e6);
  client.set_connection_timeout(seconds, micros);
  client.set_read_timeout(seconds, micros);
  client.set_write_timeout(seconds, micros);
  auto receive = [request](const char* data, size_t size) {
    // Without a receiver the body is read and thrown away; a receiver that returns 0 stops the
    // transfer.
    return !request->Receive || request->Receive(request->ReceiveUser, data, size) != 0;
  };
  const bool get = std::strcmp(request->Method, "GET") == 0;
  if (!get && std::strcmp(request->Method, "POST") != 0) {
    CopyError(std::string("unsupported method ") + request->Method, error, error_size);
    return 0;
  }
  httplib::Request out;
  out.method = get ? "GET" : "POST";
  out.path = request->Path;
  if (!get) {
    out.body.assign(request->Body ? request->Body : "", request->Body ? request->BodySize : 0);
    out.set_header("Content-Type", request->ContentType ? request->ContentType : "text/plain");
  }
  out.content_receiver = [&receive](const char* data, size_t size, uint64_t, uint64_t) {
    return receive(data, size);
  };
  httplib::Result result = client.send(out);
  // No result means the exchange broke off, also when the receiver stopped it, and gives 0; an
  // HTTP error such as 500 is a result and returns its status.
  if (!result) {
    CopyError(httplib::to_string(result.error()), error, error_size);
    return 0;
  }
  return result->status;
}

void AnswerSetStatus(EntourageHttpAnswer* self, int status) {
  static_cast<httplib::Response*>(self->Impl)->status = status;
}

void AnswerSetContent(EntourageHttpAnswer* self, const char* data, size_t size,
                      const char* content_type) {
  static_cast<httplib::Response*>(self->Impl)
      ->set_content(std::string(data, size), content_type ? content_type : "text/plain");
}

void AnswerDrop(EntourageHttpAnswer* self, size_t size, const char* content_type) {
  // The headers announce `size` bytes, then the provider fails on its first call, so httplib
  // abandons the body and the client sees a broken answer.
  static_cast<httplib::Response*>(self->Impl)
      ->set_content_provider(size, content_type ? content_type : "text/plain",
                             [](size_t, size_t, httplib::DataSink&) { return false; });
}

EntourageHttpServer* ServerCreate(const char* post_path, EntourageHttpHandler handler, void* user) {
  auto* server = new EntourageHttpServer;
  server->Handler = handler;
  server->User = user;
  // The route keeps the raw server pointer, so the server must stay alive until listening has
  // ended. `answer` lives on the stack and is valid only during the call.
  server->Server.Post(post_path, [server](const httplib::Request& in, httplib::Response& out) {
    EntourageHttpAnswer answer{&out, &AnswerSetStatus, &AnswerSetContent, &AnswerDrop};
    server->Handler(server->User, in.body.data(), in.body.size(), &answer);
  });
  return server;
}

int ServerBind(EntourageHttpServer* server, const char* host, int port) {
  // For port 0 the system picks a free port and that number is returned; either way -1 means
  // failure.
  if (port == 0) return server->Server.bind_to_any_port(host);
  return server->Server.bind_to_port(host, port) ? port : -1;
}

// Blocks the calling thread until ServerStop, and needs a successful ServerBind first.
void ServerListen(EntourageHttpServer* server) { server->Server.listen_after_bind(); }
void ServerStop(EntourageHttpServer* server) { server->Server.stop(); }
void ServerDestroy(EntourageHttpServer* server) { delete server; }

// Filled by position, so the order must match the struct's declaration in http_module_api.h.
constexpr EntourageHttpApi kApi{ENTOURAGE_HTTP_API_VERSION,
                                &Request,
                                &ServerCreate,
                                &ServerBind,
                                &ServerListen,
                                &ServerStop,
                                &ServerDestroy};

}  // namespace

// C linkage keeps the symbol name plain so dlsym can find it; the table is static, so the pointer
// lasts as long as the module stays loaded.
extern "C" __attribute__((visibility("default"))) const EntourageHttpApi* entourage_http_api() {
  return &kApi;
}
