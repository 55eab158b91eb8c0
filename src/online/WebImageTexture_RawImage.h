#pragma once
// The title screen's house-advert button. On its first frame it asks the
// maker's server how many adverts there are, takes the one after the one
// shown last ("TITLE_NEWS_NO", round again after the last), and shows its
// picture on the button; a press opens the advert's link. Until a picture
// has come, the button shows nothing and takes no touches, so the title's
// own tap area behind it works.

#include "online/WebImageTexture.h"
#include "platform/Object.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class WebImageTexture_RawImage : public platform::Behaviour<WebImageTexture_RawImage> {
  WUMBLES_COMPONENT(WebImageTexture_RawImage)

 public:
  static constexpr const char* TITLE_NEWS_NO = "TITLE_NEWS_NO";
  // The picture's scale on the title: 640 / 750.
  static constexpr float PICTURE_SCALE = 0.85333335f;

  static inline std::string KorvaneServerPath;
  std::optional<platform::Future<platform::http::Response>> www_value, www_png, www_html;
  // The advert shown; its scene value counts only while "TITLE_NEWS_NO" is absent.
  int32_t no = 0;
  // The link the button opens; empty until fetched.
  std::string URL;

  std::vector<OnlineStep> steps;
  bool pictureShown = false;
  bool finished = false;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  [[nodiscard]] platform::Task Sequence();
  // Bound to the button: opens URL in the browser, nothing when it is empty.
  void MoveURL();
  // The number after last among count adverts: last + 1, or 1 past the end
  // (or for a number that cannot be an advert's).
  [[nodiscard]] static int32_t NextNo(int64_t last, int32_t count);

  static void RegisterMethods(platform::MethodTable<WebImageTexture_RawImage>& t);

 private:
  void ShowOwnPicture();
};
