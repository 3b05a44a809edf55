// The narrow C interface of the HTTP module (libentourage_http.so). The game opens the module
// on its first request (platform/sdk/http_client.h), so the HTTP library and what it pulls in
// (TLS, compression) are not loaded by a run that never talks to a server. Plain HTTP only.
#pragma once

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ENTOURAGE_HTTP_API_VERSION 1
#define ENTOURAGE_HTTP_API_SYMBOL "entourage_http_api"

// Receives the answer's body piece by piece; returns 0 to stop the transfer.
typedef int (*EntourageHttpReceive)(void* user, const char* data, size_t size);

typedef struct EntourageHttpRequest {
  const char* Method;  // "GET" or "POST"
  const char* Host;
  int Port;
  const char* Path;
  const char* Body;  // POST only
  size_t BodySize;
  const char* ContentType;  // POST only
  double TimeoutSec;        // connection, read and write timeouts
  EntourageHttpReceive Receive;
  void* ReceiveUser;
} EntourageHttpRequest;

// What a server handler answers. The functions copy what they are given.
typedef struct EntourageHttpAnswer {
  void* Impl;
  void (*SetStatus)(struct EntourageHttpAnswer* self, int status);
  void (*SetContent)(struct EntourageHttpAnswer* self, const char* data, size_t size,
                     const char* content_type);
  // Promises `size` bytes and sends none: the connection drops in the middle of the answer.
  void (*Drop)(struct EntourageHttpAnswer* self, size_t size, const char* content_type);
} EntourageHttpAnswer;

// Runs on a server thread for every POST to the handler's path; the answer is 200 with an
// empty body unless the handler says otherwise.
typedef void (*EntourageHttpHandler)(void* user, const char* body, size_t size,
                                     EntourageHttpAnswer* answer);

typedef struct EntourageHttpServer EntourageHttpServer;

typedef struct EntourageHttpApi {
  int Version;  // ENTOURAGE_HTTP_API_VERSION
  // The answer's status (> 0), or 0 when no answer came; then `error` holds why
  // (NUL-terminated, cut to `error_size`).
  int (*Request)(const EntourageHttpRequest* request, char* error, size_t error_size);
  EntourageHttpServer* (*ServerCreate)(const char* post_path, EntourageHttpHandler handler,
                                       void* user);
  // Port 0 binds any free port. Returns the bound port, or -1.
  int (*ServerBind)(EntourageHttpServer* server, const char* host, int port);
  // Serves until ServerStop (blocks the calling thread).
  void (*ServerListen)(EntourageHttpServer* server);
  void (*ServerStop)(EntourageHttpServer* server);
  void (*ServerDestroy)(EntourageHttpServer* server);
} EntourageHttpApi;

typedef const EntourageHttpApi* (*EntourageHttpApiFn)(void);

#ifdef __cplusplus
}
#endif
