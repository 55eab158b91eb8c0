#pragma once
// An animation controller asset: parameters, layers of named states (a clip
// or a blend tree each), transitions with conditions, exit times and blend
// times. Read from JSON (the format is described in anim/README.md); the
// clips come from a model file named in the asset.

#include "platform/anim/ModelData.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class ParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  ParameterType type = ParameterType::Float;
  float defaultValue = 0.0f;  // bools and triggers: 0 or 1
};

enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
  int parameter = -1;
  ConditionMode mode = ConditionMode::If;
  float threshold = 0.0f;
};

struct AnimatorTransition {
  int from = -1;  // -1: from any state
  int to = -1;
  std::vector<AnimatorCondition> conditions;
  std::optional<float> exitTime;  // normalised time of the source state
  float duration = 0.1f;          // seconds of cross-fade
  float offset = 0.0f;            // normalised start time of the destination
  bool canTransitionToSelf = false;
};

struct BlendChild {
  int clip = -1;  // index into the model's clips
  float threshold = 0.0f;
  vec2 position{0.0f};
  float timeScale = 1.0f;
};

struct BlendTree {
  enum class Type { Simple1D, Freeform2D } type = Type::Simple1D;
  int parameterX = -1;
  int parameterY = -1;
  std::vector<BlendChild> children;
};

struct AnimatorState {
  std::string name;
  std::string tag;
  int clip = -1;  // a single clip, or the blend tree below
  std::optional<BlendTree> blendTree;
  float speed = 1.0f;
  int speedParameter = -1;  // multiplies speed when set
  bool loop = false;
  // Turning that the state adds to the root motion: degrees per second per
  // unit of the parameter.
  int turnParameter = -1;
  float turnDegreesPerUnit = 0.0f;
  bool rootRotation = true;  // take the clip's own turning
};

struct AnimatorLayer {
  std::string name;
  float weight = 1.0f;
  std::vector<std::string> mask;  // bone paths (and their subtrees); empty: all
  int defaultState = 0;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  [[nodiscard]] int FindState(std::string_view name) const;
};

struct AnimatorController {
  std::string name;
  std::shared_ptr<const ModelData> model;  // where the clips come from
  std::string rootMotionBone;              // path of the bone that carries the motion
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  [[nodiscard]] int FindParameter(std::string_view name) const;
};

// Builds a controller from its JSON text with the clips of model; empty with
// the reason in error when the asset is wrong (unknown clip, state or
// parameter, bad condition).
[[nodiscard]] std::shared_ptr<const AnimatorController> ParseAnimatorController(
    const nlohmann::json& json, std::shared_ptr<const ModelData> model, std::string* error = nullptr);
// Reads the asset file; its "model" is a path relative to the asset's folder.
[[nodiscard]] std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& path,
                                                                               std::string* error = nullptr);

}  // namespace platform
