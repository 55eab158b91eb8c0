/*
 * Loads the scene "Title" on Awake, through a method that can also be called by name.
 */
#include "presentation/ATTDialog.h"

#include "platform/Engine.h"

using namespace platform;

void ATTDialog::Awake() { ChangeNextScene(); }

void ATTDialog::ChangeNextScene() { Engine::Get().scenes.LoadScene("Title"); }

void ATTDialog::RegisterMethods(MethodTable<ATTDialog>& t) {
  t.Add("ChangeNextScene", &ATTDialog::ChangeNextScene);
}
