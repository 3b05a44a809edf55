// Requests through the HTTP module: the module (and the TLS library the HTTP library pulls in)
// is opened by the first request, not before; an answer, a refused connection and a receiver
// that stops early each come back as they would from the HTTP library itself.
#include "platform/sdk/http_client.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/sdk/event_uploader.h"
#include "support/process_maps.h"

namespace engine {
namespace {

using test::Mapped;

TEST(HttpClient, TheModuleOpensOnTheFirstRequestAndAnswersComeBackWhole) {
  EXPECT_FALSE(Mapped("libentourage_http"));
  EXPECT_FALSE(Mapped("libssl"));

  EventCollector collector;
  ASSERT_TRUE(collector.Start(0));
  EXPECT_TRUE(Mapped("libentourage_http"));

  http::Request post;
  post.Method = "POST";
  post.Host = "127.0.0.1";
  post.Port = collector.GetPort();
  post.Path = "/events";
  post.ContentType = "application/json";
  post.Body = R"({"records": [{"id": "a"}, {"id": "b"}]})";
  post.TimeoutSec = 2;
  http::Answer answer = http::Send(post);
  EXPECT_EQ(answer.Status, 200) << answer.Error;
  EXPECT_EQ(answer.Body, R"({"ack":["a","b"]})");
  EXPECT_EQ(collector.GetStoredCount(), 2);

  post.Body = "not json";
  EXPECT_EQ(http::Send(post).Status, 400);

  // A receiver that stops at the first piece ends the transfer: no status, a reason.
  post.Body = R"({"records": [{"id": "c"}]})";
  post.Receive = [](const char*, size_t) { return false; };
  answer = http::Send(post);
  EXPECT_EQ(answer.Status, 0);
  EXPECT_FALSE(answer.Error.empty());

  const int port = collector.GetPort();
  collector.Stop();
  http::Request get;
  get.Host = "127.0.0.1";
  get.Port = port;
  get.TimeoutSec = 1;
  answer = http::Send(get);
  EXPECT_EQ(answer.Status, 0);
  EXPECT_FALSE(answer.Error.empty());
}

}  // namespace
}  // namespace engine
