/*
 * Reads the stored language number once, in Start, and overwrites the authored text or picture, so
 * a language changed later doesn't touch components already started. Missing components and
 * unlisted numbers leave the object as authored.
 */
#include "presentation/Localize.h"

#include "platform/Engine.h"
#include "state/DataManager.h"

using namespace platform;

namespace {

int LanguageNo() { return Engine::Get().store().GetInt(DataManager::KEY_LANGUAGE); }

}  // namespace

void LocalizeText::Start() {
  auto* text = GetComponent<ui::Text>();
  if (!text) return;
  const std::string* replacement = nullptr;
  int32_t size = 0;
  switch (LanguageNo()) {
    case 2:
      replacement = &englishText;
      size = englishFontSize;
      break;
    case 3:
      replacement = &tiwaniseText;
      size = tiwaniseFontSize;
      break;
    case 4:
      replacement = &chineseText;
      size = chineseFontSize;
      break;
    default:
      return;
  }
  text->text = *replacement;
  if (size != 0) text->fontSize = size;
}

void LocalizeImage::Start() {
  img = GetComponent<ui::Image>();
  ui::Image* image = img.get();
  if (!image) return;
  const std::shared_ptr<ui::Sprite>* sprite = nullptr;
  switch (LanguageNo()) {
    case 2:
      sprite = &englishImage;
      break;
    case 3:
      sprite = &taiwaneseImage;
      break;
    case 4:
      sprite = &chineseImage;
      break;
    default:
      return;
  }
  // Without a picture for this language the authored one stays, at its authored size.
  if (!*sprite) return;
  image->sprite = *sprite;
  // The replacement may have other dimensions than the authored picture, so the rectangle is sized
  // again.
  image->SetNativeSize();
}
