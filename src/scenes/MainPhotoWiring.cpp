// The room's photo mode: the photo button on the main screen, and a canvas
// of its own over the interface with the shutter, the back button, the
// hint, the corner stamp that goes into the photo, the saved/failed line
// and the shutter's flash.

#include "presentation/SafeAreaBounds.h"
#include "presentation/SafeAreaHeight.h"
#include "room/MainScript.h"
#include "room/PhotoMode.h"
#include "room/PhotoTexts.h"
#include "scenes/MainWiring.h"
#include "scenes/SceneCommon.h"
#include "scenes/UiBuilder.h"

namespace scenes {

using namespace platform;
using namespace platform::ui;
using namespace layout;

namespace {

constexpr int kPhotoCanvasOrder = 5;  // over the room's interface, under the adverts and notices
constexpr vec2 kBottomLeft{0.0f, 0.0f};
constexpr vec2 kBottomRight{1.0f, 0.0f};

// A plate button with a word on it, in the player's language.
GameObject& WordButton(Builder& b, const std::string& name, GameObject* parent, const char* plate,
                       PhotoText word, vec2 size, vec2 anchor, vec2 pos, int fontSize) {
  GameObject& o = b.Plate(name, parent, Builder::File(plate), kPillBorder, size, anchor, pos);
  o.AddComponent<Button>();
  Text& t = b.Label("Text", &o, PhotoString(word, b.languageNo), fontSize, size - vec2(12.0f, 8.0f),
                    vec2(0.0f, 2.0f), kWhite);
  t.bold = true;
  t.wrap = false;
  t.resizeTextForBestFit = true;
  t.resizeTextMinSize = 10;
  t.resizeTextMaxSize = fontSize;
  t.font = LanguageFont(b.languageNo);
  return o;
}

void OnClick(GameObject& button, ObjectHandle target, const char* method) {
  if (auto* c = button.GetComponent<Button>()) c->onClick.AddCall(target, method);
}

}  // namespace

void WirePhoto(MainParts& parts) {
  World& world = parts.world;
  const MainLayout& ui = parts.ui;
  Builder b(world, PictureLanguageNo());
  GameObject& object = world.CreateObject("PhotoMode");
  auto& photo = object.AddComponent<PhotoMode>();
  photo.languageNo = b.languageNo;

  // The photo button, bottom right, clear of the view's middle, the level
  // badge, the side menu and the compass in front of the view.
  GameObject& button = WordButton(b, "PhotoBtn", ui.MainPanel, "common/btn_sky", PhotoText::PhotoButton,
                                  vec2(72.0f, 44.0f), kBottomRight, vec2(-44.0f, 130.0f), 16);
  OnClick(button, object.Handle(), "EnterPhotoMode");

  // What hides while framing: the main screen and the overlay's marks.
  for (GameObject* o : {ui.MainPanel, ui.overlayCanvas})
    if (o) photo.hiddenInterface.emplace_back(&o->AddComponent<CanvasGroup>());

  GameObject& canvas = CreateCanvas(world, "PhotoCanvas", kPhotoCanvasOrder);
  // The flash first: under the buttons.
  GameObject& flash = b.Fill("PhotoFlash", &canvas);
  Image& flashImage = Builder::Picture(flash, Builder::File("common/white"), kWhiteBorder);
  flashImage.raycastTarget = false;
  flashImage.color = vec4(1.0f, 1.0f, 1.0f, 0.0f);
  flash.SetActive(false);
  photo.flash = &flashImage;

  // The stamp: a small paper frame with the date, in the bottom right
  // corner of the screen itself (a photo has no safe area).
  GameObject& stamp = b.Plate("PhotoStamp", &canvas, Builder::File("common/panel_paper"), kPaperBorder,
                              vec2(112.0f, 34.0f), kBottomRight, vec2(-64.0f, 25.0f));
  stamp.GetComponent<Image>()->raycastTarget = false;
  Text& date = b.Label("Date", &stamp, "2026.01.01", 15, vec2(100.0f, 26.0f), vec2(0.0f, 1.0f), kInk);
  date.bold = true;
  stamp.SetActive(false);
  photo.stamp = &stamp;
  photo.stampDate = &date;

  GameObject& panel = b.Fill("PhotoPanel", &canvas);
  panel.AddComponent<SafeAreaBounds>();
  panel.AddComponent<SafeAreaHeight>();
  photo.photoPanel = &panel;
  photo.photoPanelGroup = &panel.AddComponent<CanvasGroup>();
  GameObject& hint = b.Plate("PhotoHint", &panel, Builder::File("common/panel_dark"), kDarkBorder,
                             vec2(300.0f, 34.0f), kTop, vec2(0.0f, -30.0f));
  hint.GetComponent<Image>()->raycastTarget = false;
  Text& hintText = b.Label("Text", &hint, PhotoString(PhotoText::Hint, b.languageNo), 14, vec2(284.0f, 28.0f),
                           vec2(0.0f), kWhite);
  hintText.wrap = false;
  hintText.resizeTextForBestFit = true;
  hintText.resizeTextMinSize = 9;
  hintText.resizeTextMaxSize = 14;
  hintText.font = LanguageFont(b.languageNo);
  GameObject& shutter = WordButton(b, "ShutterBtn", &panel, "common/btn_coral", PhotoText::Shutter,
                                   vec2(128.0f, 56.0f), kBottom, vec2(0.0f, 70.0f), 22);
  OnClick(shutter, object.Handle(), "TakePhoto");
  GameObject& back = WordButton(b, "PhotoBackBtn", &panel, "common/btn_grey", PhotoText::Back,
                                vec2(84.0f, 44.0f), kBottomLeft, vec2(56.0f, 70.0f), 16);
  OnClick(back, object.Handle(), "ExitPhotoMode");
  panel.SetActive(false);

  // The line that says how the shot went, under the top strip.
  GameObject& messageArea = b.Fill("PhotoMessageArea", &canvas);
  messageArea.AddComponent<SafeAreaBounds>();
  GameObject& message = b.Plate("PhotoMessage", &messageArea, Builder::File("common/panel"), kPanelBorder,
                                vec2(330.0f, 56.0f), kTop, vec2(0.0f, -90.0f));
  message.GetComponent<Image>()->raycastTarget = false;
  Text& messageText = b.Label("Text", &message, "", 14, vec2(306.0f, 46.0f), vec2(0.0f), kInk);
  messageText.resizeTextForBestFit = true;
  messageText.resizeTextMinSize = 9;
  messageText.resizeTextMaxSize = 14;
  messageText.font = LanguageFont(b.languageNo);
  message.SetActive(false);
  photo.messagePlate = &message;
  photo.messageText = &messageText;

  for (GameObject* o : {ui.NovelPanel, ui.LevelUpPanel, ui.QuitAppPanel, ui.ItemPanel, ui.SettingPanel,
                        ui.ManualPanel, ui.MovieWindow, ui.RequestReviewPanel, ui.IntersAdPanel,
                        ui.EndingPanel, ui.LastChoiceWindow, ui.CreditWindow})
    if (o) photo.interruptions.emplace_back(o->Handle());
  const Ref<MainScript> main(parts.managers ? parts.managers->GetComponent<MainScript>() : nullptr);
  photo.bannerWanted = [main] {
    const MainScript* m = main.get();
    return !m || m->isMenuActive;
  };
}

}  // namespace scenes
