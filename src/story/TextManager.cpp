/*
 * Types rows of the current text table into the box and steps through a range of them. DisplayText
 * sets the range and calls NextText, which runs the method the row names, loads its text and
 * raises IsShowingText. Update then reveals the text over the frames, and at its end lowers that
 * flag and moves textNo on, ready for the next NextText. CloseText ends the range and hides the
 * panel.
 */
#include "story/TextManager.h"

#include "platform/Log.h"
#include "platform/text/Utf8.h"
#include "presentation/SoundManager.h"
#include "state/ComfortSettings.h"
#include "state/DataManager.h"
#include "state/DumpSection.h"

using namespace platform;

namespace {

const char* const SATOKO = "サトコ";
const char* const GOD = "神わんぶる";
const char* const UNKNOWN = "？？？？";
const char* const TUTORIAL = "tutorial";

void SetShown(const ObjectHandle& h, bool on) {
  if (GameObject* o = h.get()) o->SetActive(on);
}

// A row outside the column reads as an empty cell, which NextText takes as no method or no text.
std::string Cell(const std::vector<std::string>& column, int32_t row) {
  if (row < 0 || static_cast<size_t>(row) >= column.size()) return {};
  return column[static_cast<size_t>(row)];
}

}  // namespace

int TextManager::Language() { return Engine::Get().store().GetInt(DataManager::KEY_LANGUAGE); }

const TextData* TextManager::CurrentTable() const {
  const DataManager* data = DataManager::Instance();
  if (!data) return nullptr;
  switch (textMode) {
    case TextMode::Tutorial:
      return data->tutorialData;
    case TextMode::Ending:
      return data->endingData;
    case TextMode::Explain:
      break;
  }
  return data->explainData;
}

void TextManager::OnDestroy() { Engine::Get().RemoveDumpSection("textBox"); }

void TextManager::Awake() {
  AddDumpSection<TextManager>(*this, "textBox", [](const TextManager& t) {
    nlohmann::json j;
    j["shown"] = DumpShown(t.NovelPanel);
    // The box waits for a tap on it (otherwise touches pass to the room).
    const GameObject* panel = t.NovelPanel.get();
    const auto* image = panel ? panel->GetComponent<ui::Image>() : nullptr;
    j["takesTaps"] = DumpShown(t.NovelPanel) && image && image->raycastTarget;
    j["textMode"] = static_cast<int>(t.textMode);
    j["startNo"] = t.startNo;
    j["textNo"] = t.textNo;
    j["endNo"] = t.endNo;
    j["speaker"] = t.nextName;
    j["method"] = t.nextMethod;
    j["typing"] = t.IsShowingText;
    j["text"] = t.NovelText ? t.NovelText->text : std::string();
    return j;
  });
  // Only two of the three modes are chosen here; Ending has to be assigned through the public
  // field.
  textMode = Engine::Get().scenes.ActiveScene() == "Tutorial" ? TextMode::Tutorial : TextMode::Explain;
  SetShown(NovelPanel, false);
}

void TextManager::Start() {
  const int language = Language();
  ui::Text* text = NovelText.get();
  if (language == 2) {
    textSpeed = 0.01f;
    if (text) text->font = foreignFont;
  } else if (language == 3 || language == 4) {
    if (text) text->font = foreignFont;
  }
  ChangeDefaultFontSize();
}

void TextManager::ChangeDefaultFontSize() {
  ui::Text* text = NovelText.get();
  if (!text) return;
  switch (Language()) {
    case 1:
      text->fontSize = ScaledFontSize(32);
      text->lineSpacing = BOX_LINE_SPACING;
      break;
    case 2:
      // Sizes are rounded to whole units: with a fontScale of 0.8, 26 becomes 20.8 and then 21.
      text->fontSize = ScaledFontSize(26);
      text->lineSpacing = BOX_LINE_SPACING;
      text->letterSpacing = 0.0f;
      break;
    case 3:
    case 4:
      text->fontSize = ScaledFontSize(26);
      text->resizeTextMaxSize = ScaledFontSize(26);
      text->lineSpacing = BOX_LINE_SPACING;
      text->bold = true;
      break;
    default:
      break;
  }
}

void TextManager::DisplayText(int32_t start, int32_t end) {
  startNo = start;
  textNo = start;
  endNo = end;
  SetShown(NovelPanel, true);
  NextText();
}

void TextManager::NextText() {
  // For a range of 5 to 7, textNo stands at 8 once row 7 is fully typed, and the call after that
  // closes the box.
  if (textNo >= endNo + 1) {
    CloseText();
    return;
  }
  if (GameObject* arrow = NovelArrow.get()) {
    arrow->SetActive(false);
    TweenOptions bob;
    bob.time = 0.35f;
    bob.ease = Ease::EaseOutQuad;
    bob.loop = LoopType::PingPong;
    bob.isLocal = true;
    Engine::Get().tweens.MoveBy(*arrow, vec3(0.0f, -0.03f, 0.0f), bob);
  }
  if (IsShowingText) {
    // Stops one unit short of the end, so that the next step in Update still has a unit to add and
    // runs its end-of-row branch, which shows the arrow and advances textNo. In a row of 20 units,
    // 19 becomes 20.
    textLength = static_cast<int32_t>(text::CountUtf16Units(nextText)) - 1;
    return;
  }
  // The first row of a range opens without the sound; it marks only the moves to later rows.
  if (textNo != startNo)
    if (SoundManager* sound = SoundManager::Instance()) sound->PlaySE(sound->SE_sendMessage);
  if (ui::Text* t = NovelText.get()) t->text.clear();

  const TextData* table = CurrentTable();
  if (!table) {
    Log::Error("テキストデータがありません");
    CloseText();
    return;
  }
  nextMethod = Cell(table->actionName, textNo);
  Log::Info(nextMethod);
  if (!nextMethod.empty()) {
    // Taken before the call, because the method may reach CloseText through a nested DisplayText
    // and NextText.
    const uint32_t closesBefore = closeCount;
    gameObject().SendMessage(nextMethod);
    Log::Info("SendMessage");
    // A range that the method started and that ended at once (a row with no
    // text) has closed the box: there is no current row left to show.
    if (closeCount != closesBefore) return;
  }
  // The method may have started another range: go on with its current row.
  nextName = Cell(table->character, textNo);
  ChangeNovelName();
  const int language = Language();
  nextText = Cell(language == 1   ? table->textJa
                  : language == 3 ? table->textTw
                  : language == 4 ? table->textCn
                                  : table->textEn,
                  textNo);
  if (nextName == TUTORIAL) {
    TextPos(2);
  } else if (nextName == SATOKO || nextName == GOD || nextName == UNKNOWN) {
    TextPos(1);
  } else {
    TextPos(0);
  }
  // Converted before any counting, since textLength and Update measure the text as it is shown.
  nextText = ConvertLineFeedText(nextText);
  // An empty cell ends the whole range here, even when endNo lies further on.
  if (nextText.empty()) {
    CloseText();
    return;
  }
  textLength = 0;
  // Tutorial rows appear whole at their first step: a row of 30 units starts at 29, and Update
  // brings it to 30.
  if (nextName == TUTORIAL) textLength = static_cast<int32_t>(text::CountUtf16Units(nextText)) - 1;
  IsShowingText = true;
}

void TextManager::Update() {
  if (!IsShowingText) return;
  const TextSpeed speed = ComfortSettings::Speed();
  const auto length = static_cast<int32_t>(text::CountUtf16Units(nextText));
  if (speed == TextSpeed::Instant) {
    // The whole row on the frame it begins.
    textLength = length;
  } else {
    timer += Engine::Get().time.deltaTime;
    // Slow waits twice as long for each character; fast waits half as long
    // and adds two at a time, so even English (a character every frame)
    // types faster.
    const float delay = speed == TextSpeed::Slow   ? textSpeed * 2.0f
                        : speed == TextSpeed::Fast ? textSpeed * 0.5f
                                                   : textSpeed;
    // The timer restarts from zero after each step instead of keeping the remainder, so the pace
    // falls on whole frames. With a delay of 0.04 at 60 frames a second, two frames (0.033) are
    // too few and the third (0.050) shows the next character.
    if (!(timer > delay)) return;
    textLength = speed == TextSpeed::Fast ? std::min(textLength + 2, length) : textLength + 1;
  }
  if (ui::Text* t = NovelText.get())
    t->text = text::Utf16Prefix(nextText, static_cast<size_t>(std::max(textLength, 0)));
  timer = 0.0f;
  // textNo moves on only when the row is complete, so while typing it still names the row on
  // screen. Tutorial rows finish without the arrow.
  if (textLength >= length) {
    if (nextName != TUTORIAL) SetShown(NovelArrow, true);
    IsShowingText = false;
    textNo += 1;
  }
}

// Typed by the same Update as the rows. After CloseText has left textNo and endNo at 0, the
// finished text moves textNo to 1, and the next NextText finds 1 >= 0 + 1 and closes the box.
// While another text is still typing, the new one is dropped.
void TextManager::DirectDeisplayText(const std::string& text) {
  if (text.empty()) return;
  SetShown(NovelPanel, true);
  if (IsShowingText) return;
  if (ui::Text* t = NovelText.get()) t->text.clear();
  nextName = GOD;
  ChangeNovelName();
  nextText = text;
  TextPos(1);
  textLength = 0;
  IsShowingText = true;
}

void TextManager::ChangeNovelName() {
  const bool satoko = nextName == SATOKO;
  const bool god = nextName == GOD;
  SetShown(NovelName_satoko, satoko);
  SetShown(NovelName_god, god);
  if (ui::Image* background = NovelBackground.get()) {
    if (satoko) {
      background->sprite = Satoko_BG;
    } else if (god || nextName == UNKNOWN) {
      // The unknown speaker shares the god's background but gets neither name plate.
      background->sprite = God_BG;
    } else {
      background->sprite = Other_BG;
    }
  }
}

void TextManager::TextPos(int32_t tutorial) {
  GameObject* panel = NovelPanel.get();
  GameObject* box = panel ? panel->FindChild("NovelBox") : nullptr;
  if (!box) return;
  switch (tutorial) {
    case 0:
      box->transform.SetLocalPosition(vec3(0.0f, 0.0f, 0.0f));
      break;
    case 1:
      box->transform.SetLocalPosition(vec3(0.0f, -230.0f, 0.0f));
      break;
    case 2:
      box->transform.SetLocalPosition(vec3(0.0f, 230.0f, 0.0f));
      break;
    default:
      break;
  }
}

std::string TextManager::ConvertLineFeedText(const std::string& text) { return ::ConvertLineFeedText(text); }

void TextManager::CloseText() {
  // A count rather than the panel's visibility, because a box closed and reopened within a row's
  // method would look unchanged to NextText.
  ++closeCount;
  textLength = 0;
  textNo = 0;
  endNo = 0;
  SetShown(NovelPanel, false);
}

// Callers reach these methods by the strings, so a renamed method must keep its string or have the
// callers changed with it.
void TextManager::RegisterMethods(MethodTable<TextManager>& t) {
  t.Add("NextText", &TextManager::NextText);
  t.Add("DirectDeisplayText", &TextManager::DirectDeisplayText);
  t.Add("ChangeDefaultFontSize", &TextManager::ChangeDefaultFontSize);
  t.Add("TextPos", &TextManager::TextPos);
  t.Add("CloseText", &TextManager::CloseText);
}
