#include "online/WebImageTexture.h"

#include "online/OnlineSettings.h"
#include "online/TextureBogusExtensions.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/Renderers.h"
#include "platform/render/WebPicture.h"
#include "state/DumpSection.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <limits>

using namespace platform;
using platform::http::Response;

namespace online_text {

std::optional<int32_t> ParseCount(std::string_view text) {
  auto blank = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || text.size() > 12) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

std::string Printable(std::string_view text, size_t maxChars) {
  std::string out;
  for (unsigned char c : text.substr(0, maxChars)) {
    if (c >= 0x20 && c < 0x7f)
      out += static_cast<char>(c);
    else
      out += fmt::format("\\x{:02x}", c);
  }
  if (text.size() > maxChars) out += fmt::format("... ({} bytes)", text.size());
  return out;
}

}  // namespace online_text

Future<Response> OnlineGet(const std::string& url, bool picture) {
  const OnlineSettings& settings = OnlineSettings::Current();
  http::RequestOptions options;
  options.timeoutSeconds = settings.timeoutSeconds;
  options.maxBytes = picture ? settings.pictureMaxBytes : settings.textMaxBytes;
  if (auto* client = Engine::Get().Service<http::HttpClient>()) return client->Get(url, options);
  Promise<Response> none;
  none.Set(Response{false, 0, {}, "no web client"});
  return none.GetFuture();
}

std::string OnlineResult(const Response& response) {
  if (response.ok) return "ok";
  return response.error.empty() ? "failed" : response.error;
}

void WebImageTexture::Awake() {
  KorvaneServerPath = OnlineSettings::Current().serverPath;
  AddDumpSection<WebImageTexture>(*this, "tvAdvert", [](const WebImageTexture& t) { return t.DumpState(); });
}

void WebImageTexture::Start() { StartCoroutine(Sequence()); }

void WebImageTexture::OnDestroy() { Engine::Get().RemoveDumpSection("tvAdvert"); }

Task WebImageTexture::Sequence() {
  if (KorvaneServerPath.empty()) {
    finished = true;
    co_return;
  }
  // 1. The switch: exactly "on", or the advert stays off.
  const std::string switchAddress = KorvaneServerPath + "TVscreen/switch.html";
  switch_url = OnlineGet(switchAddress, false);
  {
    Arrival arrival(*switch_url);
    co_await arrival;
  }
  {
    const Response& r = switch_url->Value();
    const bool on = r.ok && online_text::IsSwitchOn(r.body);
    steps.push_back({"switch", switchAddress,
                     r.ok ? (on ? "on" : "off: " + online_text::Quote(r.body)) : OnlineResult(r)});
    switch_url.reset();
    if (!on) {
      finished = true;
      co_return;
    }
  }
  // 2. The number of adverts.
  const std::string numberAddress = KorvaneServerPath + "TVscreen/number.html";
  number_url = OnlineGet(numberAddress, false);
  {
    Arrival arrival(*number_url);
    co_await arrival;
  }
  int32_t count = 0;
  {
    const Response& r = number_url->Value();
    const auto parsed = r.ok ? online_text::ParseCount(r.body) : std::nullopt;
    // A negative count would ask for pictures that cannot exist.
    if (!parsed || *parsed < 0) {
      const std::string why =
          r.ok ? "not a number of adverts: " + online_text::Quote(r.body) : OnlineResult(r);
      Log::Errorf("TVscreen/number.html: {}", why);
      steps.push_back({"number", numberAddress, why});
      number_url.reset();
      finished = true;
      co_return;
    }
    count = *parsed;
    steps.push_back({"number", numberAddress, std::to_string(count)});
    number_url.reset();
  }
  // 3, 4. One advert at random, in the device's language.
  Engine& engine = Engine::Get();
  adNo = static_cast<int32_t>(engine.random.RangeLong(1, int64_t{count} + 1));
  if (count == 0) adNo = 1;
  const std::string folder = engine.device().Language() == SystemLanguage::Japanese
                                 ? "TVscreen/tv_screen_android/"
                                 : "TVscreen/tv_screen_android_english/";
  img_path = KorvaneServerPath + folder + "img" + std::to_string(adNo) + ".jpg";
  url_path = KorvaneServerPath + folder + "url" + std::to_string(adNo) + ".html";

  // 5. The picture, decoded away from the frame.
  tv_img = OnlineGet(img_path, true);
  {
    Arrival arrival(*tv_img);
    co_await arrival;
  }
  std::shared_ptr<Texture> picture;
  std::string why;
  if (tv_img->Value().ok) {
    PictureDecode decode(tv_img->Value().body);
    tv_img.reset();
    {
      Arrival arrival(decode);
      co_await arrival;
    }
    picture = decode.Take(why);
  } else {
    why = OnlineResult(tv_img->Value());
    tv_img.reset();
  }
  if (TextureBogusExtensions::isBogus(picture.get())) {
    Log::Error("画像をダウンロードできませんでした");
    steps.push_back({"image", img_path, why.empty() ? "the placeholder picture" : why});
  } else if (auto* renderer = GetComponent<MeshRenderer>()) {
    picture->name = img_path;
    renderer->GetMaterial().mainTexture = std::move(picture);
    pictureReplaced = true;
    steps.push_back({"image", img_path, "ok"});
  }

  // 6. The link, also after a failed picture; only an answer that came whole.
  tv_url = OnlineGet(url_path, false);
  {
    Arrival arrival(*tv_url);
    co_await arrival;
  }
  {
    const Response& r = tv_url->Value();
    if (r.ok) URL = r.body;
    steps.push_back({"link", url_path, OnlineResult(r)});
    tv_url.reset();
  }
  finished = true;
}

nlohmann::json WebImageTexture::DumpState() const {
  nlohmann::json j;
  j["server"] = KorvaneServerPath;
  j["adNo"] = adNo;
  j["URL"] = online_text::Printable(URL, 2048);
  j["pictureReplaced"] = pictureReplaced;
  j["finished"] = finished;
  nlohmann::json list = nlohmann::json::array();
  for (const OnlineStep& s : steps)
    list.push_back({{"step", s.step}, {"url", online_text::Printable(s.url, 2048)}, {"result", s.result}});
  j["steps"] = std::move(list);
  return j;
}
