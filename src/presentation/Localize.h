#pragma once
// Scene texts and pictures are authored in Japanese; these two swap them on
// their first frame for the language in use ("KEY_LANGUAGE": 2 English,
// 3 Traditional, 4 Simplified Chinese; any other number keeps Japanese).

#include "platform/ui/Graphics.h"

#include <cstdint>
#include <memory>
#include <string>

class LocalizeText : public platform::Behaviour<LocalizeText> {
  WUMBLES_COMPONENT(LocalizeText)

 public:
  std::string englishText;
  int32_t englishFontSize = 0;  // 0 keeps the authored size
  std::string tiwaniseText;
  int32_t tiwaniseFontSize = 0;
  std::string chineseText;
  int32_t chineseFontSize = 0;

  void Start() override;
};

class LocalizeImage : public platform::Behaviour<LocalizeImage> {
  WUMBLES_COMPONENT(LocalizeImage)

 public:
  std::shared_ptr<platform::ui::Sprite> englishImage;
  std::shared_ptr<platform::ui::Sprite> taiwaneseImage;
  std::shared_ptr<platform::ui::Sprite> chineseImage;
  platform::Ref<platform::ui::Image> img;

  void Start() override;
  void RemapReferences(const platform::ReferenceMap& map) override { map.Remap(img); }
};
