#pragma once
// Dressing a figure from its model and part templates, and the god's figure
// as the shop and the tutorial show it: a copy of the god's model named
// "GOD" with its texture, and its parts copied onto its bones (head and face
// on the head, the body on the hips, the hand on the right forearm), the
// head and the body in gold.

#include "platform/Object.h"
#include "platform/World.h"
#include "platform/render/Material.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"

#include <memory>

inline constexpr const char* FIGURE_HEAD_BONE = "metarig/hips/spine/neck/head";
inline constexpr const char* FIGURE_HIPS_BONE = "metarig/hips";
inline constexpr const char* FIGURE_HAND_BONE = "metarig/hips/spine/shoulder_R/upper_arm_R/forearm_R";

// The body renderer of a figure or part ("BODY", or the object itself).
[[nodiscard]] platform::MeshRenderer* FigureBody(platform::GameObject& o);
// Gives the body of a figure or part another texture.
void RetextureFigure(platform::GameObject& o, const std::shared_ptr<platform::Texture>& tex);
// A copy of a part template on a bone of figure (the figure itself when it
// has no such bone), at the figure's position; null without a template.
platform::GameObject* AttachPart(platform::GameObject& figure, const platform::ObjectHandle& part,
                                 const char* bone);

struct GodParts {
  const platform::ObjectHandle& head;
  const platform::ObjectHandle& face;
  const platform::ObjectHandle& body;
  const platform::ObjectHandle& hand;
};
// The god, shown, at the world's root; its place and size are the caller's.
platform::GameObject& BuildGodFigure(platform::World& world, const platform::GameObject& model,
                                     const GodParts& parts, const std::shared_ptr<platform::Texture>& tex,
                                     const std::shared_ptr<platform::Material>& gold);
