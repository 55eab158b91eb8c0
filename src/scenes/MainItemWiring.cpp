#include "scenes/MainWiring.h"

namespace scenes {

void WireItems(MainParts& parts) { (void)parts; }

}  // namespace scenes
