/*
 * Builds materials from JSON text and answers how they blend. LoadResource looks in its cache
 * first, then goes through Load, which reads the file and hands the text to ParseMaterial. A
 * failure on that path ends in a logged warning and a usable material, so callers get a non-null
 * pointer.
 */
#include "platform/render/Material.h"
#include "platform/render/MaterialJson.h"

#include "platform/AssetFile.h"
#include "platform/Log.h"
#include "platform/render/Texture.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <map>

namespace platform {

std::optional<Look> LookFromName(std::string_view name) {
  if (name == "soft") return Look::Soft;
  if (name == "reflection") return Look::Reflection;
  if (name == "gold") return Look::Gold;
  if (name == "clear") return Look::Clear;
  if (name == "flat") return Look::Flat;
  if (name == "sky") return Look::Sky;
  return std::nullopt;
}

BlendMode Material::Blend() const {
  if (blend) return *blend;
  // An explicit blend has already won. The threshold sits just below 1 so that an alpha off by
  // rounding still counts as opaque.
  return look == Look::Clear || color.a < 0.999f ? BlendMode::Alpha : BlendMode::Opaque;
}

// An empty property name means the main colour. Emission has no alpha, so the fourth component is
// dropped there.
void Material::SetColor(std::string_view property, vec4 c) {
  if (property == "_Color" || property.empty())
    color = c;
  else if (property == "_EmissionColor")
    emission = vec3(c);
  else
    Log::Warningf("material {}: no colour property {}", name, property);
}

void Material::SetTextureOffset(std::string_view property, vec2 offset) {
  if (property == "_MainTex" || property.empty())
    mainTextureOffset = offset;
  else
    Log::Warningf("material {}: no texture property {}", name, property);
}

vec2 Material::GetTextureOffset(std::string_view property) const {
  return property == "_MainTex" || property.empty() ? mainTextureOffset : vec2(0.0f);
}

std::shared_ptr<Material> Material::Load(const std::string& path) {
  const auto text = ReadAssetFile(path);
  if (!text) {
    auto m = std::make_shared<Material>();
    m->name = path;
    Log::Notice(fmt::format("material {}: cannot be read; a plain material stands in", path),
                LogLevel::Warning);
    return m;
  }
  return ParseMaterial(*text, path);
}

std::shared_ptr<Material> ParseMaterial(std::string_view text, const std::string& path) {
  auto m = std::make_shared<Material>();
  m->name = path;
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    auto color = [&](const char* key, vec4& out) {
      if (!j.contains(key)) return;
      const auto& a = j.at(key);
      // A short array changes just the components it has: [1, 0, 0] leaves the alpha at its
      // default. An entry that is not a number throws and ends the parsing below.
      for (size_t i = 0; i < 4 && i < a.size(); ++i) out[static_cast<int>(i)] = a.at(i).get<float>();
    };
    if (j.contains("look")) {
      const auto name = j.at("look").get<std::string>();
      if (auto look = LookFromName(name))
        m->look = *look;
      else
        Log::Warningf("material {}: unknown look {}", path, name);
    }
    color("color", m->color);
    color("horizonColor", m->horizonColor);
    color("groundColor", m->groundColor);
    // The helper writes a vec4, so emission passes through one; starting from the current value
    // keeps it when the key is absent.
    vec4 emission(m->emission, 0.0f);
    color("emission", emission);
    m->emission = vec3(emission);
    m->reflectivity = j.value("reflectivity", m->reflectivity);
    m->smoothness = j.value("smoothness", m->smoothness);
    m->doubleSided = j.value("doubleSided", m->doubleSided);
    if (j.contains("texture")) {
      // A picture under assets/ only.
      const std::filesystem::path texture(j.at("texture").get<std::string>());
      // Any ".." part is refused, even in a path such as "a/../b.png" that would end up inside
      // again.
      const bool inside =
          texture.is_relative() &&
          std::none_of(texture.begin(), texture.end(), [](const auto& part) { return part == ".."; });
      if (inside)
        m->mainTexture = Texture::LoadCached(AssetPath(texture.string()));
      else
        Log::Notice(fmt::format("material {}: the texture {} is outside the assets", path, texture.string()),
                    LogLevel::Warning);
    }
  } catch (const std::exception& e) {
    // Keys read before the error keep their values: a wrong type in "smoothness" still leaves the
    // look and colours from the file, while the texture, read later, is not loaded.
    Log::Notice(fmt::format("material {}: {}", path, e.what()), LogLevel::Warning);
  }
  return m;
}

std::shared_ptr<Material> Material::LoadResource(const std::string& resourcePath) {
  static std::map<std::string, std::shared_ptr<Material>> cache;
  auto& slot = cache[resourcePath];
  if (!slot) slot = Load(AssetPath("models/" + resourcePath + ".json"));
  return slot;
}

}  // namespace platform
