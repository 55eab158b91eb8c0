/*
 * Turns a wumble's found count into what its list box shows and allows. Start fills the texts and
 * only asks the BookDirector for a dressing; the director later calls DressModel, which dresses
 * the model and then requests its picture. The static lookups read DataManager afresh at each call
 * and also serve ZukanScript.
 */
#include "book/ZukanBoxInfo.h"

#include "book/ModelPicture.h"
#include "book/Ports.h"
#include "creatures/ChangeTex.h"
#include "platform/ui/Graphics.h"
#include "presentation/SystemManager.h"
#include "state/DataManager.h"

#include <fmt/format.h>

using namespace platform;

namespace {

void SetChildText(GameObject& box, const char* child, const std::string& text) {
  GameObject* o = box.FindChild(child);
  if (auto* t = o ? o->GetComponent<ui::Text>() : nullptr) t->text = text;
}

}  // namespace

std::string ZukanBoxInfo::NumberText(int32_t no) { return fmt::format("No.{:03d}", no); }

// The number itself is the index, so number 1 reads slot 1. A negative number is turned away
// before the cast, which would make it a huge index.
int32_t ZukanBoxInfo::FoundCount(int32_t no) {
  const DataManager* data = DataManager::Instance();
  if (!data || no < 0 || static_cast<size_t>(no) >= data->wumbleFoundCount.size()) return 0;
  return data->wumbleFoundCount[static_cast<size_t>(no)];
}

std::string ZukanBoxInfo::WumbleName(int32_t no) {
  const DataManager* data = DataManager::Instance();
  if (!data || !data->wumbleData) return {};
  const WumbleData& table = *data->wumbleData;
  // Each column is checked against its own length, so a short column gives "" without touching the
  // others.
  auto cell = [no](const std::vector<std::string>& cells) {
    return no >= 0 && static_cast<size_t>(no) < cells.size() ? cells[static_cast<size_t>(no)] : std::string();
  };
  return SystemManager::StringTranslationText(cell(table.nameJa), cell(table.nameEn), cell(table.nameTw),
                                              cell(table.nameCn));
}

void ZukanBoxInfo::Start() {
  GameObject& box = gameObject();
  const int32_t count = FoundCount(WumbleNo);
  if (count >= 1) {
    SetChildText(box, "Name", WumbleName(WumbleNo));
    if (BookDirector* book = BookDirector::Find()) book->RequestDress(*this);
  } else if (GameObject* model = myWumble.get()) {
    model->SetActive(false);
  }
  SetChildText(box, "Number", NumberText(WumbleNo));
  // A count of 0 hides the mark just as 2 or more does.
  if (count != 1)
    if (GameObject* mark = box.FindChild("New")) mark->SetActive(false);
}

void ZukanBoxInfo::DressModel() {
  if (dressed) return;
  // Set before the model is looked up, so a box is dressed once at most: SelectTexture hangs new
  // parts at each call, and a second one would double them.
  dressed = true;
  GameObject* model = myWumble.get();
  if (!model) return;
  if (ChangeTex* looks = ChangeTex::Instance()) looks->SelectTexture(*model, WumbleNo);
  // Turned after the dressing, so the parts hung on the model turn with it.
  model->transform.SetLocalEulerAngles({0.0f, 180.0f, 0.0f});
  // The studio camera that frames this model draws it once.
  for (GameObject* child : model->Parent() ? model->Parent()->Children() : std::vector<GameObject*>{})
    if (auto* picture = child->GetComponent<ModelPicture>()) picture->RequestShot();
}

void ZukanBoxInfo::DisplayDetail() {
  if (FoundCount(WumbleNo) < 1) return;
  if (BookDirector* book = BookDirector::Find()) book->DisplayWumble(WumbleNo);
}

void ZukanBoxInfo::RegisterMethods(MethodTable<ZukanBoxInfo>& t) {
  t.Add("DisplayDetail", &ZukanBoxInfo::DisplayDetail);
}
