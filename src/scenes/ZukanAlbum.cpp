/*
 * Builds the photo album of the picture book once, when the page is laid out: a tab, a scrolling
 * grid that starts empty, a full view, a delete confirmation and a message plate. BuildAlbum makes
 * the elements and stores pointers to them in one AlbumView, the state they share. Buttons then
 * reach that view, or the book's ZukanScript, through methods bound by name. The script is also
 * given the album panel, the tab and a back handler. Everything but the tab starts out hidden,
 * directly or through its parent.
 */
#include "scenes/ZukanAlbum.h"

#include "book/AlbumView.h"
#include "book/ZukanScript.h"
#include "platform/ui/FitInSafeArea.h"
#include "room/PhotoTexts.h"
#include "scenes/SceneCommon.h"
#include "scenes/UiBuilder.h"

namespace scenes {

using namespace platform;
using namespace platform::ui;
using namespace layout;

namespace {

// The grid keeps to the left of the tabs, where the lists' boxes are.
constexpr vec2 GRID_SIZE{264.0f, 390.0f};
// Offset from the page's centre. On the 360-unit page the grid runs from 180 - 36 - 132 = 12 to
// 276, the same left margin and width as the wumble boxes.
constexpr vec2 GRID_POS{-36.0f, -20.0f};
constexpr vec2 THUMB_SIZE{84.0f, 150.0f};

// The method is bound by its name as text, so renaming it in the target class breaks the button
// without a compile error. An object with no Button is skipped silently.
void OnClick(GameObject& button, ObjectHandle target, const char* method, CallArg argument = {}) {
  if (auto* c = button.GetComponent<Button>()) c->onClick.AddCall(target, method, std::move(argument));
}

// Unlike Builder::Words, which names a picture file, this makes a text label. Best fit lets a
// longer translation shrink from size down to 9, so size should not be below 9.
Text& Words(Builder& b, const std::string& name, GameObject* parent, PhotoText word, int size, vec2 box,
            vec2 pos, vec4 color = kInk) {
  Text& t = b.Label(name, parent, PhotoString(word, b.languageNo), size, box, pos, color);
  t.font = LanguageFont(b.languageNo);
  t.resizeTextForBestFit = true;
  t.resizeTextMinSize = 9;
  t.resizeTextMaxSize = size;
  return t;
}

}  // namespace

// The tab's y of -300 continues the 160-unit step of the other two, at 20 and -140.
void BuildAlbum(Builder& b, GameObject& panel, GameObject& tabs, ZukanScript& script) {
  // The tab, under the other two.
  GameObject& tab = b.Plate("AlbumTab", &tabs, Builder::File("common/btn_lavender"), kPillBorder,
                            vec2(96.0f, 120.0f), kCenter, vec2(-15.0f, -300.0f));
  // Plate adds only an image; without this Button the OnClick for the tab below would do nothing.
  tab.AddComponent<Button>();
  Text& tabLabel =
      Words(b, "Text", &tab, PhotoText::AlbumTab, 22, vec2(88.0f, 40.0f), vec2(0.0f, 0.0f), kWhite);
  tabLabel.bold = true;
  tabLabel.wrap = false;

  GameObject& album = b.Fill("AlbumPanel", &panel);
  auto& view = album.AddComponent<AlbumView>();
  view.languageNo = b.languageNo;
  view.thumbSize = THUMB_SIZE;

  GameObject& scroll = b.Box("AlbumScrollView", &album, GRID_SIZE, kCenter, GRID_POS);
  scroll.AddComponent<Image>().color = vec4(0.0f);  // clear, but it takes the drags between the photos
  scroll.AddComponent<RectMask>();
  GameObject& content =
      b.Box("AlbumGrid", &scroll, vec2(GRID_SIZE.x, 10.0f), kTop, vec2(0.0f), vec2(0.5f, 1.0f));
  {
    auto* rt = content.GetComponent<RectTransform>();
    // Replaces Box's single-point anchor with one spanning the top edge. The width in sizeDelta is
    // now added to the parent's, so it must be 0: leaving 264 there would give 528. With the pivot
    // at the top, added height extends downwards.
    rt->anchorMin = vec2(0.0f, 1.0f);
    rt->anchorMax = vec2(1.0f, 1.0f);
    rt->sizeDelta = vec2(0.0f, 10.0f);
  }
  auto& grid = content.AddComponent<GridLayoutGroup>();
  grid.cellSize = THUMB_SIZE;
  grid.spacing = {6.0f, 8.0f};
  // No side padding, as three columns already fill the width: 3 x 84 + 2 x 6 = 264.
  grid.padding = {0.0f, 0.0f, 4.0f, 4.0f};
  grid.constraint = GridConstraint::FixedColumnCount;
  grid.constraintCount = 3;
  auto& sr = scroll.AddComponent<ScrollRect>();
  sr.content = content.GetComponent<RectTransform>();
  sr.horizontal = false;
  view.grid = &content;

  Text& empty = Words(b, "AlbumEmpty", &album, PhotoText::AlbumEmpty, 16, vec2(230.0f, 120.0f), GRID_POS);
  view.emptyNote = &empty.gameObject();
  Text& folder = b.Label("AlbumFolder", &album, "", 10, vec2(330.0f, 26.0f), vec2(0.0f, -232.0f), kInk);
  folder.resizeTextForBestFit = true;
  folder.resizeTextMinSize = 7;
  folder.resizeTextMaxSize = 10;
  view.folderText = &folder;

  // The full view, in the detail view's frame.
  GameObject& full = b.Fill("AlbumFullView", &panel);
  b.Dim("Dim", &full, 0.0f);  // takes the touches meant for the grid behind
  GameObject& frame = b.Plate("AlbumFrame", &full, Builder::File("book/detail_frame"), vec4(46.0f),
                              vec2(330.0f, 470.0f), kCenter, vec2(0.0f, -45.0f));
  frame.AddComponent<FitInSafeArea>();
  GameObject& photo = b.Box("AlbumPhoto", &frame, vec2(290.0f, 330.0f), kCenter, vec2(0.0f, 25.0f));
  auto& raw = photo.AddComponent<RawImage>();
  raw.raycastTarget = false;
  view.fullImage = &raw;
  // Repeats the size of the AlbumPhoto box; change both together.
  view.fullBox = vec2(290.0f, 330.0f);
  Text& date = b.Label("AlbumDate", &frame, "", 15, vec2(200.0f, 26.0f), vec2(0.0f, -165.0f), kInk);
  date.bold = true;
  view.fullDate = &date;
  GameObject& close = b.CloseRound("AlbumCloseBtn", &frame);
  GameObject& remove = b.Plate("AlbumDeleteBtn", &frame, Builder::File("common/btn_coral"), kPillBorder,
                               vec2(130.0f, 44.0f), kCenter, vec2(0.0f, -205.0f));
  remove.AddComponent<Button>();
  Words(b, "Text", &remove, PhotoText::Delete, 18, vec2(118.0f, 36.0f), vec2(0.0f, 2.0f), kWhite).bold = true;
  // Hidden separately, because it is the album panel's sibling and hiding that panel does not
  // reach it.
  full.SetActive(false);
  view.fullView = &full;

  // The confirmation, dimming the whole screen (the page may be shorter).
  GameObject& confirm = b.Fill("AlbumConfirm", panel.Parent() ? panel.Parent() : &panel);
  b.Dim("Dim", &confirm, 0.45f);
  GameObject& window = b.Plate("Window", &confirm, Builder::File("common/panel"), kPanelBorder,
                               vec2(300.0f, 180.0f), kCenter, vec2(0.0f, 0.0f));
  // Under the page's parent the window misses the page's own shrinking, so it needs this itself.
  window.AddComponent<FitInSafeArea>();
  Words(b, "Text", &window, PhotoText::DeleteAsk, 18, vec2(260.0f, 60.0f), vec2(0.0f, 34.0f));
  GameObject& yes =
      b.PicButton("AlbumYesBtn", &window, b.Words("common/btn_yes"), kCenter, vec2(-67.5f, -42.0f));
  GameObject& no = b.PicButton("AlbumNoBtn", &window, b.Words("common/btn_no"), kCenter, vec2(67.5f, -42.0f));
  confirm.SetActive(false);
  view.confirmPanel = &confirm;

  // Created after the full view under the same parent, so it draws over it.
  GameObject& message = b.Plate("AlbumMessage", &panel, Builder::File("common/panel"), kPanelBorder,
                                vec2(300.0f, 50.0f), kTop, vec2(0.0f, -150.0f));
  message.GetComponent<Image>()->raycastTarget = false;
  Text& messageText = b.Label("Text", &message, "", 14, vec2(280.0f, 40.0f), vec2(0.0f), kInk);
  messageText.font = LanguageFont(b.languageNo);
  message.SetActive(false);
  view.messagePlate = &message;
  view.messageText = &messageText;

  const ObjectHandle v = album.Handle();
  OnClick(close, v, "ClosePhoto");
  OnClick(remove, v, "AskDelete");
  OnClick(yes, v, "ConfirmDelete");
  OnClick(no, v, "CancelDelete");
  OnClick(tab, script.gameObject().Handle(), "ShowAlbumView", true);
  // (The album's panels are children of the page, not of the album panel:
  // the full view stands over the tabs and the back button.)
  script.AlbumPanel = &album;
  script.AlbumTab = &tab;
  // The script may call back after the view is gone, so the handler holds a Ref and tests it,
  // answering false then, where a plain pointer would dangle.
  const Ref<AlbumView> ref(&view);
  script.albumBack = [ref] {
    AlbumView* a = ref.get();
    return a && a->Back();
  };
  album.SetActive(false);
}

}  // namespace scenes
