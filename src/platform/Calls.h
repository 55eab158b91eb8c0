#pragma once
// Calls of a component's method by its name: text rows, delayed calls and
// tween completions name the methods they run. Each component class lists
// the methods it answers in a static RegisterMethods(MethodTable<Self>&).

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform {

// The one argument a named call may carry.
using CallArg = std::variant<std::monostate, int, float, bool, std::string>;

template <typename T>
class MethodTable {
 public:
  using Invoker = std::function<void(T&, const CallArg&)>;

  void Add(std::string name, void (T::*method)()) {
    methods.emplace(std::move(name), [method](T& self, const CallArg&) { (self.*method)(); });
  }
  void Add(std::string name, void (T::*method)(float)) {
    methods.emplace(std::move(name), [method](T& self, const CallArg& arg) { (self.*method)(AsFloat(arg)); });
  }
  void Add(std::string name, void (T::*method)(int)) {
    methods.emplace(std::move(name), [method](T& self, const CallArg& arg) {
      (self.*method)(static_cast<int>(AsFloat(arg)));
    });
  }
  void Add(std::string name, void (T::*method)(bool)) {
    methods.emplace(std::move(name), [method](T& self, const CallArg& arg) {
      const bool* b = std::get_if<bool>(&arg);
      (self.*method)(b ? *b : AsFloat(arg) != 0.0f);
    });
  }
  void Add(std::string name, void (T::*method)(const std::string&)) {
    methods.emplace(std::move(name), [method](T& self, const CallArg& arg) {
      const std::string* s = std::get_if<std::string>(&arg);
      (self.*method)(s ? *s : std::string());
    });
  }

  [[nodiscard]] const Invoker* Find(std::string_view name) const {
    auto it = methods.find(std::string(name));
    return it == methods.end() ? nullptr : &it->second;
  }
  [[nodiscard]] std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& [name, invoker] : methods) out.push_back(name);
    return out;
  }

  static float AsFloat(const CallArg& arg) {
    if (const int* i = std::get_if<int>(&arg)) return static_cast<float>(*i);
    if (const float* f = std::get_if<float>(&arg)) return *f;
    if (const bool* b = std::get_if<bool>(&arg)) return *b ? 1.0f : 0.0f;
    return 0.0f;
  }

 private:
  std::unordered_map<std::string, Invoker> methods;
};

}  // namespace platform
