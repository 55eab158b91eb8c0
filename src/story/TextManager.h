#pragma once
// The novel-style text box: ranges of rows of the three text tables typed
// out one UTF-16 unit at a time, with the speaker's name plate and
// background, advanced by a tap. A row may name a method, which is called by
// name on every component of this object when the row begins.

#include "platform/Fields.h"
#include "platform/text/Font.h"
#include "platform/ui/Graphics.h"
#include "state/DataTables.h"
#include "state/SceneSingleton.h"
#include "world/Ports.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

enum class TextMode : int32_t { Explain = 0, Tutorial = 1, Ending = 2 };

class TextManager : public SceneSingleton<TextManager>, public TextBox {
  WUMBLES_COMPONENT(TextManager)

 public:
  TextMode textMode = TextMode::Explain;
  platform::ObjectHandle NovelPanel;  // has the child "NovelBox"
  platform::ObjectHandle NovelName_satoko;
  platform::ObjectHandle NovelName_god;
  platform::ObjectHandle NovelArrow;
  platform::Ref<platform::ui::Text> NovelText;
  platform::Ref<platform::ui::Image> NovelBackground;
  std::shared_ptr<platform::ui::Sprite> God_BG, Satoko_BG, Other_BG;
  int32_t startNo = 0;
  int32_t textNo = 0;
  int32_t endNo = 0;
  std::string nextName;
  std::string nextText;
  std::string nextMethod;
  int32_t textLength = 0;
  bool IsShowingText = false;
  float timer = 0.0f;
  std::shared_ptr<platform::text::Font> foreignFont;
  float textSpeed = 0.04f;
  // The text sizes of the story are given for a screen 640 units wide; a
  // scene whose interface is narrower scales them by its own width / 640.
  float fontScale = 1.0f;
  // A story text size in this scene's units.
  // Baseline to baseline, in the face's line heights. The four languages
  // are drawn with one family of faces (the Japanese and the foreign font
  // alike), so one spacing reads alike in all of them: about one and a half
  // ems, clear of the line above even in bold Chinese.
  static constexpr float BOX_LINE_SPACING = 1.05f;

  [[nodiscard]] int ScaledFontSize(int size) const {
    return std::max(1, static_cast<int>(static_cast<float>(size) * fontScale + 0.5f));
  }

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;

  // Opens the box on rows start to end (both included) of the current table.
  void DisplayText(int32_t start, int32_t end) override;
  // Finishes the row being typed, begins the next one, or closes the box.
  void NextText();
  // One literal text, spoken by the god, outside the tables.
  void DirectDeisplayText(const std::string& text);
  void ChangeDefaultFontSize();
  // 0 middle, 1 low, 2 high; other values leave the box where it is.
  void TextPos(int32_t tutorial);
  [[nodiscard]] static std::string ConvertLineFeedText(const std::string& text);
  void CloseText();
  void ChangeNovelName();

  // The table of the current mode (null when the tables are not loaded).
  [[nodiscard]] const TextData* CurrentTable() const;

  static void RegisterMethods(platform::MethodTable<TextManager>& t);

  WUMBLES_FIELDS(NovelPanel, NovelName_satoko, NovelName_god, NovelArrow, NovelText, NovelBackground, God_BG,
                 Satoko_BG, Other_BG)

 private:
  [[nodiscard]] static int Language();
  uint32_t closeCount = 0;
};
