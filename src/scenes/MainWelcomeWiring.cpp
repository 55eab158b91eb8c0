// The welcome-back card: a layer over the whole screen that takes the
// closing tap, and on it a small card with a title, the lines of what
// happened and a hint that a tap closes it. Built hidden, over the room's
// panels and under the scene's cover; its texts are written when it shows.

#include "platform/ui/FitInSafeArea.h"
#include "room/WelcomeBack.h"
#include "scenes/MainWiring.h"
#include "scenes/SceneCommon.h"
#include "scenes/UiBuilder.h"

namespace scenes {

using namespace layout;

void WireWelcome(MainParts& parts) {
  if (!parts.managers || !parts.ui.canvas) return;
  Builder b(parts.world, PictureLanguageNo());
  GameObject& panel = b.Dim("WelcomeBackPanel", parts.ui.canvas, 0.25f);
  panel.AddComponent<Button>();
  GameObject& card = b.Plate("WelcomeBackCard", &panel, Builder::File("common/panel"), kPanelBorder,
                             vec2(300.0f, 250.0f), kCenter, vec2(0.0f, 20.0f));
  card.AddComponent<Button>();
  card.AddComponent<FitInSafeArea>();
  const std::shared_ptr<text::Font> font = LanguageFont(b.languageNo);
  Text& title = b.Label("WelcomeTitle", &card, "", 21, vec2(260.0f, 32.0f), vec2(0.0f, 88.0f));
  title.bold = true;
  Text& body = b.Label("WelcomeText", &card, "", 15, vec2(260.0f, 138.0f), vec2(0.0f, -4.0f));
  body.lineSpacing = 1.2f;
  body.resizeTextForBestFit = true;
  body.resizeTextMinSize = 10;
  body.resizeTextMaxSize = 15;
  Text& hint = b.Label("WelcomeCloseText", &card, "", 12, vec2(260.0f, 22.0f), vec2(0.0f, -96.0f),
                       vec4(kInk.r, kInk.g, kInk.b, 0.6f));
  for (Text* t : {&title, &body, &hint}) t->font = font;
  panel.SetActive(false);

  auto& welcome = parts.managers->AddComponent<WelcomeBack>();
  welcome.WelcomeBackPanel = &panel;
  welcome.titleText = &title;
  welcome.bodyText = &body;
  welcome.closeText = &hint;
  for (GameObject* button : {&panel, &card})
    button->GetComponent<Button>()->onClick.AddCall(parts.managers->Handle(), "CloseWelcomeBack", {});
}

}  // namespace scenes
