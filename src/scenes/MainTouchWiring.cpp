#include "scenes/MainWiring.h"

namespace scenes {

void WireTouch(MainParts& parts) { (void)parts; }

}  // namespace scenes
