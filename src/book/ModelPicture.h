#pragma once
// A camera of the picture book's studio that draws one model into a picture
// shown by a raw image of the interface. A still picture (a box of the list)
// is drawn once when asked and then kept, so a page of boxes costs nothing
// per frame; a turning model (the detail view, the foods) is drawn every
// frame while its raw image shows. The raw image stays hidden until the
// first picture is drawn, and the stand-in behind it is hidden then.

#include "platform/Object.h"

class ModelPicture : public platform::Behaviour<ModelPicture> {
  WUMBLES_COMPONENT(ModelPicture)

 public:
  bool continuous = false;         // draw every frame while the view shows
  platform::ObjectHandle view;     // the raw image that shows the picture
  platform::ObjectHandle standIn;  // shown until the first picture (may be empty)

  // Draws the picture at the end of this frame (a still picture once more).
  void RequestShot();
  [[nodiscard]] bool HasPicture() const { return shots > 0; }
  [[nodiscard]] int Shots() const { return shots; }

  void Awake() override;
  void Update() override;
  void RemapReferences(const platform::ReferenceMap& map) override;

 private:
  void SetCamera(bool on);
  bool pending = false;
  int shots = 0;
};
