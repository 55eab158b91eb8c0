/*
 * Keeps a list of named commands, runs them by name, and draws them as buttons with Dear ImGui.
 * Each Draw first makes sure that the font atlas covers the current labels, then starts the
 * backend frames, builds the windows and renders them. The view creates ImGui's context and
 * destroys it, and its other methods work through that current context. The glyph queries read the
 * atlas that the last Draw left there.
 */
#include "platform/debugpanel/DebugPanel.h"

#include "platform/Log.h"
#include "platform/render/Texture.h"
#include "platform/text/Utf8.h"

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace platform {
namespace {

// The panel's own words, beside the labels of the commands.
constexpr const char* kTitle = "Debug options";
constexpr const char* kOpen = "debug";
constexpr const char* kClose = "close debug";
constexpr const char* kFps = "%.1f fps";
constexpr const char* kFpsWindow = "fps";
// The face of the game's Japanese text, at a size that keeps kanji legible.
constexpr const char* kFontFile = "fonts/NotoSansCJKJP-Regular-subset.otf";
constexpr float kFontPixels = 16.0f;

// Every label the panel shows, one a line.
std::string LabelsOf(const DebugPanel& panel) {
  // The result serves both as the key that tells whether the atlas is out of date and as the text
  // whose characters get glyphs. The line breaks keep "ab" then "c" distinct from "a" then "bc".
  std::string labels;
  for (const auto& c : panel.Commands()) {
    labels += c.category;
    labels += '\n';
    labels += c.displayName;
    labels += '\n';
  }
  return labels;
}

}  // namespace

// The atlas points into data and ranges, so both must outlive it. They do: the view's destructor
// destroys the context in its body, before the font member goes.
struct DebugPanelView::Font {
  std::vector<char> data;  // the font file, read once; the atlas borrows it
  bool unreadable = false;
  std::string labels;  // what the atlas was made for
  bool made = false;
  ImVector<ImWchar> ranges;  // the atlas keeps a pointer to them
};

void DebugPanel::Add(std::string category, std::string displayName, std::function<void()> run) {
  commands.push_back({std::move(category), std::move(displayName), std::move(run)});
}

std::vector<std::string> DebugPanel::Categories() const {
  std::vector<std::string> out;
  for (const auto& c : commands)
    if (std::find(out.begin(), out.end(), c.category) == out.end()) out.push_back(c.category);
  return out;
}

// Only the first slash splits the name: "a/b/c" means command "b/c" in category "a". A display
// name that holds a slash can therefore be reached only with its category in front.
bool DebugPanel::Run(std::string_view name) {
  const size_t slash = name.find('/');
  for (const auto& c : commands) {
    const bool match = slash == std::string_view::npos
                           ? c.displayName == name
                           : c.category == name.substr(0, slash) && c.displayName == name.substr(slash + 1);
    if (match) {
      // A command without a function still counts as found.
      if (c.run) c.run();
      return true;
    }
  }
  return false;
}

// The context comes first, since the style, the IO settings and both backends live in it. No font
// is loaded here; the first Draw does that.
DebugPanelView::DebugPanelView(SDL_Window* window, void* glContext, const char* glslVersion) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the game
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  ImGui_ImplOpenGL3_Init(glslVersion);
  font = std::make_unique<Font>();
}

// Must run before ImGui::NewFrame, because the atlas is locked while a frame is being built.
// Unchanged labels return at once, so most of the cost falls on the frames where the commands
// changed.
void DebugPanelView::UseFontFor(const DebugPanel& panel) {
  std::string labels = LabelsOf(panel);
  if (font->made && labels == font->labels) return;
  font->labels = std::move(labels);
  font->made = true;
  // The file is tried once. An empty result marks it unreadable, and later label changes do not
  // read it or log the warning again.
  if (font->data.empty() && !font->unreadable) {
    const std::string path = AssetPath(kFontFile);
    std::ifstream in(path, std::ios::binary);
    font->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    font->unreadable = font->data.empty();
    if (font->unreadable)
      Log::Warningf("Debug panel: cannot read the font {}; labels show in ASCII only", path);
  }

  // Printable ASCII for the panel's own words and the figures, the ellipsis
  // that cuts a long label short, and every character of the labels.
  ImFontGlyphRangesBuilder glyphs;
  for (char c = ' '; c <= '~'; ++c) glyphs.AddChar(static_cast<ImWchar>(c));
  glyphs.AddChar(0x2026);
  glyphs.AddText(font->labels.c_str());
  // BuildRanges appends to the vector, so the ranges of the previous labels have to go first.
  font->ranges.clear();
  glyphs.BuildRanges(&font->ranges);

  ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  // On the first call there is no texture yet, and the backend's NewFrame makes it from the atlas
  // built here. Later rebuilds must replace the texture themselves, or the new glyph positions
  // would be drawn from the old image.
  if (deviceReady) ImGui_ImplOpenGL3_DestroyFontsTexture();
  atlas.Clear();
  ImFont* made = nullptr;
  if (!font->unreadable) {
    ImFontConfig config;
    // Otherwise the atlas would free the vector's memory as its own.
    config.FontDataOwnedByAtlas = false;
    made = atlas.AddFontFromMemoryTTF(font->data.data(), static_cast<int>(font->data.size()), kFontPixels,
                                      &config, font->ranges.Data);
  }
  // Taken when the file was unreadable and also when ImGui could not use it, so the atlas has a
  // font either way.
  if (!made) atlas.AddFontDefault();
  if (deviceReady) ImGui_ImplOpenGL3_CreateFontsTexture();
}

// The backends keep their state in the context, so they shut down before it is destroyed.
DebugPanelView::~DebugPanelView() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

// ImGui is given the event in either case. The answer depends on the two capture flags and not on
// the kind of event: while either is set, a key press and a click are both reported as wanted.
bool DebugPanelView::ProcessEvent(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  return io.WantCaptureMouse || io.WantCaptureKeyboard;
}

void DebugPanelView::Draw(DebugPanel& panel, bool showFps, float fps) {
  UseFontFor(panel);
  ImGui_ImplOpenGL3_NewFrame();  // makes the GL objects on its first call
  deviceReady = true;
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (showFps) {
    // Bottom left, clear of the game's level badge and menu button.
    ImGui::SetNextWindowPos(ImVec2(4, ImGui::GetIO().DisplaySize.y - 4), ImGuiCond_Always, ImVec2(0, 1));
    ImGui::SetNextWindowBgAlpha(0.4f);
    ImGui::Begin(kFpsWindow, nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::Text(kFps, static_cast<double>(fps));
    if (ImGui::SmallButton(panel.open ? kClose : kOpen)) panel.open = !panel.open;
    ImGui::End();
  }
  if (panel.open) {
    ImGui::SetNextWindowSize(ImVec2(300, 420), ImGuiCond_FirstUseEver);
    if (ImGui::Begin(kTitle, &panel.open)) {
      for (const std::string& category : panel.Categories()) {
        if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        for (const auto& c : panel.Commands()) {
          if (c.category != category) continue;
          if (ImGui::Button(c.displayName.c_str(), ImVec2(-1, 0)) && c.run) c.run();
        }
      }
    }
    // End must be called even when Begin returned false for a collapsed window.
    ImGui::End();
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

std::u32string DebugPanelView::MissingGlyphs(const DebugPanel& panel) const {
  const ImFontAtlas& atlas = *ImGui::GetIO().Fonts;
  const ImFont* drawn = atlas.Fonts.empty() ? nullptr : atlas.Fonts[0];
  std::u32string missing;
  auto check = [&](std::string_view label) {
    for (char32_t c : text::DecodeUtf8(label)) {
      // The range check comes before the cast because ImWchar may be 16 bits wide: U+1F600 would
      // become U+F600 and be looked up as the wrong character. The lookup without fallback matters
      // too, since the ordinary one returns a substitute glyph and would hide the gap.
      const bool has =
          drawn && c <= IM_UNICODE_CODEPOINT_MAX && drawn->FindGlyphNoFallback(static_cast<ImWchar>(c));
      if (!has && missing.find(c) == std::u32string::npos) missing.push_back(c);
    }
  };
  for (const auto& c : panel.Commands()) {
    check(c.category);
    check(c.displayName);
  }
  // The last string stands for whatever the frame rate text can show, as kFps itself holds a
  // format and not the drawn characters.
  for (const char* words : {kTitle, kOpen, kClose, kFpsWindow, "0123456789. fps"}) check(words);
  return missing;
}

int DebugPanelView::GlyphCount() const {
  const ImFontAtlas* atlas = ImGui::GetIO().Fonts;
  return atlas->Fonts.empty() ? 0 : atlas->Fonts[0]->Glyphs.Size;
}

}  // namespace platform
