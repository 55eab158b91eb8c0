#include "scenes/MainWiring.h"

namespace scenes {

void WireSystem(MainParts& parts) { (void)parts; }

}  // namespace scenes
