// The room's online parts: the television's house advert, the version label
// of the about page, its buttons for the maker's pages and the store page,
// and the review button's store page.

#include "online/OnlineSettings.h"
#include "online/VersionManager.h"
#include "online/WebImageTexture.h"
#include "online/WebViewManager.h"
#include "platform/Engine.h"
#include "platform/ui/Controls.h"
#include "room/MainScript.h"
#include "scenes/MainWiring.h"
#include "scenes/SceneCommon.h"
#include "scenes/UiBuilder.h"

namespace scenes {

using namespace platform;
using namespace platform::ui;
using namespace layout;

// Runs after the layout and the managers exist, because it reads the version label, the about page
// and MainScript out of parts. Each call creates its own pair of manager objects, so call it once
// per room.
void WireOnline(MainParts& parts) {
  World& world = parts.world;
  if (GameObject* tv = world.Find("TvScreen")) tv->AddComponent<WebImageTexture>();

  GameObject& pages = world.CreateObject("WebViewManager");
  pages.AddComponent<WebViewManager>();
  GameObject& version = world.CreateObject("VersionManager");
  auto& versionManager = version.AddComponent<VersionManager>();
  versionManager.versionText = parts.ui.versionText;

  // Without a managers object, or a MainScript on it, the review address is left as it was and the
  // rest is still wired.
  if (MainScript* main = parts.managers ? parts.managers->GetComponent<MainScript>() : nullptr)
    main->reviewPageUrl = OnlineSettings::Current().storePage;

  // Four small buttons under the about page's picture.
  GameObject* about = parts.ui.AboutThisAppContents;
  // Only the link buttons depend on the about page; wiring that must happen regardless belongs
  // above this return.
  if (!about) return;
  Builder b(world, PictureLanguageNo());
  struct Link {
    const char* name;
    const char* label;
    // The object that receives the click: the web pages go to WebViewManager's object, the store
    // page to VersionManager's.
    ObjectHandle target;
    const char* method;
  };
  const Link links[] = {{"BtnHomePage", "Home", pages.Handle(), "OpenKorvaneSite"},
                        {"BtnPrivacy", "Privacy", pages.Handle(), "OpenPrivacyPolicy"},
                        {"BtnTrade", "Legal", pages.Handle(), "OpenTrade"},
                        {"BtnStorePage", "Store", version.Handle(), "OpenStorePage"}};
  // Centres the row: four buttons at a step of 74 sit at -111, -37, 37 and 111. Being 70 wide,
  // they leave gaps of 4; another link needs a new start value.
  float x = -111.0f;
  for (const Link& link : links) {
    GameObject& btn = b.PillButton(link.name, about, b.File("settings/lang_btn"), link.label,
                                   vec2(70.0f, 32.0f), kBottom, vec2(x, -22.0f));
    if (auto* label = btn.GetComponentInChildren<Text>(true)) {
      label->fontSize = 13;
      label->color = kInk;
    }
    // The method is passed as text, so the compiler won't catch a renamed handler.
    if (auto* button = btn.GetComponent<Button>()) button->onClick.AddCall(link.target, link.method);
    x += 74.0f;
  }
}

}  // namespace scenes
