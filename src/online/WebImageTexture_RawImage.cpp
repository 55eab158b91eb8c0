/*
 * Start runs Sequence as a coroutine that makes up to three requests in turn, for the count, the
 * picture and the link, and the number chosen from the count goes into the two later addresses.
 * Awake must have filled KorvaneServerPath by then. Each request's future sits in a member until
 * its response has been read, then is reset. Every way out of Sequence sets finished, and steps
 * keeps the outcome of each request for the state dump. MoveURL uses whatever link has arrived by
 * the time of the press.
 */
#include "online/WebImageTexture_RawImage.h"

#include "online/OnlineSettings.h"
#include "online/WebViewManager.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/render/WebPicture.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/RectTransform.h"
#include "state/DumpSection.h"

#include <nlohmann/json.hpp>

using namespace platform;
using platform::http::Response;

// The sum is taken in 64 bits, so a last of 2147483647 becomes 2147483648 and goes back to 1
// instead of overflowing. With a count of 3, last 2 gives 3, last 3 gives 4 and so 1, and last -5
// gives -4 and so 1.
int32_t WebImageTexture_RawImage::NextNo(int64_t last, int32_t count) {
  const int64_t next = last + 1;
  return next > count || next < 1 ? 1 : static_cast<int32_t>(next);
}

void WebImageTexture_RawImage::Awake() {
  // The path is static, so all instances share it. File names are appended to it directly, so it
  // must end with its own separator.
  KorvaneServerPath = OnlineSettings::Current().serverPath;
  ShowOwnPicture();
  AddDumpSection<WebImageTexture_RawImage>(*this, "titleAdvert", [](const WebImageTexture_RawImage& t) {
    nlohmann::json j;
    j["no"] = t.no;
    j["URL"] = online_text::Printable(t.URL, 2048);
    j["pictureShown"] = t.pictureShown;
    j["finished"] = t.finished;
    nlohmann::json list = nlohmann::json::array();
    for (const OnlineStep& s : t.steps)
      list.push_back({{"step", s.step}, {"url", online_text::Printable(s.url, 2048)}, {"result", s.result}});
    j["steps"] = std::move(list);
    return j;
  });
}

void WebImageTexture_RawImage::ShowOwnPicture() {
  // An image that already has a texture keeps its colour and its touches; Sequence undoes this
  // hiding once a picture is ready.
  if (auto* image = GetComponent<ui::RawImage>(); image && !image->texture) {
    image->color.a = 0.0f;
    image->raycastTarget = false;
  }
}

void WebImageTexture_RawImage::Start() { StartCoroutine(Sequence()); }

void WebImageTexture_RawImage::OnDestroy() { Engine::Get().RemoveDumpSection("titleAdvert"); }

Task WebImageTexture_RawImage::Sequence() {
  // Without a server nothing is requested and the stored advert number stays as it was.
  if (KorvaneServerPath.empty()) {
    finished = true;
    co_return;
  }
  // 1. How many adverts; none, or no answer, and the button stays as it is.
  const std::string valueAddress = KorvaneServerPath + "TitleBtn/value.html";
  www_value = OnlineGet(valueAddress, false);
  {
    Arrival arrival(*www_value);
    co_await arrival;
  }
  int32_t count = 0;
  {
    // Everything needed from the response is taken before www_value is reset below, as r may refer
    // into it.
    const Response& r = www_value->Value();
    const auto parsed = r.ok ? online_text::ParseCount(r.body) : std::nullopt;
    if (!r.ok) {
      steps.push_back({"value", valueAddress, OnlineResult(r)});
    } else if (!parsed) {
      Log::Errorf("TitleBtn/value.html: not a number of adverts: {}", online_text::Quote(r.body));
      steps.push_back({"value", valueAddress, "not a number: " + online_text::Quote(r.body)});
    } else {
      count = *parsed;
      steps.push_back({"value", valueAddress, std::to_string(count)});
    }
    www_value.reset();
    // A negative count is as good as none.
    if (count <= 0) {
      finished = true;
      co_return;
    }
  }
  // 2. The next advert in turn.
  SettingsStore& store = Engine::Get().store();
  const int64_t last = store.HasKey(TITLE_NEWS_NO) ? store.GetInt(TITLE_NEWS_NO) : no;
  no = NextNo(last, count);
  // Stored before the picture is fetched, so a missing picture cannot hold up the round: with 3
  // adverts and 1 stored, 2 is stored now, and the next run asks for 3 even if img2.png fails.
  store.SetInt(TITLE_NEWS_NO, no);

  // 3. Its picture, decoded away from the frame, at its own size.
  const std::string pngAddress = KorvaneServerPath + "TitleBtn/img" + std::to_string(no) + ".png";
  www_png = OnlineGet(pngAddress, true);
  {
    Arrival arrival(*www_png);
    co_await arrival;
  }
  if (!www_png->Value().ok) {
    steps.push_back({"image", pngAddress, OnlineResult(www_png->Value())});
    www_png.reset();
    finished = true;
    co_return;
  }
  std::shared_ptr<Texture> picture;
  std::string why;
  {
    PictureDecode decode(www_png->Value().body);
    www_png.reset();
    {
      Arrival arrival(decode);
      co_await arrival;
    }
    picture = decode.Take(why);
  }
  // A picture that does not decode is not shown, and a button with no
  // picture leads nowhere.
  if (!picture) {
    Log::Errorf("TitleBtn/img{}.png: {}", no, why);
    steps.push_back({"image", pngAddress, why});
    finished = true;
    co_return;
  }
  if (auto* image = GetComponent<ui::RawImage>()) {
    picture->name = pngAddress;
    // Read before the move below, which leaves picture null.
    const vec2 size(static_cast<float>(picture->Width()), static_cast<float>(picture->Height()));
    image->texture = std::move(picture);
    image->color.a = 1.0f;
    image->raycastTarget = true;
    if (auto* rect = GetComponent<ui::RectTransform>()) rect->sizeDelta = size;
    gameObject().transform.SetLocalScale(vec3(PICTURE_SCALE, PICTURE_SCALE, 1.0f));
    pictureShown = true;
  }
  // This says only that the picture arrived and decoded; pictureShown tells whether there was a
  // RawImage to put it on.
  steps.push_back({"image", pngAddress, "ok"});

  // 4. Its link.
  const std::string htmlAddress = KorvaneServerPath + "TitleBtn/url" + std::to_string(no) + ".html";
  www_html = OnlineGet(htmlAddress, false);
  {
    Arrival arrival(*www_html);
    co_await arrival;
  }
  {
    const Response& r = www_html->Value();
    // A failed request leaves URL as it was, and the picture stays on the button either way.
    if (r.ok) URL = r.body;
    steps.push_back({"link", htmlAddress, OnlineResult(r)});
    www_html.reset();
  }
  finished = true;
}

void WebImageTexture_RawImage::MoveURL() {
  // The button takes touches as soon as the picture is up, so a press can come while the link is
  // still being fetched.
  if (URL.empty()) return;
  WebViewManager::Open(URL);
}

void WebImageTexture_RawImage::RegisterMethods(MethodTable<WebImageTexture_RawImage>& t) {
  t.Add("MoveURL", &WebImageTexture_RawImage::MoveURL);
}
