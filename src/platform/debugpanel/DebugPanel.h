#pragma once
// The in-game debug options panel: commands grouped by category and shown by
// their display names. The game adds its commands; the panel draws them with
// Dear ImGui over the game in a debug run, and automation scripts run them by
// name ("debug 1000pt追加" or "debug システム/1000pt追加").

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace platform {

struct DebugCommand {
  std::string category;
  std::string displayName;
  std::function<void()> run;
};

class DebugPanel {
 public:
  void Add(std::string category, std::string displayName, std::function<void()> run);
  void Clear() { commands.clear(); }
  [[nodiscard]] const std::vector<DebugCommand>& Commands() const { return commands; }
  // Categories in the order their first command was added.
  [[nodiscard]] std::vector<std::string> Categories() const;

  // Runs the command named "category/name" or just "name" (the first of that
  // name); false when there is none.
  bool Run(std::string_view name);

  bool open = false;

 private:
  std::vector<DebugCommand> commands;
};

// Draws a DebugPanel with Dear ImGui into the window's GL context.
class DebugPanelView {
 public:
  DebugPanelView(SDL_Window* window, void* glContext, const char* glslVersion);
  ~DebugPanelView();
  DebugPanelView(const DebugPanelView&) = delete;
  DebugPanelView& operator=(const DebugPanelView&) = delete;

  // True when ImGui wants the event (the game should not see it then).
  bool ProcessEvent(const SDL_Event& event);
  // One frame of the panel, drawn over what the renderer drew.
  void Draw(DebugPanel& panel, bool showFps, float fps);

  // The code points of the panel's labels that the panel's font has no
  // glyph for (empty when it can draw them all), and how many glyphs the
  // font holds. They describe the font of the last Draw.
  [[nodiscard]] std::u32string MissingGlyphs(const DebugPanel& panel) const;
  [[nodiscard]] int GlyphCount() const;

 private:
  // The game's Japanese font, cut down to the characters of the panel's
  // labels; made again when the labels change.
  void UseFontFor(const DebugPanel& panel);

  struct Font;
  std::unique_ptr<Font> font;
  bool deviceReady = false;  // the GL objects (and the font texture) exist
};

}  // namespace platform
