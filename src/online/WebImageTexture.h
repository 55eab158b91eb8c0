#pragma once
// The room television's house advert. On its first frame it asks the maker's
// server, one request after another, whether the advert is on, how many
// there are, then one picture chosen at random for the device's language and
// its link; the picture replaces the television's own (unless it is not a
// sane picture), and a tap on the television opens the link (TouchManager).
// Never waits in a frame: each request is awaited by the timed sequence.

#include "platform/Coroutine.h"
#include "platform/http/Http.h"
#include "platform/render/WebPicture.h"
#include "state/SceneSingleton.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One request of an advert's sequence, as the state dump shows it.
struct OnlineStep {
  std::string step;  // "switch", "number", "image", "link", "value"
  std::string url;
  std::string result;  // "ok", or what went wrong
};

// The answers' texts, read as the sequences read them.
namespace online_text {
// A decimal whole number of 32 bits: white space around it and a sign are
// allowed, nothing else.
[[nodiscard]] std::optional<int32_t> ParseCount(std::string_view text);
// Exactly "on": no white space, no line feed.
[[nodiscard]] inline bool IsSwitchOn(std::string_view text) { return text == "on"; }
// The text with every byte outside printable ASCII written as \xNN, cut
// after maxChars (the log and the dump take any answer safely).
[[nodiscard]] std::string Printable(std::string_view text, size_t maxChars);
[[nodiscard]] inline std::string Quote(std::string_view text) { return Printable(text, 40); }
}  // namespace online_text

class WebImageTexture : public SceneSingleton<WebImageTexture> {
  WUMBLES_COMPONENT(WebImageTexture)

 public:
  std::string KorvaneServerPath;
  std::string img_path, url_path;
  std::optional<platform::Future<platform::http::Response>> tv_img, tv_url, switch_url, number_url;
  // The link a tap on the television opens; empty until fetched.
  std::string URL;
  int32_t adNo = 0;

  // What the dump shows: each request's outcome, whether the picture was
  // replaced, whether the sequence is over.
  std::vector<OnlineStep> steps;
  bool pictureReplaced = false;
  bool finished = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  [[nodiscard]] platform::Task Sequence();
  [[nodiscard]] nlohmann::json DumpState() const;
};

// Waits, in a timed sequence, until a request has its answer or a picture
// is decoded, without copying the answer out. Awaited as a named local
// ("Arrival arrival(request); co_await arrival;"): with GCC 12 a temporary
// awaiter holding a std::function was freed twice.
struct Arrival {
  std::function<bool()> ready;
  explicit Arrival(const platform::Future<platform::http::Response>& request)
      : ready([request] { return request.Ready(); }) {}
  explicit Arrival(const platform::PictureDecode& decode) : ready([&decode] { return decode.Done(); }) {}
  [[nodiscard]] bool await_ready() const { return ready(); }
  template <typename P>
  void await_suspend(std::coroutine_handle<P> h) {
    auto& w = h.promise().wait;
    w.kind = platform::Task::Wait::Kind::Until;
    w.ready = ready;
  }
  void await_resume() const noexcept {}
};

// Fetches url with the settings' limits; an answer that is not there at once
// arrives on a later frame. A missing client answers "no web client".
[[nodiscard]] platform::Future<platform::http::Response> OnlineGet(const std::string& url, bool picture);
// The outcome of an answer for the dump: "ok", or the client's error.
[[nodiscard]] std::string OnlineResult(const platform::http::Response& response);
