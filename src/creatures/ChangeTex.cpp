/*
 * Turns a bare clone of the template into one wumble, using the number for the resource folder and
 * for the table of special materials. Both public methods lead to Dress, which first treats the
 * template's own "BODY" and then loads, textures and hangs up to four extra parts. Each call adds
 * new parts and removes none, so a clone should be dressed once.
 */
#include "creatures/ChangeTex.h"

#include "platform/anim/Model.h"
#include "platform/render/ModelRendering.h"
#include "platform/render/Renderers.h"
#include "platform/render/Texture.h"
#include "state/DataManager.h"

#include <array>

using namespace platform;

namespace {

// The order is that of the columns in SPECIALS. TEMPLATE_BODY is the clone's own mesh, BODY the
// extra part worn over the hips.
enum Slot { TEMPLATE_BODY, HEAD, BODY, HAND, FACE, SLOT_COUNT };
enum Special { NONE, REFLECT, GOLD, CLEAR, FLAT };

struct Dressing {
  int no;
  std::array<Special, SLOT_COUNT> materials;
};

// The special materials by wumble number: template body, head, body, hand, face.
constexpr Dressing SPECIALS[] = {
    {14, {NONE, NONE, NONE, NONE, REFLECT}}, {16, {NONE, REFLECT, NONE, NONE, NONE}},
    {19, {REFLECT, NONE, NONE, NONE, NONE}}, {22, {NONE, REFLECT, NONE, NONE, NONE}},
    {23, {NONE, REFLECT, NONE, NONE, NONE}}, {30, {REFLECT, REFLECT, REFLECT, NONE, NONE}},
    {32, {CLEAR, FLAT, FLAT, NONE, NONE}},   {33, {GOLD, NONE, NONE, NONE, NONE}},
    {34, {NONE, NONE, NONE, REFLECT, NONE}}, {35, {NONE, GOLD, NONE, REFLECT, NONE}},
    {36, {NONE, GOLD, GOLD, GOLD, NONE}},
};

// The resource is a file name within the wumble's folder, the bone a path from the clone's root.
struct Part {
  Slot slot;
  const char* resource;
  const char* bone;
};

constexpr Part PARTS[] = {
    {HEAD, "head", "metarig/hips/spine/neck/head"},
    {BODY, "body", "metarig/hips"},
    {HAND, "hand", "metarig/hips/spine/shoulder_R/upper_arm_R/forearm_R"},
    {FACE, "face", "metarig/hips/spine/neck/head"},
};

// A wumble without a row gets NONE for each slot. For 32 the template body is CLEAR, its head and
// body parts are FLAT, and its hand and face stay ordinary.
Special SpecialOf(int no, Slot slot) {
  for (const Dressing& d : SPECIALS)
    if (d.no == no) return d.materials[slot];
  return NONE;
}

// Takes the object itself if it is named "BODY", otherwise a descendant of that name; null when
// there is neither or it has no renderer.
MeshRenderer* BodyRenderer(GameObject& object) {
  GameObject* body = object.name == "BODY" ? &object : object.FindDescendant("BODY");
  return body ? body->GetComponent<MeshRenderer>() : nullptr;
}

void MoveBodyToLayer(GameObject& object, int layer) {
  if (GameObject* body = object.FindDescendant("BODY")) body->layer = layer;
}

}  // namespace

void ChangeTex::Start() { LoadMaterials(); }

void ChangeTex::LoadMaterials() {
  if (loaded) return;
  // Set before loading, so a material that is missing is not looked for again at each dressing.
  loaded = true;
  Resources& resources = Engine::Get().resources;
  mat_Reflect = resources.Load<Material>("Materials/WumbleReflection");
  mat_Gold = resources.Load<Material>("Materials/WumbleGold");
  mat_Clear = resources.Load<Material>("Materials/WumbleClear");
  mat_Flat = resources.Load<Material>("Materials/WumbleFlat");
}

void ChangeTex::SelectTexture(GameObject& wumble, int num) { Dress(wumble, num, false); }

void ChangeTex::SelectTextureFor2DCamera(GameObject& wumble, int num) { Dress(wumble, num, true); }

void ChangeTex::Dress(GameObject& wumble, int num, bool overlay) {
  // A clone dressed before this component's first frame still gets them.
  LoadMaterials();
  const DataManager* data = DataManager::Instance();
  if (!data || !data->wumbleData || num < 0 || static_cast<size_t>(num) >= data->wumbleData->nameEn.size())
    return;
  // The English name doubles as the folder name, so changing it in the table means renaming the
  // folder too.
  const std::string folder = "Wumble/" + data->wumbleData->nameEn[static_cast<size_t>(num)] + "/";
  Resources& resources = Engine::Get().resources;

  const auto special = [&](Special s) -> std::shared_ptr<Material> {
    switch (s) {
      case REFLECT:
        return mat_Reflect;
      case GOLD:
        return mat_Gold;
      case CLEAR:
        return mat_Clear;
      case FLAT:
        return mat_Flat;
      case NONE:
        break;
    }
    return nullptr;
  };
  // A renderer's own copy of a special material, so that its texture never
  // reaches the shared one (nor another wumble's).
  const auto wear = [&](MeshRenderer& renderer, Special s) {
    // NONE leaves the renderer the material it came with.
    if (s == NONE) return;
    const std::shared_ptr<Material> m = special(s);
    renderer.sharedMaterial = m ? m->Clone() : nullptr;
  };
  const std::shared_ptr<Texture> tex = resources.Load<Texture>(folder + "tex");

  if (MeshRenderer* body = BodyRenderer(wumble)) {
    wear(*body, SpecialOf(num, TEMPLATE_BODY));
    // Missing special material: the renderer has none, as the table asks.
    if (body->sharedMaterial || SpecialOf(num, TEMPLATE_BODY) == NONE) body->GetMaterial().mainTexture = tex;
  }
  // Done before the parts are hung: they bring "BODY" objects of their own, and a search by name
  // from the wumble could then find one of those.
  if (overlay) MoveBodyToLayer(wumble, LAYER_UI);

  for (const Part& part : PARTS) {
    const auto model = resources.Load<ModelData>(folder + part.resource);
    // A wumble need not have all four parts; one without a model is passed over.
    if (!model) continue;
    GameObject& copy = InstantiateModel(wumble.GetWorld(), model, nullptr, RenderedModelOptions(false));
    if (MeshRenderer* renderer = BodyRenderer(copy)) {
      const Special s = SpecialOf(num, part.slot);
      wear(*renderer, s);
      // Only a face in the overlay view keeps its own texture when the wumble has no "tex";
      // elsewhere the empty texture is assigned.
      const bool setTexture = !overlay || part.slot != FACE || tex;
      if (setTexture && (renderer->sharedMaterial || s == NONE)) renderer->GetMaterial().mainTexture = tex;
    }
    if (overlay) MoveBodyToLayer(copy, LAYER_UI);
    // A part whose bone is not found hangs on the wumble itself.
    GameObject* bone = wumble.FindChild(part.bone);
    copy.SetParent(bone ? bone : &wumble, true);
    // Placed at the wumble's origin, not at the bone. From there the part follows the bone it
    // hangs on.
    copy.transform.SetPosition(wumble.transform.Position());
    // Local scale is relative to the parent, so it is set after SetParent.
    copy.transform.SetLocalScale(vec3(1.0f));
  }
}
