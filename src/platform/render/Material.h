#pragma once
// How a surface looks. Materials are shared between renderers; a renderer
// that changes its own colour or texture offset gets an instance of its own
// (MeshRenderer::GetMaterial), so the shared one stays as it was.
//
// A material file (assets/models/Materials/<name>.json) reads:
//   {"look": "reflection" | "gold" | "clear" | "flat" | "soft" | "sky",
//    "color": [r, g, b, a], "texture": "textures/Foo.png",
//    "reflectivity": 0.5, "smoothness": 0.5, "emission": [r, g, b],
//    "horizonColor": [r, g, b, a], "groundColor": [r, g, b, a]}
// Every key is optional.

#include "platform/Math.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Texture;

enum class Look {
  Soft,        // the game's lit look: soft bands of light, a gentle rim
  Reflection,  // lit, with the sky mirrored in it
  Gold,        // metallic: tinted reflections and a bright highlight
  Clear,       // see-through glass: faint body, bright edges and highlight
  Flat,        // unlit: colour times texture
  Sky,         // drawn behind everything: a sky picture or a gradient
};

[[nodiscard]] std::optional<Look> LookFromName(std::string_view name);

enum class BlendMode { Opaque, Alpha, Additive };

class Material {
 public:
  std::string name;
  Look look = Look::Soft;
  vec4 color{1.0f};
  std::shared_ptr<Texture> mainTexture;  // empty: white
  vec2 mainTextureOffset{0.0f};
  vec2 mainTextureScale{1.0f};
  vec3 emission{0.0f};
  float reflectivity = 0.5f;  // Reflection and Gold: share of the mirrored sky
  float smoothness = 0.5f;    // size and strength of the highlight
  // Sky gradient (used when the sky has no texture): color is the zenith.
  vec4 horizonColor{0.85f, 0.9f, 1.0f, 1.0f};
  vec4 groundColor{0.45f, 0.42f, 0.4f, 1.0f};
  bool doubleSided = false;
  // Opaque unless the look is Clear or the colour's alpha is below 1.
  std::optional<BlendMode> blend;

  [[nodiscard]] std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }
  [[nodiscard]] BlendMode Blend() const;

  // Property names as the scene set-up uses them: "_Color", "_MainTex".
  void SetColor(std::string_view property, vec4 c);
  void SetTextureOffset(std::string_view property, vec2 offset);
  [[nodiscard]] vec2 GetTextureOffset(std::string_view property) const;

  // A material file; a Soft material with a warning when it cannot be read.
  [[nodiscard]] static std::shared_ptr<Material> Load(const std::string& path);
  // "Materials/WumbleReflection" → assets/models/Materials/WumbleReflection.json, cached.
  [[nodiscard]] static std::shared_ptr<Material> LoadResource(const std::string& resourcePath);
};

}  // namespace platform
