/*
 * Runs the game one frame at a time and ties its services together. Step copies the new frame's
 * times into the scheduler and applies queued input, then takes the frame through physics,
 * components, timed sequences, tweens and the drawing stage. A file-level pointer records the one
 * live engine, and the Component methods at the end reach the scheduler through it, so they need
 * an engine to exist. Pausing holds frames back until it is lifted, while shutdown is final.
 */
#include "platform/Engine.h"

#include "platform/Log.h"
#include "platform/physics/Physics.h"
#include "platform/ui/EventSystem.h"

#include <nlohmann/json.hpp>

#include <cassert>

namespace platform {
namespace {
Engine* gEngine = nullptr;
// Counts the engines built, so the first gets id 1 and a later one never repeats it.
uint64_t gEngines = 0;

nlohmann::json StoreValueJson(const StoreValue& v) {
  if (const auto* i = std::get_if<int32_t>(&v)) return *i;
  if (const auto* f = std::get_if<float>(&v)) return *f;
  // What is neither int32_t nor float must be a string here, as std::get throws for any other
  // alternative.
  return std::get<std::string>(v);
}
}  // namespace

Engine::Engine(std::unique_ptr<Clock> clock, std::unique_ptr<Device> device,
               std::unique_ptr<SettingsStore> store)
    : clockService(std::move(clock)),
      deviceService(std::move(device)),
      storeService(std::move(store)),
      id(++gEngines) {
  assert(!gEngine && "one engine at a time");
  // A null store becomes an in-memory one, so store(), Dump and Shutdown can dereference it
  // unchecked.
  if (!storeService) storeService = std::make_unique<MemorySettingsStore>();
  gEngine = this;
  // Both callbacks capture this, which stays valid because an engine can't be copied or moved.
  world.SetClock([this] { return time.time; });
  world.SetOnDeactivated([this](Component& c) { scheduler.StopAll(&c); });
  // Sequences started before the first frame read these times.
  scheduler.gameTime = 0;
  scheduler.realTime = 0;
}

Engine::~Engine() {
  // An engine destroyed without Shutdown still clears its world, but broadcasts no quit and saves
  // no store.
  if (!shutDown) {
    shutDown = true;
    world.Clear();
  }
  // Reset after the world is cleared, so components being torn down there can still use
  // Engine::Get.
  gEngine = nullptr;
}

Engine& Engine::Get() {
  // Needs a live engine; code that may run without one asks Current, which returns null then.
  assert(gEngine && "no engine is running");
  return *gEngine;
}

Engine* Engine::Current() { return gEngine; }

void Engine::ReplaceStore(std::unique_ptr<SettingsStore> store) {
  // The previous store is destroyed without a Save from here, and references taken from store()
  // end with it.
  storeService = store ? std::move(store) : std::make_unique<MemorySettingsStore>();
}

void Engine::Step(double realSeconds) {
  if (paused || shutDown) return;
  // BeginFrame comes first: the clock advances by its result, and the scheduler copies the times
  // after it.
  clockService->Advance(time.BeginFrame(realSeconds));
  scheduler.gameTime = time.time;
  scheduler.realTime = time.unscaledTime;
  scheduler.frame = time.frameCount;

  // Input is applied before any component runs, so Start and Update see this frame's presses.
  input.BeginFrame();
  if (physics) physics->Step(time.deltaTime);
  world.RunStart();
  world.RunUpdate();
  scheduler.Run(time.time, time.unscaledTime, time.frameCount);
  for (FrameStage* stage : realTimeStages) stage->Step(time.unscaledDeltaTime);
  tweens.Update(time.deltaTime, time.unscaledDeltaTime);
  if (animation) animation->Step(time.deltaTime);
  world.RunLateUpdate();
  // Destroys are flushed before a pending scene load, and both come before audio and rendering,
  // which step on the final set of objects.
  world.FlushDestroyed(time.time);
  scenes.ProcessPendingLoad(world);
  if (audio) audio->Step(time.unscaledDeltaTime);
  if (renderer) renderer->Step(time.deltaTime);
}

void Engine::SetPaused(bool pause) {
  if (pause == paused || shutDown) return;
  // Set before the broadcast, so a hook that asks Paused() gets the new state.
  paused = pause;
  world.BroadcastPause(pause);
  // Destroys asked for in the hooks happen now, not a frame late.
  world.FlushDestroyed(time.time);
}

void Engine::Shutdown() {
  if (shutDown) return;
  // Quit hooks run while ShuttingDown() is still false; the clearing after them runs with it true.
  // Saving comes last, so values stored by either are kept.
  world.BroadcastQuit();
  shutDown = true;
  world.Clear();
  storeService->Save();
}

void Engine::AddDumpSection(const std::string& name, DumpSection section) {
  // Removing first keeps names unique; a section added again moves to the end of the list.
  RemoveDumpSection(name);
  dumpSections.emplace_back(name, std::move(section));
}

void Engine::RemoveDumpSection(const std::string& name) {
  std::erase_if(dumpSections, [&](const auto& s) { return s.first == name; });
}

nlohmann::json Engine::Dump() const {
  nlohmann::json j;
  j["scene"] = scenes.ActiveScene();
  j["frame"] = time.frameCount;
  j["time"] = time.time;
  j["unscaledTime"] = time.unscaledTime;
  j["timeScale"] = time.timeScale;
  j["utcTicks"] = clockService->UtcNowTicks();
  j["paused"] = paused;
  // Where the player looks from, and which way.
  if (const Camera* camera = Camera::Main(world)) {
    const Transform& t = camera->transform();
    const vec3 p = t.Position(), f = t.Forward();
    j["camera"] = {{"position", {p.x, p.y, p.z}}, {"forward", {f.x, f.y, f.z}}};
  } else {
    j["camera"] = nullptr;
  }
  nlohmann::json store = nlohmann::json::object();
  for (const auto& [key, value] : storeService->Values()) store[key] = StoreValueJson(value);
  j["store"] = store;
  // Keyed by object path, so of two active texts at the same path the one visited later stays.
  nlohmann::json texts = nlohmann::json::object();
  for (const Component* c : world.FindObjectsOfType<Component>()) {
    if (const auto* t = dynamic_cast<const DumpsText*>(c); t && c->IsActiveAndEnabled())
      texts[c->gameObject().Path()] = t->DumpText();
  }
  j["texts"] = texts;
  // The layout as the player's finger meets it.
  const Rect& safe = screen.safeArea;
  j["screen"] = {{"width", screen.width},
                 {"height", screen.height},
                 {"safeArea", {safe.x, safe.y, safe.width, safe.height}}};
  j["controls"] = ui::DumpControls(world, screen);
  // Written last, so a section named like a built-in key, such as "scene", replaces that entry.
  for (const auto& [name, section] : dumpSections) j[name] = section();
  return j;
}

std::optional<vec2> Engine::ScreenPointOf(const GameObject& object) const {
  // The first ScreenPlaced component decides alone: if its TapPoint is empty, the camera is not
  // tried.
  for (const auto& c : object.Components())
    if (const auto* placed = dynamic_cast<const ScreenPlaced*>(c.get())) return placed->TapPoint(screen);
  const Camera* camera = Camera::Main(world);
  if (!camera) return std::nullopt;
  // A body that takes taps is aimed at its middle, not at its origin.
  const auto* collider = object.GetComponent<Collider>();
  const vec3 at =
      collider && collider->IsActiveAndEnabled() ? collider->bounds().center : object.transform.Position();
  const vec3 p = camera->WorldToScreenPoint(at, screen);
  if (p.z <= camera->nearClipPlane) return std::nullopt;
  // The edges count as on screen: with a width of 800, x = 800 passes and x = 800.5 gives empty.
  if (p.x < 0 || p.y < 0 || p.x > static_cast<float>(screen.width) || p.y > static_cast<float>(screen.height))
    return std::nullopt;
  return vec2(p);
}

// Component services that need the running engine.

void Component::StartCoroutine(Task task) {
  // A hidden object runs no sequences: hiding one ends them, and one that is
  // hidden already starts none (the task's locals go at once).
  if (!owner || !owner->ActiveInHierarchy() || owner->IsTemplate()) {
    Log::Errorf("Coroutine couldn't be started because the the game object '{}' is inactive!",
                owner ? owner->name : std::string());
    return;
  }
  Engine::Get().scheduler.Start(std::move(task), Ref<Component>(this));
}
void Component::StopAllCoroutines() { Engine::Get().scheduler.StopAll(this); }
void Component::Invoke(const std::string& method, float seconds) {
  Engine& e = Engine::Get();
  // Negative delays count as zero: at time 10, a delay of 1.5 is due at 11.5 and one of -2 at 10.
  e.scheduler.Invoke(Ref<Component>(this), method, e.time.time + std::max(0.0f, seconds));
}
// Null stands for no particular method; the overload below passes the address of a name instead.
void Component::CancelInvoke() { Engine::Get().scheduler.CancelInvoke(this, nullptr); }
void Component::CancelInvoke(const std::string& method) {
  Engine::Get().scheduler.CancelInvoke(this, &method);
}
bool Component::IsInvoking(const std::string& method) const {
  return Engine::Get().scheduler.IsInvoking(this, &method);
}
bool Component::IsInvoking() const { return Engine::Get().scheduler.IsInvoking(this, nullptr); }

}  // namespace platform
