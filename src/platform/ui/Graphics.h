#pragma once
// What the interface draws: images (sprites, nine-slice, fills), raw images
// (any texture, such as a camera's picture) and texts. Every graphic has a
// colour that tweens can change, and a switch for taking touches.

#include "platform/Engine.h"
#include "platform/Tween.h"
#include "platform/render/DrawList2D.h"
#include "platform/render/Texture.h"
#include "platform/text/TextLayout.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <string>

namespace platform::ui {

// A picture for an image: part of a texture, with nine-slice borders.
struct Sprite {
  std::shared_ptr<Texture> texture;
  Rect rect;                   // pixels of the texture (origin bottom-left)
  vec4 border{0.0f};           // pixels: left, bottom, right, top
  float pixelsPerUnit = 2.0f;  // the game's pictures are drawn at 2 pixels per unit
  std::string name;

  [[nodiscard]] vec2 Size() const { return vec2(rect.width, rect.height) / pixelsPerUnit; }
  // A whole picture file under assets/ ("ui/book/frame.png"); border in pixels as
  // left, top, right, bottom (the order the picture notes give).
  [[nodiscard]] static std::shared_ptr<Sprite> Load(const std::string& assetPath,
                                                    vec4 borderLTRB = vec4(0.0f));
  [[nodiscard]] static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture,
                                                           vec4 borderLTRB = vec4(0.0f));
};

class Graphic : public Component, public Colorable {
 public:
  vec4 color{1.0f};
  bool raycastTarget = true;  // takes touches
  // The tint of a button's state (normal, pressed, disabled), multiplied in.
  vec4 stateTint{1.0f};

  [[nodiscard]] vec4 GetColor() const override { return color; }
  void SetColor(vec4 c) override { color = c; }
  [[nodiscard]] RectTransform* Rectangle() const { return GetComponent<RectTransform>(); }

  // Adds this graphic's quads for a frame; alpha is the groups' product.
  virtual void Populate(DrawList2D& list, const RectFrame& frame, float alpha) = 0;
  // Whether a touch at a local point (units from the pivot) hits it.
  [[nodiscard]] virtual bool HitLocal(vec2 local, const RectFrame& frame) const {
    return frame.rect.Contains(local.x, local.y);
  }

 protected:
  [[nodiscard]] vec4 FinalColor(float alpha) const { return color * stateTint * vec4(1, 1, 1, alpha); }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Behaviour<Image, Graphic> {
  WUMBLES_COMPONENT(Image)

 public:
  std::shared_ptr<Sprite> sprite;  // empty: a plain rectangle of the colour
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1.0f;
  // Horizontal: 0 fills from the left, 1 from the right; vertical: 0 from the
  // bottom, 1 from the top; radial: 0 starts at the top.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  // Sizes the rectangle to the sprite's own size.
  void SetNativeSize();
  void Populate(DrawList2D& list, const RectFrame& frame, float alpha) override;
};

class RawImage : public Behaviour<RawImage, Graphic> {
  WUMBLES_COMPONENT(RawImage)

 public:
  std::shared_ptr<Texture> texture;
  Rect uvRect{0, 0, 1, 1};

  void Populate(DrawList2D& list, const RectFrame& frame, float alpha) override;
};

class Text : public Behaviour<Text, Graphic>, public DumpsText {
  WUMBLES_COMPONENT(Text)

 public:
  Text() { raycastTarget = false; }
  std::string text;
  std::shared_ptr<text::Font> font;  // empty: the bundled Japanese face
  int fontSize = 14;
  bool bold = false;
  text::TextAnchor alignment = text::TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  float letterSpacing = 0.0f;
  bool wrap = true;
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  // The layout for the rectangle's current size.
  const text::TextLayoutResult& Layout();
  // The size drawn (the best fit's choice, or fontSize).
  [[nodiscard]] int UsedFontSize() { return static_cast<int>(Layout().fontSize); }
  [[nodiscard]] float PreferredWidth();
  [[nodiscard]] float PreferredHeight();
  [[nodiscard]] std::string DumpText() const override { return text; }
  void Populate(DrawList2D& list, const RectFrame& frame, float alpha) override;

 private:
  [[nodiscard]] text::Font* ActiveFont();
  text::TextLayoutResult cached;
  std::string cachedText;
  text::TextSettings cachedSettings;
  vec2 cachedBox{-1.0f};
  const text::Font* cachedFont = nullptr;
  bool cachedValid = false;
};

}  // namespace platform::ui
