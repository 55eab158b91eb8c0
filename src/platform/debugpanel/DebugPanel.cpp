#include "platform/debugpanel/DebugPanel.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include <algorithm>

namespace platform {

void DebugPanel::Add(std::string category, std::string displayName, std::function<void()> run) {
  commands.push_back({std::move(category), std::move(displayName), std::move(run)});
}

std::vector<std::string> DebugPanel::Categories() const {
  std::vector<std::string> out;
  for (const auto& c : commands)
    if (std::find(out.begin(), out.end(), c.category) == out.end()) out.push_back(c.category);
  return out;
}

bool DebugPanel::Run(std::string_view name) {
  const size_t slash = name.find('/');
  for (const auto& c : commands) {
    const bool match = slash == std::string_view::npos
                           ? c.displayName == name
                           : c.category == name.substr(0, slash) && c.displayName == name.substr(slash + 1);
    if (match) {
      if (c.run) c.run();
      return true;
    }
  }
  return false;
}

DebugPanelView::DebugPanelView(SDL_Window* window, void* glContext, const char* glslVersion) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGui::GetIO().IniFilename = nullptr;  // nothing written next to the game
  ImGui::StyleColorsDark();
  ImGui_ImplSDL2_InitForOpenGL(window, glContext);
  ImGui_ImplOpenGL3_Init(glslVersion);
}

DebugPanelView::~DebugPanelView() {
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool DebugPanelView::ProcessEvent(const SDL_Event& event) {
  ImGui_ImplSDL2_ProcessEvent(&event);
  const ImGuiIO& io = ImGui::GetIO();
  return io.WantCaptureMouse || io.WantCaptureKeyboard;
}

void DebugPanelView::Draw(DebugPanel& panel, bool showFps, float fps) {
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
  if (showFps) {
    // Bottom left, clear of the game's level badge and menu button.
    ImGui::SetNextWindowPos(ImVec2(4, ImGui::GetIO().DisplaySize.y - 4), ImGuiCond_Always, ImVec2(0, 1));
    ImGui::SetNextWindowBgAlpha(0.4f);
    ImGui::Begin("fps", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize);
    ImGui::Text("%.1f fps", static_cast<double>(fps));
    if (ImGui::SmallButton(panel.open ? "close debug" : "debug")) panel.open = !panel.open;
    ImGui::End();
  }
  if (panel.open) {
    ImGui::SetNextWindowSize(ImVec2(300, 420), ImGuiCond_FirstUseEver);
    if (ImGui::Begin("Debug options", &panel.open)) {
      for (const std::string& category : panel.Categories()) {
        if (!ImGui::CollapsingHeader(category.c_str(), ImGuiTreeNodeFlags_DefaultOpen)) continue;
        for (const auto& c : panel.Commands()) {
          if (c.category != category) continue;
          if (ImGui::Button(c.displayName.c_str(), ImVec2(-1, 0)) && c.run) c.run();
        }
      }
    }
    ImGui::End();
  }
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace platform
