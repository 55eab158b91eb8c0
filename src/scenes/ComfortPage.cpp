/*
 * Builds the comfort page of the settings, where each choice is a row whose button steps to the
 * next value. BuildComfortPage makes the button that leads in, the page and its scrolling list,
 * wires the switching between pages and then adds the rows through AddComfortRow. Each row puts
 * its value text, with the function that words it, into a list shared by the copies of
 * ComfortPage. Refresh rewrites that whole list on opening and after a step. The values themselves
 * are read from and written to ComfortSettings, so the buttons hold none.
 */
#include "scenes/ComfortPage.h"

#include "presentation/ButtonOffset.h"
#include "scenes/SceneCommon.h"
#include "scenes/UiBuilder.h"
#include "state/ComfortSettings.h"

#include <fmt/format.h>

namespace scenes {
namespace {

using namespace platform;
using namespace platform::ui;
using namespace layout;

// The height of a row with its gap: a 50 high plate plus 4 of spacing. The view, the grid cells
// and the plates derive from it.
constexpr float kRowHeight = 54.0f;
constexpr float kListWidth = 290.0f;

// The order is Japanese, English, Traditional and Simplified Chinese, for the language numbers 1
// to 4 that PickWords expects.
const Words4 kPageTitle = {"あそびやすさ", "Comfort", "遊玩輔助", "游玩辅助"};
const Words4 kOn = {"オン", "On", "開", "开"};
const Words4 kOff = {"オフ", "Off", "關", "关"};

std::string OnOff(bool on, int languageNo) { return PickWords(on ? kOn : kOff, languageNo); }

std::string SpeedName(TextSpeed speed, int languageNo) {
  // Indexed by the enum's value, so the entries follow TextSpeed and not the order in which the
  // button steps through the speeds.
  static const Words4 names[] = {{"ふつう", "Normal", "普通", "普通"},
                                 {"ゆっくり", "Slow", "慢", "慢"},
                                 {"はやい", "Fast", "快", "快"},
                                 {"すぐ", "Instant", "立即", "立即"}};
  return PickWords(names[static_cast<size_t>(speed)], languageNo);
}

// Slow, normal, fast, instant, and round again.
TextSpeed NextSpeed(TextSpeed speed) {
  switch (speed) {
    case TextSpeed::Slow:
      return TextSpeed::Normal;
    case TextSpeed::Normal:
      return TextSpeed::Fast;
    case TextSpeed::Fast:
      return TextSpeed::Instant;
    // Leaves the switch for the return below, which closes the circle at Slow.
    case TextSpeed::Instant:
      break;
  }
  return TextSpeed::Slow;
}

// The number is simply written after "0.", so 4 gives "0.4 s". This holds for 1 to 9 tenths only;
// a limit of 10 or more would need another format.
std::string HoldName(int32_t tenths, int languageNo) {
  // English writes the unit apart; the others write 秒.
  return languageNo == 2 ? fmt::format("0.{} s", tenths) : fmt::format("0.{}秒", tenths);
}

// Goes through all rows, not just the one pressed, and skips a row whose text object is gone.
void Refresh(const ComfortPage& page) {
  for (const ComfortPage::Shown& s : *page.shown)
    if (Text* t = s.text.get()) t->text = s.value(page.languageNo);
}

}  // namespace

const char* PickWords(const Words4& words, int languageNo) {
  // Numbers outside 1 to 4 fall back to the first entry, Japanese, so an unset language still
  // gives a text.
  return languageNo >= 1 && languageNo <= 4 ? words[static_cast<size_t>(languageNo - 1)] : words[0];
}

ComfortPage BuildComfortPage(Builder& b, GameObject& body, GameObject& settings, GameObject& opener) {
  ComfortPage p;
  p.languageNo = b.languageNo;
  const auto font = LanguageFont(b.languageNo);

  // The way in: a pill under the language buttons of the settings page.
  p.openBtn = &b.Plate("ComfortBtn", &settings, b.File("settings/lang_btn"), kPillBorder, vec2(200.0f, 46.0f),
                       kBottom, vec2(0.0f, 179.0f));
  p.openBtn->AddComponent<Button>();
  p.openBtn->AddComponent<ButtonOffset>();
  Text& open = b.Label("Text", p.openBtn, PickWords(kPageTitle, b.languageNo), 17, vec2(190.0f, 40.0f),
                       vec2(0.0f, 2.0f));
  open.bold = true;
  open.font = font;

  GameObject* page = p.page =
      &b.Box("ComfortContents", &body, vec2(310.0f, 530.0f), kCenter, vec2(0.0f, -20.0f));
  Text& title = b.Label("ComfortTitle", page, PickWords(kPageTitle, b.languageNo), 20, vec2(280.0f, 32.0f),
                        vec2(0.0f, -24.0f), kInk, TextAnchor::MiddleCenter, kTop);
  title.bold = true;
  title.font = font;

  // Seven rows show at once; more scroll.
  GameObject& view = b.Box("ComfortScrollView", page, vec2(kListWidth, 7.0f * kRowHeight), kTop,
                           vec2(0.0f, -44.0f), vec2(0.5f, 1.0f));
  // Clips the rows that lie outside the view while the list scrolls.
  view.AddComponent<RectMask>();
  GameObject& list = b.Box("ComfortList", &view, vec2(kListWidth, 10.0f), kTop, vec2(0.0f), vec2(0.5f, 1.0f));
  {
    auto* rt = list.GetComponent<RectTransform>();
    // Anchored to both top corners of the view, the list takes its width from the view, so a
    // sizeDelta of 0 across means full width.
    rt->anchorMin = vec2(0.0f, 1.0f);
    rt->anchorMax = vec2(1.0f, 1.0f);
    rt->sizeDelta = vec2(0.0f, 10.0f);
  }
  auto& grid = list.AddComponent<GridLayoutGroup>();
  grid.cellSize = {kListWidth, kRowHeight - 4.0f};
  grid.spacing = {0.0f, 4.0f};
  grid.constraint = GridConstraint::FixedColumnCount;
  // One column turns the grid into a plain list, with rows stacked in the order they are added.
  grid.constraintCount = 1;
  auto& sr = view.AddComponent<ScrollRect>();
  sr.content = list.GetComponent<RectTransform>();
  sr.horizontal = false;
  p.list = &list;

  p.backBtn = &b.PicButton("ComfortBackBtn", page, b.Words("common/btn_back"), kBottom, vec2(0.0f, 28.0f));
  p.backBtn->AddComponent<ButtonOffset>();

  // Opening the page shows the choices as they are now; going back shows
  // the settings page again.
  const ObjectHandle settingsPage(&settings), comfortPage(page), listView(&view);
  // Copied before any row exists. That works because the copy points to the same shown list, so
  // rows added later are refreshed too. Fields of p set after this line would be missing from the
  // copy.
  const ComfortPage shared = p;
  p.openBtn->GetComponent<Button>()->onClick.AddListener([shared, settingsPage, comfortPage, listView] {
    // Done before the page appears, so a choice changed elsewhere since the last visit is not
    // shown with its old value.
    Refresh(shared);
    if (GameObject* s = settingsPage.get()) s->SetActive(false);
    if (GameObject* c = comfortPage.get()) c->SetActive(true);
    // 1 is the top of the list: each visit starts at the first row, wherever the last one was
    // left.
    if (GameObject* v = listView.get())
      if (auto* scroll = v->GetComponent<ScrollRect>()) scroll->SetVerticalNormalizedPosition(1.0f);
  });
  p.backBtn->GetComponent<Button>()->onClick.AddListener([settingsPage, comfortPage] {
    if (GameObject* c = comfortPage.get()) c->SetActive(false);
    if (GameObject* s = settingsPage.get()) s->SetActive(true);
  });
  // The comfort page may still be open from an earlier visit; hiding it here lets the opener start
  // without it.
  if (auto* button = opener.GetComponent<Button>())
    button->onClick.AddListener([comfortPage] {
      if (GameObject* c = comfortPage.get()) c->SetActive(false);
    });

  AddComfortRow(b, p,
                {"TextSpeed",
                 {"文字のはやさ", "Text speed", "文字速度", "文字速度"},
                 [](int l) { return SpeedName(ComfortSettings::Speed(), l); },
                 [] { ComfortSettings::SetSpeed(NextSpeed(ComfortSettings::Speed())); }});
  AddComfortRow(b, p,
                {"LargeText",
                 {"大きな文字", "Larger text", "放大文字", "放大文字"},
                 [](int l) { return OnOff(ComfortSettings::LargeText(), l); },
                 [] { ComfortSettings::SetLargeText(!ComfortSettings::LargeText()); }});
  AddComfortRow(b, p,
                {"HoldDelay",
                 {"長おしまでの時間", "Hold delay", "長按時間", "长按时间"},
                 [](int l) { return HoldName(ComfortSettings::HoldDelayTenths(), l); },
                 [] {
                   // Steps up by a tenth and wraps: a value at HOLD_DELAY_MAX goes to
                   // HOLD_DELAY_MIN.
                   const int32_t next = ComfortSettings::HoldDelayTenths() + 1;
                   ComfortSettings::SetHoldDelayTenths(
                       next > ComfortSettings::HOLD_DELAY_MAX ? ComfortSettings::HOLD_DELAY_MIN : next);
                 }});
  AddComfortRow(b, p,
                {"ReducedMotion",
                 {"動きをへらす", "Reduce motion", "減少動態效果", "减少动态效果"},
                 [](int l) { return OnOff(ComfortSettings::ReducedMotion(), l); },
                 [] { ComfortSettings::SetReducedMotion(!ComfortSettings::ReducedMotion()); }});
  // The setting is stored the other way round, as "off", so the shown value is negated while the
  // step flips the stored flag as it is.
  AddComfortRow(b, p,
                {"Vibration",
                 {"バイブレーション", "Vibration", "震動", "振动"},
                 [](int l) { return OnOff(!ComfortSettings::VibrationOff(), l); },
                 [] { ComfortSettings::SetVibrationOff(!ComfortSettings::VibrationOff()); }});
  AddComfortRow(b, p,
                {"LeftHanded",
                 {"左きき用の配置", "Left-handed", "左手模式", "左手模式"},
                 [](int l) { return OnOff(ComfortSettings::LeftHanded(), l); },
                 [] { ComfortSettings::SetLeftHanded(!ComfortSettings::LeftHanded()); }});
  // Hidden only after the rows are built; the button on the settings page brings it up.
  page->SetActive(false);
  return p;
}

// The row is taken by value because its step function is moved into the listener at the end. A
// page without a list gets no row.
void AddComfortRow(Builder& b, const ComfortPage& page, ComfortRow row) {
  if (!page.list) return;
  const auto font = LanguageFont(b.languageNo);
  // No position is given, as the list's grid places the plate. Its size matches the grid's cell.
  GameObject& r = b.Plate(row.name, page.list, b.File("common/panel_paper"), kPaperBorder,
                          vec2(kListWidth, kRowHeight - 4.0f));
  Text& label = b.Label("Label", &r, PickWords(row.label, b.languageNo), 16, vec2(160.0f, 44.0f),
                        vec2(14.0f, 0.0f), kInk, TextAnchor::MiddleLeft, kLeft);
  // With the pivot on the left edge, the offset of 14 is the margin before the words, whatever the
  // width of the label.
  label.GetComponent<RectTransform>()->pivot = vec2(0.0f, 0.5f);
  label.font = font;
  // Longer names shrink from 16 down to 11 to stay clear of the button.
  label.resizeTextForBestFit = true;
  label.resizeTextMinSize = 11;
  label.resizeTextMaxSize = 16;
  GameObject& btn = b.Plate(row.name + "Btn", &r, b.File("settings/lang_btn"), kPillBorder,
                            vec2(104.0f, 38.0f), kRight, vec2(-58.0f, 0.0f));
  btn.AddComponent<Button>();
  btn.AddComponent<ButtonOffset>();
  Text& value = b.Label("Text", &btn, row.value(b.languageNo), 15, vec2(96.0f, 32.0f), vec2(0.0f, 2.0f));
  value.bold = true;
  value.font = font;
  // Kept on one line; a long value gets smaller instead of breaking.
  value.wrap = false;
  value.resizeTextForBestFit = true;
  value.resizeTextMinSize = 10;
  value.resizeTextMaxSize = 15;
  // row.value is copied here, so the list can word the value again in every later Refresh.
  page.shown->push_back({Ref<Text>(&value), row.value});
  const ComfortPage shared = page;
  btn.GetComponent<Button>()->onClick.AddListener([shared, step = std::move(row.step)] {
    // The step has to come first, since Refresh reads the values back from the settings.
    step();
    Refresh(shared);
  });
}

}  // namespace scenes
