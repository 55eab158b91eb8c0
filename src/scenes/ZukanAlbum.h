#pragma once
// The picture book's album tab and its panels (the grid, the full view, the
// delete confirmation), built into the book's page.

#include "platform/World.h"

class ZukanScript;

namespace scenes::layout {
class Builder;
}

namespace scenes {

// Builds the album into panel (the book's page) and its tab into tabs (the
// frame of the other two), and hands both to the book's controller.
void BuildAlbum(layout::Builder& b, platform::GameObject& panel, platform::GameObject& tabs,
                ZukanScript& script);

}  // namespace scenes
