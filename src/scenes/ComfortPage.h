#pragma once
// The comfort page of the room's settings window: a scrolling list of rows,
// each a label and a button that steps through the row's choices and shows
// the one in use. The settings page opens it with its "ComfortBtn"; its
// "ComfortBackBtn" goes back. A new setting is one more AddComfortRow.

#include "platform/World.h"
#include "platform/ui/Graphics.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scenes {

namespace layout {
class Builder;
}

// A text in the four languages, in "KEY_LANGUAGE"'s order (ja, en, tw, cn).
using Words4 = std::array<const char*, 4>;

struct ComfortRow {
  std::string name;  // the row's object; its button is name + "Btn"
  Words4 label;
  // The choice in use, in the language given (a "KEY_LANGUAGE" value).
  std::function<std::string(int languageNo)> value;
  // Moves to the next choice (saved and applied by the callee).
  std::function<void()> step;
};

struct ComfortPage {
  // The rows' value labels and what they show, refreshed after every change.
  struct Shown {
    platform::Ref<platform::ui::Text> text;
    std::function<std::string(int languageNo)> value;
  };
  std::shared_ptr<std::vector<Shown>> shown = std::make_shared<std::vector<Shown>>();
  int languageNo = 1;
  platform::GameObject* page = nullptr;  // "ComfortContents"
  platform::GameObject* list = nullptr;  // "ComfortList": the rows
  platform::GameObject* openBtn = nullptr;
  platform::GameObject* backBtn = nullptr;
};

// Builds the page beside the settings page (both children of the window's
// body) with the game's own rows, and the button that opens it; the window
// opens on its settings page whenever opener is pressed.
ComfortPage BuildComfortPage(layout::Builder& b, platform::GameObject& body, platform::GameObject& settings,
                             platform::GameObject& opener);

// Adds a row at the end of the page's list; rows already there keep theirs.
void AddComfortRow(layout::Builder& b, const ComfortPage& page, ComfortRow row);

// The text of one of the four languages by "KEY_LANGUAGE" (any other value
// gives the Japanese).
[[nodiscard]] const char* PickWords(const Words4& words, int languageNo);

}  // namespace scenes
