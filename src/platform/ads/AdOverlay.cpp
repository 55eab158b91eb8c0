/*
 * Draws the ad network's state and passes the player's taps back to it. Build creates the whole
 * set of objects once, hidden, and keeps handles to the parts that change. After that LateUpdate
 * asks the network in each frame what is showing and switches, fills and places those parts, so
 * the overlay holds no ad state of its own. Taps travel the other way: the buttons call CloseAd or
 * ClickAd by name, and these forward to the network. InstallAdNetwork sets up both halves.
 */
#include "platform/ads/AdOverlay.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"

#include <cmath>

namespace platform::ads {
namespace {

using namespace platform::ui;

constexpr int kOverlayOrder = 10000;  // above every canvas of the game
constexpr vec4 kInk{0.29f, 0.18f, 0.0f, 1.0f};

RectTransform& Rect(GameObject& o) { return *o.GetComponent<RectTransform>(); }

// The text with its "{}" replaced by n.
std::string WithNumber(const std::string& text, int n) {
  // Only the first "{}" is replaced, and a text without one comes back unchanged: "Reward in {} s"
  // with 7 gives "Reward in 7 s".
  std::string out = text;
  if (const size_t at = out.find("{}"); at != std::string::npos) out.replace(at, 2, std::to_string(n));
  return out;
}

GameObject& AddText(World& world, GameObject& parent, const char* name, const std::string& s, int size,
                    vec2 box, vec2 position, vec4 color) {
  GameObject& o = CreateUiObject(world, name, &parent, box);
  Rect(o).SetAnchoredPosition(position);
  auto& t = o.AddComponent<Text>();
  t.text = s;
  t.fontSize = size;
  t.color = color;
  t.alignment = text::TextAnchor::MiddleCenter;
  return o;
}

GameObject& AddPanel(World& world, GameObject& parent, const char* name, vec2 size, vec2 position,
                     const char* sprite = "ui/common/panel.png") {
  GameObject& o = CreateUiObject(world, name, &parent, size);
  Rect(o).SetAnchoredPosition(position);
  auto& image = o.AddComponent<Image>();
  // The 48 on each side is the sprite's border; drawn as Sliced, the corners keep their shape at
  // different panel sizes.
  image.sprite = Sprite::Load(sprite, {48, 48, 48, 48});
  image.type = ImageType::Sliced;
  return o;
}

}  // namespace

void AdOverlay::RegisterMethods(MethodTable<AdOverlay>& t) {
  // These names must match the strings given to AddCall in Build, since the buttons find the
  // methods by name.
  t.Add("CloseAd", &AdOverlay::CloseAd);
  t.Add("ClickAd", &AdOverlay::ClickAd);
}

// Looked up on each use and not stored, so the callers test for null and do nothing while no
// network is installed.
AdNetwork* AdOverlay::Network() const { return Engine::Get().Service<AdNetwork>(); }

void AdOverlay::CloseAd() {
  if (AdNetwork* n = Network()) n->Close();
}

void AdOverlay::ClickAd() {
  if (AdNetwork* n = Network()) n->Click();
}

void AdOverlay::Awake() { Build(); }

void AdOverlay::Build() {
  World& world = gameObject().GetWorld();
  GameObject& canvas = CreateCanvas(world, "AdCanvas", kOverlayOrder);
  // Hanging the canvas under this object makes it share the object's life, including being kept
  // across scenes.
  canvas.SetParent(&gameObject(), false);

  // Banner strips: the standard banner at the top right, the full-width one across the top.
  for (int i = 0; i < 2; ++i) {
    GameObject& strip = AddPanel(world, canvas, i == 0 ? "Banner" : "SmartBanner",
                                 {i == 0 ? 320.0f : 360.0f, 50.0f}, {0, -25}, "ui/common/panel_paper.png");
    auto& r = Rect(strip);
    // Index 0 is tied to the right edge and index 1 to the middle, both at the top. With the pivot
    // at half height, -25 puts a strip 50 high flush with the top edge. KeepInSafeArea uses the
    // same offsets and has to change with them.
    r.anchorMin = r.anchorMax = {i == 0 ? 1.0f : 0.5f, 1.0f};
    r.pivot = {i == 0 ? 1.0f : 0.5f, 0.5f};
    strip.AddComponent<Button>().onClick.AddCall(ObjectHandle(&gameObject()), "ClickAd");
    GameObject& icon = CreateUiObject(world, "Icon", &strip, {40, 40});
    Rect(icon).anchorMin = Rect(icon).anchorMax = {0.0f, 0.5f};
    Rect(icon).SetAnchoredPosition({28, 0});
    icon.AddComponent<Image>().sprite = Sprite::Load("ui/icon/icon_192.png");
    bannerLines[i] = &AddText(world, strip, "Text", texts.bannerLine, 14, {230, 40}, {20, 0}, kInk);
    GameObject& badge = AddText(world, strip, "Badge", texts.adBadge, 10, {60, 14}, {0, 17}, kInk);
    bannerBadges[i] = &badge;
    // Strips start hidden; LateUpdate turns them on once the network reports a banner of that
    // size.
    strip.SetActive(false);
    banners[i] = &strip;
  }

  // The full-screen card, over a dimmed screen that takes every touch.
  GameObject& cover = CreateUiObject(world, "FullScreenAd", &canvas);
  Rect(cover).Stretch();
  cover.AddComponent<Image>().color = {0.05f, 0.04f, 0.08f, 0.92f};
  GameObject& body = AddPanel(world, cover, "Card", {300, 420}, {0, 0});
  body.AddComponent<Button>().onClick.AddCall(ObjectHandle(&gameObject()), "ClickAd");
  GameObject& icon = CreateUiObject(world, "Icon", &body, {150, 150});
  Rect(icon).SetAnchoredPosition({0, 70});
  icon.AddComponent<Image>().sprite = Sprite::Load("ui/icon/icon_512.png");
  title = &AddText(world, body, "Title", "wumbles", 26, {260, 40}, {0, -40}, kInk);
  cardLine = &AddText(world, body, "Line", texts.cardLine, 14, {260, 40}, {0, -80}, kInk);
  countdown = &AddText(world, body, "Countdown", "", 16, {260, 30}, {0, -140}, kInk);
  GameObject& bar = CreateUiObject(world, "Progress", &body, {240, 8});
  Rect(bar).SetAnchoredPosition({0, -170});
  auto& fill = bar.AddComponent<Image>();
  fill.color = {0.98f, 0.55f, 0.35f, 1.0f};
  fill.type = ImageType::Filled;
  fill.fillMethod = FillMethod::Horizontal;
  progress = &bar;
  testBadge = &AddText(world, body, "TestBadge", texts.testBadge, 12, {100, 20}, {-95, 195}, kInk);
  // A child of the cover and not of the card, so its anchors refer to the corner of the screen.
  GameObject& close = CreateUiObject(world, "CloseBtn", &cover, {56, 56});
  Rect(close).anchorMin = Rect(close).anchorMax = {1.0f, 1.0f};
  Rect(close).SetAnchoredPosition({-40, -44});
  close.AddComponent<Image>().sprite = Sprite::Load("ui/common/btn_close_round.png");
  close.AddComponent<Button>().onClick.AddCall(ObjectHandle(&gameObject()), "CloseAd");
  closeButton = &close;
  // Hidden only after its children are built; LateUpdate shows it while an ad is up.
  cover.SetActive(false);
  fullScreen = &cover;
  card = &body;
}

void AdOverlay::SetTexts(AdTexts words, std::shared_ptr<text::Font> face) {
  texts = std::move(words);
  font = std::move(face);
  // Labels that don't exist yet are skipped; Build takes its wording from texts later. With a null
  // font a label keeps the face it has.
  const auto set = [&](const ObjectHandle& h, const std::string& s) {
    if (GameObject* o = h.get()) {
      Text* t = o->GetComponent<Text>();
      t->text = s;
      if (font) t->font = font;
    }
  };
  for (int i = 0; i < 2; ++i) {
    set(bannerLines[i], texts.bannerLine);
    set(bannerBadges[i], texts.adBadge);
  }
  set(cardLine, texts.cardLine);
  set(testBadge, texts.testBadge);
  set(title, "wumbles");
  set(countdown, "");
}

void AdOverlay::KeepInSafeArea() {
  const Screen& screen = Engine::Get().screen;
  // Turns screen pixels into canvas units, which anchored positions use.
  const float units = Canvas::DisplayRatio(screen);
  const platform::Rect& safe = screen.safeArea;
  // The safe area's y is measured from the bottom, so what remains above it is the top inset. With
  // a height of 2400, y 0, a safe height of 2300 and a ratio of 0.5, top is 50 and the strips move
  // from -25 to -75.
  const float top = (static_cast<float>(screen.height) - safe.y - safe.height) * units;
  const float right = (static_cast<float>(screen.width) - safe.x - safe.width) * units;
  for (int i = 0; i < 2; ++i)
    if (GameObject* strip = banners[i].get())
      Rect(*strip).SetAnchoredPosition({i == 0 ? -right : 0.0f, -25.0f - top});
  if (GameObject* close = closeButton.get()) Rect(*close).SetAnchoredPosition({-40.0f - right, -44.0f - top});
}

void AdOverlay::LateUpdate() {
  AdNetwork* network = Network();
  if (!network) return;
  KeepInSafeArea();
  // Banners, by kind.
  bool shown[2] = {false, false};
  bool test[2] = {false, false};
  // There is one strip for each size, so two visible banners of the same size share it, and the
  // later one in the list decides the badge.
  for (const auto& b : network->BannersShown()) {
    const int i = b->Size() == AdSize::Banner ? 0 : 1;
    shown[i] = true;
    test[i] = b->UnitId() == TEST_BANNER_ID;
  }
  for (int i = 0; i < 2; ++i) {
    if (GameObject* strip = banners[i].get()) strip->SetActive(shown[i]);
    if (GameObject* badge = bannerBadges[i].get())
      badge->GetComponent<Text>()->text = test[i] ? texts.testBadge : texts.adBadge;
  }

  // The full-screen advert.
  const auto showing = network->Showing();
  // Without a cover there is nothing more to update; the banners above have been handled by then.
  GameObject* cover = fullScreen.get();
  if (!cover) return;
  cover->SetActive(showing.has_value());
  if (!showing) return;
  if (GameObject* badge = testBadge.get()) badge->SetActive(showing->test);
  if (GameObject* button = closeButton.get()) button->SetActive(showing->canClose);
  Text* count = countdown.get() ? countdown->GetComponent<Text>() : nullptr;
  Image* bar = progress.get() ? progress->GetComponent<Image>() : nullptr;
  if (showing->kind == AdKind::Rewarded) {
    // Clamped because the ad stays up after the video has ended, when elapsed goes past length.
    const double left = std::max(0.0, showing->length - showing->elapsed);
    if (count)
      count->text = showing->rewardEarned ? texts.rewardEarned
                                          : WithNumber(texts.rewardIn, static_cast<int>(std::ceil(left)));
    if (bar) {
      // An interstitial hides the bar, so a video has to turn it on again. Five seconds of fifteen
      // fill a third of it, and a video of no length counts as full.
      bar->gameObject().SetActive(true);
      bar->fillAmount =
          showing->length > 0 ? static_cast<float>(std::min(1.0, showing->elapsed / showing->length)) : 1.0f;
    }
  } else {
    if (count) count->text = "";
    if (bar) bar->gameObject().SetActive(false);
  }
}

AdNetwork& InstallAdNetwork(Engine& engine, NetworkSettings settings) {
  // The stage list gets a bare pointer and the caller a reference, so both rely on the network
  // living on after this local pointer is gone.
  auto network = std::make_shared<AdNetwork>(settings);
  engine.SetService(network);
  engine.realTimeStages.push_back(network.get());
  GameObject& holder = engine.world.CreateObject("AdOverlay");
  engine.world.DontDestroyOnLoad(holder);
  // Added after the service is set, so the overlay can find the network from its first update.
  holder.AddComponent<AdOverlay>();
  return *network;
}

}  // namespace platform::ads
