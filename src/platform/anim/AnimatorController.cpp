/*
 * Turns a JSON description into an AnimatorController tied to one model, resolving the parameter,
 * clip and state names it refers to into indices. LoadAnimatorController reads the text, loads the
 * model it names and hands both to ParseAnimatorController, which runs Parse and turns its
 * exceptions into a null result with a message. Parse builds in dependency order: parameters
 * first, then for each layer its states, then its transitions, since each step looks up names
 * stored by the one before. The first error abandons the whole controller, so callers get a
 * complete one or null.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/AssetFile.h"
#include "platform/Log.h"

#include <nlohmann/json.hpp>

#include <filesystem>

namespace platform {

// Linear search for an exact, case-sensitive match; -1 when there is none. Parse also calls it on
// a layer still being filled, where it sees just the states pushed so far.
int AnimatorLayer::FindState(std::string_view n) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == n) return static_cast<int>(i);
  return -1;
}

// The index returned is the position in the parameters vector, and conditions, blend trees and
// states store it. Reordering or erasing parameters after parsing would make those stored indices
// point at the wrong entries.
int AnimatorController::FindParameter(std::string_view n) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == n) return static_cast<int>(i);
  return -1;
}

namespace {

using nlohmann::json;

// Carries a message from any depth of the parser to ParseAnimatorController. It does not derive
// from std::exception, so it needs the catch clause of its own there.
struct ParseError {
  std::string message;
};

// Being noreturn lets TypeOf and ClipIndex end in a call to it without a return value.
[[noreturn]] void Fail(const std::string& message) { throw ParseError{message}; }

ParameterType TypeOf(const std::string& t) {
  if (t == "float") return ParameterType::Float;
  if (t == "int") return ParameterType::Int;
  if (t == "bool") return ParameterType::Bool;
  if (t == "trigger") return ParameterType::Trigger;
  Fail("parameter type '" + t + "' is not float, int, bool or trigger");
}

// The index is valid for this model alone, which is why the controller keeps a shared pointer to
// the same model. If two clips share a name, the first is taken.
int ClipIndex(const ModelData& model, const std::string& name, const std::string& where) {
  for (size_t i = 0; i < model.clips.size(); ++i)
    if (model.clips[i].name == name) return static_cast<int>(i);
  Fail(where + ": no clip named '" + name + "' in " + model.source);
}

int ParamIndex(const AnimatorController& c, const std::string& name, const std::string& where) {
  const int i = c.FindParameter(name);
  if (i < 0) Fail(where + ": no parameter named '" + name + "'");
  return i;
}

// Checks the array's shape before indexing, because operator[] on a const json does not check
// bounds. The operator is then matched against the declared type of the parameter, so the
// parameters must already be in the controller.
AnimatorCondition Condition(const AnimatorController& c, const json& j, const std::string& where) {
  // ["Jump", "if"], ["Speed", ">", 0.1], ["Spray", "==", 2]
  if (!j.is_array() || j.size() < 2 || !j[0].is_string() || !j[1].is_string())
    Fail(where + ": a condition is [parameter, operator, value]");
  AnimatorCondition cond;
  cond.parameter = ParamIndex(c, j[0].get<std::string>(), where);
  const std::string op = j[1].get<std::string>();
  if (op == "if")
    cond.mode = ConditionMode::If;
  else if (op == "ifnot")
    cond.mode = ConditionMode::IfNot;
  else if (op == ">")
    cond.mode = ConditionMode::Greater;
  else if (op == "<")
    cond.mode = ConditionMode::Less;
  else if (op == "==")
    cond.mode = ConditionMode::Equals;
  else if (op == "!=")
    cond.mode = ConditionMode::NotEqual;
  else
    Fail(where + ": unknown operator '" + op + "'");
  const ParameterType type = c.parameters[static_cast<size_t>(cond.parameter)].type;
  const bool boolean = type == ParameterType::Bool || type == ParameterType::Trigger;
  // Bool and trigger parameters accept just if and ifnot, and numeric ones accept neither. For
  // example, ["Speed", "if"] on a float compares false with true and fails, as does ["Jump", ">",
  // 1] on a trigger, where true meets false.
  if (boolean != (cond.mode == ConditionMode::If || cond.mode == ConditionMode::IfNot))
    Fail(where + ": '" + op + "' does not fit parameter '" + j[0].get<std::string>() + "'");
  // Float parameters get this far with == or !=, so they are turned away here; > and < remain open
  // to both int and float.
  if (cond.mode == ConditionMode::Equals || cond.mode == ConditionMode::NotEqual) {
    if (type != ParameterType::Int) Fail(where + ": == and != are for int parameters");
  }
  // A third element on an if or ifnot condition is ignored, and the threshold keeps its default.
  if (!boolean) {
    if (j.size() < 3 || !j[2].is_number()) Fail(where + ": '" + op + "' needs a number");
    cond.threshold = j[2].get<float>();
  }
  return cond;
}

// Reports problems by throwing: ParseError for broken rules, and the JSON library's own exceptions
// for missing keys or wrong value types. An absent optional key takes the default passed to
// value(), but a key present with the wrong type still throws.
std::shared_ptr<AnimatorController> Parse(const json& j, std::shared_ptr<const ModelData> model) {
  if (!model) Fail("no model to take the clips from");
  auto c = std::make_shared<AnimatorController>();
  c->model = model;
  c->name = j.value("name", "");
  c->rootMotionBone = j.value("rootMotion", "");
  if (!c->rootMotionBone.empty() && model->FindNode(c->rootMotionBone) < 0)
    Fail("rootMotion: no bone '" + c->rootMotionBone + "' in " + model->source);
  for (const json& p : j.value("parameters", json::array())) {
    AnimatorParameter ap;
    ap.name = p.at("name").get<std::string>();
    ap.type = TypeOf(p.value("type", "float"));
    // Defaults of every type are held as a float, so true becomes 1 and false 0, while a number is
    // converted directly.
    if (auto d = p.find("default"); d != p.end())
      ap.defaultValue = d->is_boolean() ? (d->get<bool>() ? 1.0f : 0.0f) : d->get<float>();
    // Checked before the push, otherwise the parameter would find itself. Unique names keep the
    // first-match search unambiguous.
    if (c->FindParameter(ap.name) >= 0) Fail("parameter '" + ap.name + "' is declared twice");
    c->parameters.push_back(std::move(ap));
  }
  const json layers = j.value("layers", json::array());
  if (layers.empty()) Fail("no layers");
  for (const json& lj : layers) {
    AnimatorLayer layer;
    layer.name = lj.value("name", "Base Layer");
    layer.weight = lj.value("weight", 1.0f);
    layer.mask = lj.value("mask", std::vector<std::string>{});
    for (const json& sj : lj.value("states", json::array())) {
      AnimatorState s;
      s.name = sj.at("name").get<std::string>();
      const std::string where = "state '" + s.name + "'";
      if (layer.FindState(s.name) >= 0) Fail(where + " is declared twice");
      s.tag = sj.value("tag", "");
      s.speed = sj.value("speed", 1.0f);
      if (auto sp = sj.find("speedParameter"); sp != sj.end())
        s.speedParameter = ParamIndex(*c, sp->get<std::string>(), where);
      bool loop = false;
      // A clip takes precedence: when a state has both keys, the blend tree is not read. A state
      // with neither is accepted, and its loop flag falls back to false.
      if (auto clip = sj.find("clip"); clip != sj.end()) {
        s.clip = ClipIndex(*model, clip->get<std::string>(), where);
        loop = model->clips[static_cast<size_t>(s.clip)].loop;
      } else if (auto tree = sj.find("blendTree"); tree != sj.end()) {
        BlendTree bt;
        const std::string type = tree->value("type", "1D");
        if (type == "1D")
          bt.type = BlendTree::Type::Simple1D;
        else if (type == "2D")
          bt.type = BlendTree::Type::Freeform2D;
        else
          Fail(where + ": blend tree type '" + type + "' is not 1D or 2D");
        // A 1D tree reads the first name and ignores further ones. A 2D tree needs two, and at(1)
        // throws if the second is absent.
        const json params = tree->at("parameters");
        bt.parameterX = ParamIndex(*c, params.at(0).get<std::string>(), where);
        if (bt.type == BlendTree::Type::Freeform2D)
          bt.parameterY = ParamIndex(*c, params.at(1).get<std::string>(), where);
        for (const json& ch : tree->at("children")) {
          BlendChild child;
          child.clip = ClipIndex(*model, ch.at("clip").get<std::string>(), where);
          child.timeScale = ch.value("timeScale", 1.0f);
          if (bt.type == BlendTree::Type::Simple1D)
            child.threshold = ch.at("threshold").get<float>();
          else
            child.position = vec2(ch.at("position").at(0).get<float>(), ch.at("position").at(1).get<float>());
          bt.children.push_back(child);
        }
        if (bt.children.empty()) Fail(where + ": an empty blend tree");
        // Children must be listed in ascending order, as they are not sorted here. Equal
        // neighbours pass: 0, 0.5, 0.5, 1 is accepted, but 0, 1, 0.5 fails at the third child
        // because 0.5 < 1.
        if (bt.type == BlendTree::Type::Simple1D)
          for (size_t i = 1; i < bt.children.size(); ++i)
            if (bt.children[i].threshold < bt.children[i - 1].threshold)
              Fail(where + ": blend tree thresholds must rise");
        // The first child decides the default for the whole tree; the empty check above makes
        // index 0 valid.
        loop = model->clips[static_cast<size_t>(bt.children[0].clip)].loop;
        s.blendTree = std::move(bt);
      }
      // An explicit loop key overrides the flag derived from the clip or the first blend child.
      s.loop = sj.value("loop", loop);
      if (auto turn = sj.find("turn"); turn != sj.end()) {
        s.turnParameter = ParamIndex(*c, turn->at("parameter").get<std::string>(), where);
        s.turnDegreesPerUnit = turn->value("degreesPerUnit", 1.0f);
      }
      s.rootRotation = sj.value("rootRotation", true);
      layer.states.push_back(std::move(s));
    }
    if (layer.states.empty()) Fail("layer '" + layer.name + "' has no states");
    // Without a defaultState key the first listed state is used, so the list must be known to be
    // non-empty before front() is called.
    const std::string def = lj.value("defaultState", layer.states.front().name);
    layer.defaultState = layer.FindState(def);
    if (layer.defaultState < 0) Fail("layer '" + layer.name + "': no default state '" + def + "'");
    // Transitions are read after all of the layer's states, so they may name states in any order.
    // Both ends are looked up in this layer alone.
    for (const json& tj : lj.value("transitions", json::array())) {
      AnimatorTransition t;
      const std::string from = tj.at("from").get<std::string>();
      const std::string to = tj.at("to").get<std::string>();
      const std::string where = "transition " + from + " -> " + to;
      // The word Any is tested before the lookup and stored as -1, the same value FindState gives
      // for an unknown name. The next check therefore has to exclude Any to tell the two apart.
      t.from = from == "Any" ? -1 : layer.FindState(from);
      if (from != "Any" && t.from < 0) Fail(where + ": no state '" + from + "'");
      t.to = layer.FindState(to);
      if (t.to < 0) Fail(where + ": no state '" + to + "'");
      for (const json& cj : tj.value("conditions", json::array()))
        t.conditions.push_back(Condition(*c, cj, where));
      // An explicit null counts as no exit time, which then leaves the conditions as the sole way
      // to satisfy the check below.
      if (auto e = tj.find("exitTime"); e != tj.end() && !e->is_null()) t.exitTime = e->get<float>();
      if (t.conditions.empty() && !t.exitTime) Fail(where + ": needs a condition or an exit time");
      t.duration = tj.value("duration", 0.1f);
      t.offset = tj.value("offset", 0.0f);
      t.canTransitionToSelf = tj.value("canTransitionToSelf", false);
      layer.transitions.push_back(std::move(t));
    }
    c->layers.push_back(std::move(layer));
  }
  return c;
}

}  // namespace

// The exception boundary around Parse. A message goes either to error or, when that is null, to
// the log, never to both.
std::shared_ptr<const AnimatorController> ParseAnimatorController(const nlohmann::json& json,
                                                                  std::shared_ptr<const ModelData> model,
                                                                  std::string* error) {
  try {
    return Parse(json, std::move(model));
  } catch (const ParseError& e) {
    if (error)
      *error = e.message;
    else
      Log::Notice(fmt::format("AnimatorController: {}", e.message));
  } catch (const nlohmann::json::exception& e) {
    if (error)
      *error = e.what();
    else
      Log::Notice(fmt::format("AnimatorController: {}", e.what()));
  }
  return nullptr;
}

// Unlike ParseAnimatorController, this logs each failure it reports even when error is given, and
// puts the path in front of the message.
std::shared_ptr<const AnimatorController> LoadAnimatorController(const std::string& path,
                                                                 std::string* error) {
  const auto text = ReadAssetFile(path);
  if (!text) {
    if (error) *error = path + ": cannot be read";
    Log::Notice(fmt::format("AnimatorController: {} cannot be read", path));
    return nullptr;
  }
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::exception& e) {
    if (error) *error = path + ": " + e.what();
    Log::Notice(fmt::format("AnimatorController: {}: {}", path, e.what()));
    return nullptr;
  }
  const std::string modelName = j.value("model", "");
  // The model name is relative to the controller's own folder: "a/b/x.controller.json" with
  // "hero.glb" gives "a/b/hero.glb". An empty name would leave just the folder, so it skips the
  // load and takes the failure branch.
  const auto modelPath = (std::filesystem::path(path).parent_path() / modelName).string();
  auto model = modelName.empty() ? nullptr : LoadModelShared(modelPath);
  if (!model) {
    if (error) *error = path + ": its model '" + modelName + "' cannot be loaded";
    Log::Notice(fmt::format("AnimatorController: {}: its model '{}' cannot be loaded", path, modelName));
    return nullptr;
  }
  // Passing a local string keeps the inner call from logging, so the failure is logged once, here,
  // with the path.
  std::string why;
  auto c = ParseAnimatorController(j, model, &why);
  if (!c) {
    if (error) *error = path + ": " + why;
    Log::Notice(fmt::format("AnimatorController: {}: {}", path, why));
  }
  return c;
}

}  // namespace platform
