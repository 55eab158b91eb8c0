#pragma once
// One entry of the picture book's food list. From the food's unlocking
// level on, the entry shows the food turning slowly about all three axes,
// with its look and its name in the language in use under "Name/Text" of
// the entry's parent; below that level it keeps the stand-in picture and
// label the scene gave it, and nothing turns.
//
// The entry is the raw image that shows the food's picture (kept off below
// the level); the food itself is a model in the book's studio (model).

#include "platform/Object.h"
#include "platform/render/Material.h"

#include <cstdint>
#include <memory>
#include <string>

class FoodAttachTex : public platform::Behaviour<FoodAttachTex> {
  WUMBLES_COMPONENT(FoodAttachTex)

 public:
  std::string foodName, foodName_en, foodName_tw, foodName_cn;  // set on the entry
  int32_t level = 0;                                            // the player's level, read on the first frame
  int32_t foodLevel = 0;                                        // shown from this level on; set on the entry
  std::shared_ptr<platform::Material> foodMat;                  // the food's look (empty: the model's own)
  float rotX = 0.0f, rotY = 0.0f, rotZ = 0.0f;                  // degrees per second

  // ---- settings beyond the list above.
  platform::ObjectHandle model;  // the food in the studio (empty: this object)

  void Start() override;
  void Update() override;
  // The name for a language number: 1 Japanese, 3 Traditional, 4 Simplified, else English.
  [[nodiscard]] std::string NameFor(int32_t languageNo) const;
  [[nodiscard]] bool Shown() const { return level >= foodLevel; }

  void RemapReferences(const platform::ReferenceMap& map) override { map.Remap(model); }
};
