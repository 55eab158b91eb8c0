#pragma once
// "Zukan": the picture book. The list of forty boxes in pages of nine (the
// last page, wumbles 37 to 40, only after the game is cleared), the food
// list behind the second tab, the detail view with its turntable, and the
// studio where the book's models stand before their cameras.

#include "platform/World.h"

namespace scenes {

// Boxes per page of the list, and the pages of wumbles 1 to 36.
inline constexpr int BOOK_PAGE_COLUMNS = 3;
inline constexpr int BOOK_PAGE_ROWS = 3;
inline constexpr int BOOK_PAGES = 36 / (BOOK_PAGE_COLUMNS * BOOK_PAGE_ROWS);

void BuildZukan(platform::World& world);

}  // namespace scenes
