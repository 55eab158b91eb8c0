#pragma once
// Plain HTTP GET requests that never block the frame: a request returns a
// Future that a timed sequence awaits; transfers run inside the engine's
// frame (libcurl's multi interface, polled without waiting). Only http and
// https addresses are fetched, each with a size limit and a timeout, and
// nothing that arrives is ever executed.

#include "platform/Coroutine.h"
#include "platform/Engine.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::http {

struct Response {
  bool ok = false;    // a 2xx answer arrived whole
  long status = 0;    // HTTP status, 0 when none arrived
  std::string body;   // the bytes as sent
  std::string error;  // why it failed, when it did
};

struct RequestOptions {
  long timeoutSeconds = 15;
  size_t maxBytes = 4 * 1024 * 1024;
};

class HttpClient : public FrameStage {
 public:
  ~HttpClient() override = default;
  // Starts a GET; the answer arrives on a later frame.
  virtual Future<Response> Get(const std::string& url, RequestOptions options = {}) = 0;
};

// The real client on libcurl.
class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient();
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  Future<Response> Get(const std::string& url, RequestOptions options = {}) override;
  // Moves every transfer along and completes the finished ones.
  void Step(float realSeconds) override;
  [[nodiscard]] size_t InFlight() const { return transfers.size(); }

 private:
  struct Transfer;
  void* multi = nullptr;  // CURLM*
  std::vector<std::unique_ptr<Transfer>> transfers;
};

// Answers from a table, for tests and offline runs; unknown addresses get a 404.
class FakeHttpClient final : public HttpClient {
 public:
  void Set(const std::string& url, Response response) { table.emplace_back(url, std::move(response)); }
  Future<Response> Get(const std::string& url, RequestOptions options = {}) override;
  void Step(float realSeconds) override;
  std::vector<std::string> requested;

 private:
  std::vector<std::pair<std::string, Response>> table;
  std::vector<std::pair<Promise<Response>, Response>> due;
};

// Makes the real client the engine's web client (Engine::Service<HttpClient>),
// stepped with the other real-time services; the engine keeps it.
HttpClient& InstallHttp(Engine& engine);

}  // namespace platform::http
