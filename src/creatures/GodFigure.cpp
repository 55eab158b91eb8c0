/*
 * Copies a model and its part templates into the world and hangs each part on a named bone. Both
 * retexturing and gilding find their renderer through FigureBody, so an object without one is left
 * as it is.
 */
#include "creatures/GodFigure.h"

using namespace platform;

MeshRenderer* FigureBody(GameObject& o) {
  GameObject* body = o.name == "BODY" ? &o : o.FindDescendant("BODY");
  return body ? body->GetComponent<MeshRenderer>() : nullptr;
}

void RetextureFigure(GameObject& o, const std::shared_ptr<Texture>& tex) {
  if (MeshRenderer* r = FigureBody(o)) r->GetMaterial().mainTexture = tex;
}

GameObject* AttachPart(GameObject& figure, const ObjectHandle& part, const char* bone) {
  const GameObject* model = part.get();
  if (!model) return nullptr;
  GameObject& copy = figure.GetWorld().Instantiate(*model, nullptr);
  GameObject* at = figure.FindChild(bone);
  // A missing bone falls back to the figure itself. Position and scale are set after parenting, so
  // the part starts at the figure's origin, not the bone's.
  copy.SetParent(at ? at : &figure, true);
  copy.transform.SetPosition(figure.transform.Position());
  copy.transform.SetLocalScale(vec3(1.0f));
  return &copy;
}

GameObject& BuildGodFigure(World& world, const GameObject& model, const GodParts& parts,
                           const std::shared_ptr<Texture>& tex, const std::shared_ptr<Material>& gold) {
  GameObject& god = world.Instantiate(model, nullptr);
  god.name = "GOD";
  god.SetActive(true);
  RetextureFigure(god, tex);
  const struct {
    const ObjectHandle& part;
    const char* bone;
    bool golden;
  } dressing[] = {{parts.head, FIGURE_HEAD_BONE, true},
                  {parts.face, FIGURE_HEAD_BONE, false},
                  {parts.body, FIGURE_HIPS_BONE, true},
                  {parts.hand, FIGURE_HAND_BONE, false}};
  for (const auto& d : dressing) {
    GameObject* copy = AttachPart(god, d.part, d.bone);
    if (!copy) continue;
    MeshRenderer* r = FigureBody(*copy);
    // Gold goes in before the texture, which RetextureFigure writes to the material the renderer
    // then holds.
    if (d.golden && r && gold) r->sharedMaterial = gold->Clone();
    RetextureFigure(*copy, tex);
  }
  return god;
}
