#pragma once
// A material from the text of its JSON file (Material::Load reads the file
// and comes here); name stands for the file in messages. Whatever is wrong
// with the text, a plain material comes back with a warning.

#include "platform/render/Material.h"

#include <memory>
#include <string>
#include <string_view>

namespace platform {

[[nodiscard]] std::shared_ptr<Material> ParseMaterial(std::string_view text, const std::string& name);

}  // namespace platform
