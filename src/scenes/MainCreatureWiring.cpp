#include "scenes/MainWiring.h"

namespace scenes {

void WireCreatures(MainParts& parts) { (void)parts; }

}  // namespace scenes
