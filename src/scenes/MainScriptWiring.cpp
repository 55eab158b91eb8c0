#include "scenes/MainWiring.h"

namespace scenes {

void WireMainScript(MainParts& parts) { (void)parts; }

}  // namespace scenes
