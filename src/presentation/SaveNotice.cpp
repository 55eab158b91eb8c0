/*
 * Watches the settings store's count of save-health changes and shows a line for a few real
 * seconds when it moves. Awake builds a hidden panel on a canvas of its own; LateUpdate compares
 * the count with the last one seen, fills in text and font, shows the panel and later hides it.
 * InstallSaveNotice puts the component on an object that outlives scene changes, and the canvas is
 * its child, so it stays as well.
 */
#include "presentation/SaveNotice.h"

#include "platform/text/Font.h"
#include "platform/ui/Canvas.h"
#include "state/DataManager.h"
#include "state/DataTables.h"

using namespace platform;

namespace {

constexpr int kNoticeOrder = 10001;  // above every canvas, adverts included
constexpr vec4 kInk{0.29f, 0.18f, 0.0f, 1.0f};

// English has no face of its own here and shares the Japanese one.
text::Font::Face FaceFor(Language language) {
  if (language == Language::Traditional) return text::Font::Face::TraditionalChinese;
  if (language == Language::Simplified) return text::Font::Face::SimplifiedChinese;
  return text::Font::Face::Japanese;
}

}  // namespace

std::string SaveNotice::Message(bool failing, int languageNo) {
  static const std::string failJa = "データを保存できません。あとでもう一度試します";
  static const std::string failEn = "Your progress can't be saved. Trying again later.";
  static const std::string failTw = "無法保存進度，之後會再試一次";
  static const std::string failCn = "无法保存进度，之后会再试一次";
  static const std::string okJa = "データを保存できるようになりました";
  static const std::string okEn = "Saving works again.";
  static const std::string okTw = "已可以保存進度了";
  static const std::string okCn = "已可以保存进度了";
  const Language language = LanguageJapaneseFirst(languageNo);
  return failing ? PickByLanguage(language, failJa, failEn, failTw, failCn)
                 : PickByLanguage(language, okJa, okEn, okTw, okCn);
}

void SaveNotice::Awake() { Build(); }

void SaveNotice::Build() {
  World& world = gameObject().GetWorld();
  GameObject& canvas = ui::CreateCanvas(world, "SaveNoticeCanvas", kNoticeOrder);
  canvas.SetParent(&gameObject(), false);
  GameObject& back = ui::CreateUiObject(world, "SaveNotice", &canvas, {350, 44});
  auto& rect = *back.GetComponent<ui::RectTransform>();
  rect.anchorMin = rect.anchorMax = {0.5f, 1.0f};
  rect.SetAnchoredPosition({0, -118});  // below the corner buttons
  auto& image = back.AddComponent<ui::Image>();
  image.sprite = ui::Sprite::Load("ui/common/panel.png", {48, 48, 48, 48});
  image.type = ui::ImageType::Sliced;
  image.raycastTarget = false;  // the game goes on under it
  GameObject& line = ui::CreateUiObject(world, "Text", &back, {330, 36});
  auto& text = line.AddComponent<ui::Text>();
  text.fontSize = 14;
  text.color = kInk;
  text.alignment = text::TextAnchor::MiddleCenter;
  text.resizeTextForBestFit = true;
  text.resizeTextMinSize = 9;
  text.resizeTextMaxSize = 14;
  label = &text;
  back.SetActive(false);
  panel = &back;
}

void SaveNotice::LateUpdate() {
  Engine& engine = Engine::Get();
  const SettingsStore& store = engine.store();
  const double now = engine.time.unscaledTime;
  // Only the address is compared; the remembered pointer is never read through.
  if (&store != watched) {
    // A store of its own (a replaced one) starts with nothing told.
    watched = &store;
    seenChanges = store.SaveHealthChanges();
    // Sets the seen count one behind, so a store that is already failing is reported in this same
    // frame: with 3 changes, seen becomes 2 and the test below succeeds. A healthy store stays
    // silent.
    if (store.SaveFailing()) seenChanges -= 1;
  }
  GameObject* back = panel.get();
  // Several changes between two frames give one line, worded for the state the store is in now.
  if (store.SaveHealthChanges() != seenChanges) {
    seenChanges = store.SaveHealthChanges();
    const int languageNo = store.GetInt(DataManager::KEY_LANGUAGE);
    if (ui::Text* text = label.get()) {
      text->text = Message(store.SaveFailing(), languageNo);
      // The font is chosen along with the text, because the language may have changed since the
      // last line.
      text->font = text::Font::Bundled(FaceFor(LanguageJapaneseFirst(languageNo)));
    }
    if (back) back->SetActive(true);
    // A new change while a line is showing replaces it and starts the full time again.
    hideAt = now + SHOW_SECONDS;
  }
  if (back && back->ActiveSelf() && now >= hideAt) back->SetActive(false);
}

std::string SaveNotice::Shown() const {
  const GameObject* back = panel.get();
  const ui::Text* text = label.get();
  return back && text && back->ActiveSelf() ? text->text : std::string();
}

void InstallSaveNotice(Engine& engine) {
  GameObject& holder = engine.world.CreateObject("SaveNotice");
  engine.world.DontDestroyOnLoad(holder);
  holder.AddComponent<SaveNotice>();
}
