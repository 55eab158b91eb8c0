#include "platform/http/Http.h"

#include "platform/Device.h"
#include "platform/Log.h"

#include <curl/curl.h>
#include <sys/socket.h>

#include <algorithm>

namespace platform::http {

namespace {
// About 4 MB a second at 60 frames a second.
constexpr size_t kFrameBudget = size_t{64} * 1024;

// A small receive buffer: what a fast server pushes waits in its own
// buffers, not in ours, and a transfer given up leaves little to free.
int SmallReceiveBuffer(void*, curl_socket_t socket, curlsocktype purpose) {
  // The buffer size is only a wish: a setsockopt that fails is ignored and the connection goes
  // ahead.
  if (purpose == CURLSOCKTYPE_IPCXN) {
    const int bytes = 64 * 1024;
    setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
  }
  return CURL_SOCKOPT_OK;
}
}  // namespace

struct CurlHttpClient::Transfer {
  CURL* easy = nullptr;
  Promise<Response> promise;
  Response response;
  size_t maxBytes = 0;
  bool tooLarge = false;
  // Bytes taken in this frame; past the budget the transfer pauses until
  // the next frame, so that a fast server never makes one frame long.
  size_t frameBytes = 0;
  bool paused = false;
  std::string url;

  ~Transfer() {
    if (easy) curl_easy_cleanup(easy);
  }

  // Called by curl from within Step. Returning any count other than the bytes offered makes curl
  // abort the transfer, which is how the size limit stops it.
  static size_t Write(char* data, size_t size, size_t count, void* self) {
    auto* t = static_cast<Transfer*>(self);
    const size_t bytes = size * count;
    if (t->response.body.size() + bytes > t->maxBytes) {
      t->tooLarge = true;
      return 0;  // stops the transfer
    }
    // The first chunk of a frame passes whatever its size; otherwise one larger than the budget
    // would pause again on every frame. With 16 KB chunks, four fill the 64 KB and the fifth
    // waits.
    if (t->frameBytes > 0 && t->frameBytes + bytes > kFrameBudget) {
      t->paused = true;
      return CURL_WRITEFUNC_PAUSE;  // curl keeps the chunk and hands it over again
    }
    t->frameBytes += bytes;
    t->response.body.append(data, bytes);
    return bytes;
  }
};

CurlHttpClient::CurlHttpClient() {
  curl_global_init(CURL_GLOBAL_DEFAULT);
  multi = curl_multi_init();
}

CurlHttpClient::~CurlHttpClient() {
  // Detach first, then free the easy handles with their transfers, then the multi: the order
  // libcurl asks for.
  for (auto& t : transfers) curl_multi_remove_handle(static_cast<CURLM*>(multi), t->easy);
  transfers.clear();
  curl_multi_cleanup(static_cast<CURLM*>(multi));
}

Future<Response> CurlHttpClient::Get(const std::string& url, RequestOptions options) {
  auto t = std::make_unique<Transfer>();
  Future<Response> future = t->promise.GetFuture();
  // A refused address never reaches curl; its future is already set when it is returned.
  if (!IsWebAddress(url)) {
    t->promise.Set(Response{false, 0, {}, "not an http or https address"});
    return future;
  }
  t->url = url;
  t->maxBytes = options.maxBytes;
  t->easy = curl_easy_init();
  CURL* e = t->easy;
  curl_easy_setopt(e, CURLOPT_URL, url.c_str());
  // Only the two web protocols, also across redirects.
  curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(e, CURLOPT_TIMEOUT, options.timeoutSeconds);
  // Connecting gets at most 10 seconds of the whole: a timeout of 15 gives 10, one of 5 gives 5.
  curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, std::min(options.timeoutSeconds, 10L));
  // Refuses a body whose announced length is over the limit. Write counts the bytes that really
  // come, for answers that announce none.
  curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(options.maxBytes));
  curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(e, CURLOPT_SOCKOPTFUNCTION, &SmallReceiveBuffer);
  curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::Write);
  curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
  // Lets Step get from a finished easy handle back to its Transfer.
  curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
  curl_easy_setopt(e, CURLOPT_USERAGENT, "wumbles/" WUMBLES_VERSION);
  curl_multi_add_handle(static_cast<CURLM*>(multi), e);
  transfers.push_back(std::move(t));
  return future;
}

void CurlHttpClient::Step(float) {
  if (transfers.empty()) return;
  auto* m = static_cast<CURLM*>(multi);
  for (auto& t : transfers) {
    t->frameBytes = 0;
    if (t->paused) {
      // Cleared before the call, because unpausing may hand the kept chunk to Write at once, and
      // Write may set the flag again. The frame's byte count is reset above for the same reason.
      t->paused = false;
      curl_easy_pause(t->easy, CURLPAUSE_CONT);
    }
  }
  int running = 0;
  curl_multi_perform(m, &running);
  int left = 0;
  while (CURLMsg* msg = curl_multi_info_read(m, &left)) {
    if (msg->msg != CURLMSG_DONE) continue;
    Transfer* t = nullptr;
    curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
    curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &t->response.status);
    const CURLcode code = msg->data.result;
    // Comes first because a stop made by Write reaches us as a general write error, which would
    // hide the real reason.
    if (t->tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
      t->response.error = "larger than " + std::to_string(t->maxBytes) + " bytes";
      t->response.body.clear();
    } else if (code != CURLE_OK) {
      t->response.error = curl_easy_strerror(code);
    } else if (t->response.status < 200 || t->response.status >= 300) {
      // The body stays in the response, so a caller can still read what the server sent with the
      // error.
      t->response.error = "HTTP " + std::to_string(t->response.status);
    } else {
      t->response.ok = true;
    }
    // Removing the handle invalidates msg, so its result was copied to code beforehand.
    curl_multi_remove_handle(m, msg->easy_handle);
    t->promise.Set(std::move(t->response));
    // Destroys the Transfer and its easy handle, so it must follow the Set that uses its promise;
    // t dangles from here on.
    std::erase_if(transfers, [t](const auto& p) { return p.get() == t; });
  }
}

// The answer is settled now but delivered by the next Step, so callers see the same delay as with
// the real client. The table loop does not stop at a match: the last entry for an address wins,
// also over the two built-in errors. The size limit is applied last.
Future<Response> FakeHttpClient::Get(const std::string& url, RequestOptions options) {
  requested.push_back(url);
  Promise<Response> promise;
  Future<Response> future = promise.GetFuture();
  Response r{false, 404, {}, "HTTP 404"};
  if (!IsWebAddress(url)) r = Response{false, 0, {}, "not an http or https address"};
  for (const auto& [u, response] : table)
    if (u == url) r = response;
  if (r.body.size() > options.maxBytes)
    r = Response{false, r.status, {}, "larger than " + std::to_string(options.maxBytes) + " bytes"};
  due.emplace_back(promise, std::move(r));
  return future;
}

void FakeHttpClient::Step(float) {
  // The list is taken out before the promises are set, so a Get made during the loop queues for
  // the next Step and does not disturb the iteration.
  auto now = std::move(due);
  due.clear();
  for (auto& [promise, response] : now) promise.Set(std::move(response));
}

HttpClient& InstallHttp(Engine& engine) {
  auto client = std::make_shared<CurlHttpClient>();
  engine.SetService<HttpClient>(client);
  // The stage list gets a bare pointer; the shared pointer handed over as the service is what
  // keeps the client alive.
  engine.realTimeStages.push_back(client.get());
  return *client;
}

}  // namespace platform::http
