#pragma once
// Headers nearly every file of the game parses: the standard library, glm
// and fmt. With WUMBLES_PCH (the asan, debug and fuzz presets) they are
// compiled once per target instead of once per file, which is most of an
// unoptimised file's compile time. Each file still includes what it uses
// (the ci build has no precompiled header and would fail otherwise); this
// list only saves the parsing.

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Math.h"
