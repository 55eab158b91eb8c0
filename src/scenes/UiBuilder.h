#pragma once
// The small vocabulary the scenes' layouts are written in: screen anchors,
// the nine-slice borders of the stretching pictures, the ink colours, and a
// builder of named boxes, pictures, plates, buttons and labels under one
// language's pictures (the canvas is 640 units wide, portrait).

#include "platform/World.h"
#include "platform/text/Font.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"

#include <fmt/format.h>

#include <string>

namespace scenes {

// The language suffix of the pictures with words for a "KEY_LANGUAGE"
// value: 1 "ja", 2 "en", 3 "tw", 4 "cn"; anything else "ja".
[[nodiscard]] inline const char* PictureLanguage(int languageNo) {
  switch (languageNo) {
    case 2:
      return "en";
    case 3:
      return "tw";
    case 4:
      return "cn";
    default:
      return "ja";
  }
}

}  // namespace scenes

namespace scenes::layout {

using namespace platform;
using namespace platform::ui;
using text::TextAnchor;

// A label in a language's own design of the face: the Chinese ones draw
// with theirs, Japanese and English keep the label's face.
inline void UseLanguageFace(Text& label, int languageNo) {
  if (languageNo == 3) label.font = text::Font::Bundled(text::Font::Face::TraditionalChinese);
  if (languageNo == 4) label.font = text::Font::Bundled(text::Font::Face::SimplifiedChinese);
}

// Anchors of the screen's edges and corners (anchorMin = anchorMax).
inline constexpr platform::vec2 kCenter{0.5f, 0.5f};
inline constexpr platform::vec2 kTop{0.5f, 1.0f};
inline constexpr platform::vec2 kBottom{0.5f, 0.0f};
inline constexpr platform::vec2 kLeft{0.0f, 0.5f};
inline constexpr platform::vec2 kRight{1.0f, 0.5f};
inline constexpr platform::vec2 kTopLeft{0.0f, 1.0f};
inline constexpr platform::vec2 kTopRight{1.0f, 1.0f};

inline constexpr platform::vec4 kInk{0x4A / 255.0f, 0x2D / 255.0f, 0x01 / 255.0f, 1.0f};
inline constexpr platform::vec4 kWhite{1.0f};

// Nine-slice borders (left, top, right, bottom, pixels) of the pictures that stretch.
inline constexpr platform::vec4 kPanelBorder{48, 48, 48, 48};
inline constexpr platform::vec4 kPaperBorder{30, 30, 30, 30};
inline constexpr platform::vec4 kDarkBorder{32, 32, 32, 32};
inline constexpr platform::vec4 kPillBorder{44, 36, 44, 40};
inline constexpr platform::vec4 kSideBaseBorder{52, 52, 8, 52};
inline constexpr platform::vec4 kNextBaseBorder{30, 30, 30, 30};
inline constexpr platform::vec4 kTextBoxBorder{60, 60, 60, 60};
inline constexpr platform::vec4 kSlotBorder{44, 44, 44, 44};
inline constexpr platform::vec4 kLabelPlateBorder{28, 28, 28, 28};
inline constexpr platform::vec4 kSliderBorder{18, 16, 18, 16};
inline constexpr platform::vec4 kChoiceBorder{48, 38, 48, 42};
inline constexpr platform::vec4 kNamePlateBorder{36, 30, 36, 30};
inline constexpr platform::vec4 kWhiteBorder{2, 2, 2, 2};

// Builds elements under one language's pictures.
class Builder {
 public:
  Builder(World& world, int languageNo)
      : world(world), languageNo(languageNo), lang(PictureLanguage(languageNo)) {}

  // A plain rectangle placed at pos from its anchor.
  GameObject& Box(const std::string& name, GameObject* parent, vec2 size, vec2 anchor = kCenter,
                  vec2 pos = vec2(0.0f), vec2 pivot = vec2(0.5f)) {
    GameObject& o = CreateUiObject(world, name, parent, size);
    auto* rt = o.GetComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = pivot;
    rt->SetAnchoredPosition(pos);
    return o;
  }
  // A rectangle that fills its parent.
  GameObject& Fill(const std::string& name, GameObject* parent) {
    GameObject& o = CreateUiObject(world, name, parent);
    o.GetComponent<RectTransform>()->Stretch();
    return o;
  }

  // "ui/main/tab_item" + "_en.png" for pictures with words.
  [[nodiscard]] std::string Words(const std::string& base) const {
    return fmt::format("ui/{}_{}.png", base, lang);
  }
  [[nodiscard]] static std::string File(const std::string& base) { return fmt::format("ui/{}.png", base); }

  static Image& Picture(GameObject& o, const std::string& file, vec4 border = vec4(0.0f)) {
    auto& image = o.AddComponent<Image>();
    image.sprite = Sprite::Load(file, border);
    if (border != vec4(0.0f)) image.type = ImageType::Sliced;
    return image;
  }
  // An image at the picture's own size.
  GameObject& Pic(const std::string& name, GameObject* parent, const std::string& file, vec2 anchor = kCenter,
                  vec2 pos = vec2(0.0f), vec2 pivot = vec2(0.5f)) {
    GameObject& o = Box(name, parent, vec2(10.0f), anchor, pos, pivot);
    Picture(o, file).SetNativeSize();
    return o;
  }
  // A stretched (nine-slice) image of the given size.
  GameObject& Plate(const std::string& name, GameObject* parent, const std::string& file, vec4 border,
                    vec2 size, vec2 anchor = kCenter, vec2 pos = vec2(0.0f), vec2 pivot = vec2(0.5f)) {
    GameObject& o = Box(name, parent, size, anchor, pos, pivot);
    Picture(o, file, border);
    return o;
  }
  // A button of a picture at its own size.
  GameObject& PicButton(const std::string& name, GameObject* parent, const std::string& file,
                        vec2 anchor = kCenter, vec2 pos = vec2(0.0f)) {
    GameObject& o = Pic(name, parent, file, anchor, pos);
    o.AddComponent<Button>();
    return o;
  }
  // A pill button with a label.
  GameObject& PillButton(const std::string& name, GameObject* parent, const std::string& file,
                         const std::string& label, vec2 size, vec2 anchor = kCenter, vec2 pos = vec2(0.0f)) {
    GameObject& o = Plate(name, parent, file, kPillBorder, size, anchor, pos);
    o.AddComponent<Button>();
    auto& t = Label("Text", &o, label, 18, size, vec2(0.0f, 3.0f), kWhite, TextAnchor::MiddleCenter);
    t.bold = true;
    return o;
  }
  Text& Label(const std::string& name, GameObject* parent, const std::string& s, int size, vec2 box, vec2 pos,
              vec4 color = kInk, TextAnchor align = TextAnchor::MiddleCenter, vec2 anchor = kCenter) {
    GameObject& o = Box(name, parent, box, anchor, pos);
    auto& t = o.AddComponent<Text>();
    t.text = s;
    t.fontSize = size;
    t.color = color;
    t.alignment = align;
    return t;
  }
  // A full-screen dimming backdrop that takes the touches behind a panel.
  GameObject& Dim(const std::string& name, GameObject* parent, float alpha) {
    GameObject& o = Fill(name, parent);
    auto& image = Picture(o, File("common/white"), kWhiteBorder);
    image.color = vec4(0.0f, 0.0f, 0.0f, alpha);
    return o;
  }
  // A round close button at a window's top-right corner.
  GameObject& CloseRound(const std::string& name, GameObject* window) {
    return PicButton(name, window, File("common/btn_close_round"), kTopRight, vec2(-14.0f, -14.0f));
  }
  // The two buttons of a 300 x 230 dialog picture, centres at (165, 385)
  // and (435, 385) of its 600 x 460 pixels.
  GameObject& DialogButton(const std::string& name, GameObject* dialog, const std::string& file, bool left) {
    return PicButton(name, dialog, file, kCenter, vec2(left ? -67.5f : 67.5f, -77.5f));
  }

  World& world;
  int languageNo;  // "KEY_LANGUAGE"'s value
  const char* lang;
};

}  // namespace scenes::layout
