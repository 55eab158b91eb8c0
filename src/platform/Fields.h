#pragma once
// A component's scene fields, named once: WUMBLES_FIELDS(NovelPanel,
// NovelText, ...) after the members lists them with their names, and that
// one list drives what used to be written out field by field:
//  - the remapping of Instantiate (a copy's references into the copied tree
//    point into the copy): Behaviour's RemapReferences does it from the list;
//  - the wiring of a scene: WireFields(component, layout) fills each field
//    from the layout's member of the same name (the layout lists its own
//    members the same way);
//  - the dump, and the checks that a scene filled every field it should.
// A field may be an object handle, a component reference, a plain value, or
// an array or vector of handles and references.

#include "platform/Object.h"

#include <array>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Calls macro(x) for every further argument (up to 256 of them).
#define WUMBLES_PARENS ()
#define WUMBLES_EXPAND(...) WUMBLES_EXPAND4(WUMBLES_EXPAND4(WUMBLES_EXPAND4(WUMBLES_EXPAND4(__VA_ARGS__))))
#define WUMBLES_EXPAND4(...) WUMBLES_EXPAND3(WUMBLES_EXPAND3(WUMBLES_EXPAND3(WUMBLES_EXPAND3(__VA_ARGS__))))
#define WUMBLES_EXPAND3(...) WUMBLES_EXPAND2(WUMBLES_EXPAND2(WUMBLES_EXPAND2(WUMBLES_EXPAND2(__VA_ARGS__))))
#define WUMBLES_EXPAND2(...) WUMBLES_EXPAND1(WUMBLES_EXPAND1(WUMBLES_EXPAND1(WUMBLES_EXPAND1(__VA_ARGS__))))
#define WUMBLES_EXPAND1(...) __VA_ARGS__
#define WUMBLES_FOR_EACH(macro, ...) __VA_OPT__(WUMBLES_EXPAND(WUMBLES_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define WUMBLES_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(WUMBLES_FOR_EACH_AGAIN WUMBLES_PARENS(macro, __VA_ARGS__))
#define WUMBLES_FOR_EACH_AGAIN() WUMBLES_FOR_EACH_STEP

#define WUMBLES_VISIT_FIELD(name) visit(std::string_view(#name), self.name);

// Lists the scene fields of the class it stands in, after their members; what
// follows it in the class is public.
#define WUMBLES_FIELDS(...)                                 \
 public:                                                    \
  template <typename Self, typename Visit>                  \
  static void VisitSceneFields(Self& self, Visit&& visit) { \
    WUMBLES_FOR_EACH(WUMBLES_VISIT_FIELD, __VA_ARGS__)      \
  }                                                         \
  static constexpr bool kHasSceneFields = true;

namespace platform {

template <typename T>
concept HasSceneFields = requires {
  requires T::kHasSceneFields;
};

namespace fields {

template <typename T>
struct IsReference : std::false_type {};
template <>
struct IsReference<ObjectHandle> : std::true_type {};
template <typename T>
struct IsReference<Ref<T>> : std::true_type {};

}  // namespace fields

// The listed names, in their order.
template <HasSceneFields T>
[[nodiscard]] std::vector<std::string_view> FieldNames(const T& component) {
  std::vector<std::string_view> names;
  T::VisitSceneFields(component, [&names](std::string_view name, const auto&) { names.push_back(name); });
  return names;
}

// Fills every field of the component from the layout's listed member of
// the same name, where one can be assigned from the other; returns the
// names of the component's fields that the layout has no member for.
template <HasSceneFields Target, HasSceneFields Source>
std::vector<std::string_view> WireFields(Target& target, const Source& source) {
  std::vector<std::string_view> missing;
  Target::VisitSceneFields(target, [&](std::string_view name, auto& field) {
    bool found = false;
    Source::VisitSceneFields(source, [&](std::string_view other, const auto& value) {
      if (found || other != name) return;
      using Field = std::remove_reference_t<decltype(field)>;
      using Value = std::remove_cvref_t<decltype(value)>;
      if constexpr (std::is_assignable_v<Field&, const Value&>) {
        field = value;
        found = true;
      }
    });
    if (!found) missing.push_back(name);
  });
  return missing;
}

// The names of the listed references that point nowhere.
template <HasSceneFields T>
[[nodiscard]] std::vector<std::string_view> UnsetReferences(const T& component) {
  std::vector<std::string_view> unset;
  T::VisitSceneFields(component, [&unset](std::string_view name, const auto& field) {
    using Field = std::remove_cvref_t<decltype(field)>;
    if constexpr (fields::IsReference<Field>::value)
      if (!field.get()) unset.push_back(name);
  });
  return unset;
}

}  // namespace platform
