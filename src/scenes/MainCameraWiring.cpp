#include "scenes/MainWiring.h"

namespace scenes {

void WireCamera(MainParts& parts) { (void)parts; }

}  // namespace scenes
