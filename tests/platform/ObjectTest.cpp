// The object model: hierarchy and transforms, the world conventions, the
// component lifecycle, deferred destroy, handles, templates and scene loads.

#include "EngineFixture.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace platform;

namespace {

std::vector<std::string>* gEvents = nullptr;

// Records its hooks into gEvents as "<label>:<Hook>".
class Recorder : public Behaviour<Recorder> {
  WUMBLES_COMPONENT(Recorder)

 public:
  explicit Recorder(std::string label = "r") : label(std::move(label)) {}
  std::string label;
  int updates = 0;
  ObjectHandle buddy;  // a reference that Instantiate must remap
  Ref<Recorder> other;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void OnDisable() override { Note("OnDisable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    ++updates;
    Note("Update");
  }
  void OnDestroy() override { Note("OnDestroy"); }
  void RemapReferences(const ReferenceMap& map) override {
    map.Remap(buddy);
    map.Remap(other);
  }

 private:
  void Note(const char* hook) {
    if (gEvents) gEvents->push_back(label + ":" + hook);
  }
};

// Creates a Recorder on a new object during its first Update.
class Spawner : public Behaviour<Spawner> {
  WUMBLES_COMPONENT(Spawner)

 public:
  ObjectHandle spawned;
  void Update() override {
    if (spawned) return;
    auto& o = gameObject().GetWorld().CreateObject("spawned");
    o.AddComponent<Recorder>("late");
    spawned = &o;
  }
};

// Answers two named methods.
class Counter : public Behaviour<Counter> {
  WUMBLES_COMPONENT(Counter)

 public:
  int hits = 0;
  float last = 0;
  void Hit() { ++hits; }
  void SetValue(float v) { last = v; }
  static void RegisterMethods(MethodTable<Counter>& t) {
    t.Add("Hit", &Counter::Hit);
    t.Add("SetValue", &Counter::SetValue);
  }
};

class ObjectModel : public EngineTest {
 protected:
  ObjectModel() { gEvents = &events; }
  ~ObjectModel() override { gEvents = nullptr; }
  std::vector<std::string> events;
};

void ExpectNear(vec3 a, vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace

TEST(Conventions, EulerAnglesFollowTheWorldAxes) {
  // yaw 0 faces +Z, yaw 90 faces +X, a positive pitch looks down.
  ExpectNear(EulerToQuat({0, 0, 0}) * VEC_FORWARD, {0, 0, 1});
  ExpectNear(EulerToQuat({0, 90, 0}) * VEC_FORWARD, {1, 0, 0});
  ExpectNear(EulerToQuat({0, -90, 0}) * VEC_FORWARD, {-1, 0, 0});
  ExpectNear(EulerToQuat({90, 0, 0}) * VEC_FORWARD, {0, -1, 0});
  // Roll is applied first: with yaw 90 and roll 90, local up ends along -Z.
  ExpectNear(EulerToQuat({0, 90, 90}) * VEC_UP, {0, 0, 1});
}

TEST(Conventions, EulerRoundTripsThroughQuaternions) {
  const vec3 cases[] = {{10, 20, 30}, {350, 45, 0}, {30, 270, 180}, {0, 359, 1}, {80, 10, 5}};
  for (const vec3 e : cases) {
    const quat q = EulerToQuat(e);
    const quat back = EulerToQuat(QuatToEuler(q));
    EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << " " << e.y << " " << e.z;
  }
  ExpectNear(QuatToEuler(EulerToQuat({0, 90, 0})), {0, 90, 0}, 1e-3f);
  ExpectNear(QuatToEuler(EulerToQuat({-30, 0, 0})), {330, 0, 0}, 1e-3f);
}

TEST(Conventions, LookRotationFacesItsTarget) {
  // A camera at the left wall with rotation (0, 90, 0) looks into the room.
  const quat q = LookRotation({1, 0, 0});
  ExpectNear(QuatToEuler(q), {0, 90, 0}, 1e-3f);
  ExpectNear(LookRotation({0, -1, 0.0001f}) * VEC_FORWARD, {0, -1, 0.0001f}, 1e-3f);
}

TEST_F(ObjectModel, ChildrenFollowTheirParent) {
  auto& parent = world().CreateObject("parent");
  auto& child = world().CreateObject("child", &parent);
  child.transform.SetLocalPosition({0, 0, 2});
  parent.transform.SetPosition({1, 2, 3});
  parent.transform.SetEulerAngles({0, 90, 0});
  parent.transform.SetLocalScale({2, 2, 2});
  ExpectNear(child.transform.Position(), {5, 2, 3});  // 2 forward, scaled by 2, along +X
  ExpectNear(child.transform.Forward(), {1, 0, 0});

  // Setting a world pose under a rotated parent keeps the world pose.
  child.transform.SetPosition({0, 0, 0});
  ExpectNear(child.transform.Position(), {0, 0, 0});
  ExpectNear(parent.transform.InverseTransformPoint({5, 2, 3}), {0, 0, 2});

  // Reparenting keeps the world pose when asked, the local pose otherwise.
  auto& other = world().CreateObject("other");
  other.transform.SetPosition({10, 0, 0});
  child.transform.SetLocalPosition({0, 0, 1});
  const vec3 before = child.transform.Position();
  child.SetParent(&other, true);
  ExpectNear(child.transform.Position(), before);
  child.SetParent(&parent, false);
  ExpectNear(child.transform.LocalPosition(), before - vec3(10, 0, 0));
}

TEST_F(ObjectModel, AParentCannotBecomeItsOwnChild) {
  auto& a = world().CreateObject("a");
  auto& b = world().CreateObject("b", &a);
  a.SetParent(&b);
  EXPECT_EQ(a.Parent(), nullptr);
  EXPECT_EQ(b.Parent(), &a);
}

TEST_F(ObjectModel, FindsByNameTagTypeAndPath) {
  auto& rig = world().CreateObject("metarig");
  auto& hips = world().CreateObject("hips", &rig);
  auto& spine = world().CreateObject("spine", &hips);
  auto& panel = world().CreateObject("Panel");
  auto& text = world().CreateObject("Text", &panel);
  text.tag = "Label";
  text.AddComponent<Recorder>();

  EXPECT_EQ(rig.FindChild("hips/spine"), &spine);
  EXPECT_EQ(world().Find("metarig/hips/spine"), &spine);
  EXPECT_EQ(world().Find("Panel/Text"), &text);
  EXPECT_EQ(world().Find("spine"), &spine);
  EXPECT_EQ(rig.FindChild("hips/nope"), nullptr);
  EXPECT_EQ(world().FindWithTag("Label"), &text);
  EXPECT_EQ(world().FindObjectOfType<Recorder>(), text.GetComponent<Recorder>());
  EXPECT_EQ(text.Path(), "Panel/Text");

  // Inactive objects are not found by the scene queries.
  panel.SetActive(false);
  EXPECT_EQ(world().Find("Panel/Text"), nullptr);
  EXPECT_EQ(world().FindObjectOfType<Recorder>(), nullptr);
  EXPECT_NE(world().FindObjectOfType<Recorder>(true), nullptr);
}

TEST_F(ObjectModel, HooksRunInOrderAndNewObjectsStartNextFrame) {
  auto& o = world().CreateObject("o");
  o.AddComponent<Recorder>("a");
  o.AddComponent<Spawner>();
  EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  events.clear();
  Step();
  // The spawned recorder wakes at once but starts and updates next frame.
  EXPECT_EQ(events, (std::vector<std::string>{"a:Start", "a:Update", "late:Awake", "late:OnEnable"}));
  events.clear();
  Step();
  // Every pending Start runs before the frame's first Update.
  EXPECT_EQ(events, (std::vector<std::string>{"late:Start", "a:Update", "late:Update"}));
}

TEST_F(ObjectModel, BuildBatchWakesComponentsAfterWiring) {
  world().BeginBuild();
  auto& o = world().CreateObject("o");
  auto& r = o.AddComponent<Recorder>();
  EXPECT_TRUE(events.empty());
  r.label = "wired";  // a field set by the scene set-up before Awake
  world().EndBuild();
  EXPECT_EQ(events, (std::vector<std::string>{"wired:Awake", "wired:OnEnable"}));
}

TEST_F(ObjectModel, ActivationDrivesEnableAndDisable) {
  auto& parent = world().CreateObject("parent");
  auto& child = world().CreateObject("child", &parent);
  auto& r = child.AddComponent<Recorder>();
  Step();
  events.clear();

  parent.SetActive(false);
  EXPECT_FALSE(child.ActiveInHierarchy());
  EXPECT_TRUE(child.ActiveSelf());
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"r:OnDisable"}));
  events.clear();

  parent.SetActive(true);
  r.SetEnabled(false);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"r:OnEnable", "r:OnDisable"}));

  // An object created inactive wakes only once it is switched on.
  events.clear();
  auto& sleeper = world().CreateObject("sleeper");
  sleeper.SetActive(false);
  sleeper.AddComponent<Recorder>("s");
  EXPECT_TRUE(events.empty());
  sleeper.SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"s:Awake", "s:OnEnable"}));
}

TEST_F(ObjectModel, DestroyIsDeferredToTheEndOfTheFrame) {
  auto& parent = world().CreateObject("parent");
  auto& child = world().CreateObject("child", &parent);
  child.AddComponent<Recorder>("c");
  const ObjectHandle hp(&parent), hc(&child);
  const Ref<Recorder> rc(child.GetComponent<Recorder>());
  Step();
  events.clear();

  Destroy(parent);
  EXPECT_TRUE(hp);                             // still there until the frame ends
  EXPECT_EQ(world().Find("parent"), nullptr);  // but no longer found
  world().FlushDestroyed(engine->time.time);
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(rc);
  EXPECT_EQ(events, (std::vector<std::string>{"c:OnDisable", "c:OnDestroy"}));

  // A reused slot does not bring an old handle back to life.
  auto& fresh = world().CreateObject("fresh");
  EXPECT_FALSE(hp);
  EXPECT_FALSE(hc);
  EXPECT_TRUE(ObjectHandle(&fresh));
}

TEST_F(ObjectModel, DestroyAfterADelayRunsInGameTime) {
  auto& o = world().CreateObject("o");
  const ObjectHandle h(&o);
  engine->time.timeScale = 0.5f;
  Destroy(o, 1.0f);
  Step(110);  // 110 frames at half speed: 0.92 s of game time
  EXPECT_TRUE(h);
  Step(12);
  EXPECT_FALSE(h);
}

TEST_F(ObjectModel, InstantiateCopiesTheTreeAndRemapsItsReferences) {
  auto& tmpl = world().CreateTemplate("Heart");
  auto& inner = world().CreateObject("BODY", &tmpl);
  inner.transform.SetLocalPosition({0, 1, 0});
  auto& outside = world().CreateObject("outside");
  auto& r = tmpl.AddComponent<Recorder>("tmpl");
  r.buddy = &inner;  // inside the template: must point into the copy
  r.other = Ref<Recorder>(&outside.AddComponent<Recorder>());  // outside: kept
  events.clear();

  Step(3);
  EXPECT_EQ(r.updates, 0);  // templates are not part of the scene
  EXPECT_EQ(world().Find("Heart"), nullptr);

  GameObject& a = world().Instantiate(tmpl);
  GameObject& b = world().Instantiate(tmpl);
  auto* ra = a.GetComponent<Recorder>();
  ASSERT_NE(ra, nullptr);
  EXPECT_NE(ra, &r);
  EXPECT_EQ(ra->buddy.get(), a.FindChild("BODY"));
  EXPECT_EQ(b.GetComponent<Recorder>()->buddy.get(), b.FindChild("BODY"));
  EXPECT_EQ(ra->other.get(), outside.GetComponent<Recorder>());
  ExpectNear(a.FindChild("BODY")->transform.LocalPosition(), {0, 1, 0});
  EXPECT_EQ(std::count(events.begin(), events.end(), "tmpl:Awake"), 2);

  // Changing a copy leaves the template alone.
  a.FindChild("BODY")->name = "changed";
  EXPECT_NE(tmpl.FindChild("BODY"), nullptr);
  Step();
  EXPECT_EQ(ra->updates, 1);
}

TEST_F(ObjectModel, SceneLoadsKeepPersistentObjectsOnly) {
  engine->scenes.Register("One", [](World& w) { w.CreateObject("fromOne").AddComponent<Recorder>("one"); });
  engine->scenes.Register("Two", [](World& w) { w.CreateObject("fromTwo"); });
  EXPECT_FALSE(engine->scenes.LoadScene("Missing"));
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "Scene 'Missing' couldn't be loaded because it has not been added to the build"));

  ASSERT_TRUE(engine->scenes.LoadScene("One"));
  Step();
  auto& keeper = world().CreateObject("keeper");
  world().DontDestroyOnLoad(keeper);
  const ObjectHandle fromOne(world().Find("fromOne"));
  ASSERT_TRUE(fromOne);

  engine->scenes.LoadScene("Two");
  EXPECT_TRUE(fromOne);  // the load waits for the end of the frame
  Step();
  EXPECT_EQ(engine->scenes.ActiveScene(), "Two");
  EXPECT_FALSE(fromOne);
  EXPECT_NE(world().Find("keeper"), nullptr);
  EXPECT_NE(world().Find("fromTwo"), nullptr);
}

TEST_F(ObjectModel, SendMessageReachesEveryComponentOrLogs) {
  auto& o = world().CreateObject("box");
  auto& a = o.AddComponent<Counter>();
  auto& b = o.AddComponent<Counter>();
  EXPECT_EQ(o.SendMessage("Hit"), 2);
  EXPECT_EQ(a.hits + b.hits, 2);
  o.SendMessage("SetValue", 0.25f);
  EXPECT_FLOAT_EQ(a.last, 0.25f);
  EXPECT_EQ(o.SendMessage("Nope"), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SendMessage Nope has no receiver! (box)"));
  EXPECT_EQ(a.MethodNames().size(), 2u);
}

TEST(Conventions, EulerRoundTripsNearStraightUpAndDown) {
  // Angles read from a rotation and applied again give the same rotation,
  // also within a fraction of a degree of looking straight up or down.
  const vec3 cases[] = {{89.75f, 40, 170}, {89.8f, 40, 30},   {89.9f, 200, 120},  {89.99f, 10, 90},
                        {90, 40, 170},     {270.2f, 40, 170}, {-89.8f, 300, 200}, {-90, 15, 45}};
  for (const vec3 e : cases) {
    const quat q = EulerToQuat(e);
    const quat back = EulerToQuat(QuatToEuler(q));
    for (const vec3 axis : {VEC_FORWARD, VEC_UP, VEC_RIGHT})
      EXPECT_LT(glm::length(q * axis - back * axis), 2e-4f) << e.x << " " << e.y << " " << e.z;
  }
}

TEST_F(ObjectModel, ReparentingUnderAMirroredParentKeepsTheWorldScale) {
  auto& mirror = world().CreateObject("mirror");
  mirror.transform.SetLocalScale({-1, 2, 1});
  auto& o = world().CreateObject("o");
  o.transform.SetPosition({1, 1, 0});
  o.SetParent(&mirror, true);
  ExpectNear(o.transform.LossyScale(), {1, 1, 1});
  ExpectNear(o.transform.LocalScale(), {-1, 0.5f, 1});
  ExpectNear(o.transform.Position(), {1, 1, 0});
  // The copy's world axes are the original's: the two mirrors cancel.
  ExpectNear(o.transform.TransformPoint({1, 0, 0}), {2, 1, 0});
}

namespace {

// Looks at its children when it wakes and when it is enabled, as a panel
// that finds its parts does.
class PartFinder : public Behaviour<PartFinder> {
  WUMBLES_COMPONENT(PartFinder)

 public:
  bool foundInAwake = false;
  bool childActiveInOnEnable = false;
  void Awake() override { foundInAwake = gameObject().GetComponentInChildren<Recorder>() != nullptr; }
  void OnEnable() override {
    childActiveInOnEnable = gameObject().Child(0) && gameObject().Child(0)->ActiveInHierarchy();
  }
};

// Moves other objects about from its destroy hook.
class Rehomer : public Behaviour<Rehomer> {
  WUMBLES_COMPONENT(Rehomer)

 public:
  ObjectHandle child;    // one of its own children, sent elsewhere
  ObjectHandle newHome;  // where it goes
  ObjectHandle spark;    // an object made under itself while it goes
  void OnDestroy() override {
    if (child && newHome) child->SetParent(newHome.get());
    spark = &gameObject().GetWorld().CreateObject("spark", &gameObject());
  }
};

}  // namespace

TEST_F(ObjectModel, AWholeTreeIsActiveWhenItsComponentsWake) {
  // A copy of a template: the root's Awake finds the parts below it.
  auto& tmpl = world().CreateTemplate("Panel");
  tmpl.AddComponent<PartFinder>();
  world().CreateObject("Text", &tmpl).AddComponent<Recorder>("text");
  auto& copy = world().Instantiate(tmpl);
  EXPECT_TRUE(copy.GetComponent<PartFinder>()->foundInAwake);
  EXPECT_TRUE(copy.GetComponent<PartFinder>()->childActiveInOnEnable);

  // Switching a hidden tree on: the children are active by the parent's OnEnable.
  auto& hidden = world().CreateObject("hidden");
  hidden.SetActive(false);
  auto& finder = hidden.AddComponent<PartFinder>();
  world().CreateObject("Text", &hidden).AddComponent<Recorder>("t2");
  hidden.SetActive(true);
  EXPECT_TRUE(finder.foundInAwake);
  EXPECT_TRUE(finder.childActiveInOnEnable);
}

TEST_F(ObjectModel, TheHierarchyStaysWholeWhenDestroyHooksMoveObjects) {
  auto& doomed = world().CreateObject("doomed");
  auto& inner = world().CreateObject("inner", &doomed);
  auto& home = world().CreateObject("home");
  auto& r = doomed.AddComponent<Rehomer>();
  r.child = &inner;
  r.newHome = &home;
  const ObjectHandle hr(&doomed);
  Destroy(doomed);
  Step();
  EXPECT_FALSE(hr);
  // The child went with its tree; home holds nothing that was freed.
  EXPECT_TRUE(home.Children().empty());
  // What was made under the dying object is a root of the scene.
  GameObject* spark = world().Find("spark");
  ASSERT_NE(spark, nullptr);
  ASSERT_EQ(spark->Parent(), nullptr);
  EXPECT_EQ(spark->Path(), "spark");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SetParent: inner cannot move while its tree is destroyed"));
}

TEST_F(ObjectModel, DelayedDestroysOfKeptObjectsSurviveASceneLoad) {
  engine->scenes.Register("Next", [](World& w) { w.CreateObject("fromNext"); });
  auto& toast = world().CreateObject("toast");
  world().DontDestroyOnLoad(toast);
  const ObjectHandle h(&toast);
  Destroy(toast, 0.5f);
  engine->scenes.LoadScene("Next");
  Step();
  ASSERT_TRUE(h);  // kept across the load
  Step(40);
  EXPECT_FALSE(h);  // and still goes when its time is up
}

namespace {

// Removes its own object at once from one of its hooks (as a scene test or
// an unload may), then the engine must not touch it again.
class SelfRemover : public Behaviour<SelfRemover> {
  WUMBLES_COMPONENT(SelfRemover)

 public:
  explicit SelfRemover(std::string hook = "") : hook(std::move(hook)) {}
  std::string hook;
  void Awake() override { Maybe("Awake"); }
  void OnEnable() override { Maybe("OnEnable"); }
  void Start() override { Maybe("Start"); }

 private:
  void Maybe(const char* now) {
    if (hook == now) gameObject().GetWorld().DestroyImmediate(gameObject());
  }
};

}  // namespace

TEST_F(ObjectModel, AnObjectRemovedAtOnceFromItsOwnHookIsLeftAlone) {
  for (const char* hook : {"Awake", "OnEnable", "Start"}) {
    SCOPED_TRACE(hook);
    auto& o = world().CreateObject(hook);
    const ObjectHandle h(&o);
    o.AddComponent<SelfRemover>(hook);
    Step(2);
    EXPECT_FALSE(h);
    // Also when a parent switched on wakes it.
    auto& parent = world().CreateObject("parent");
    parent.SetActive(false);
    auto& child = world().CreateObject("child", &parent);
    const ObjectHandle hc(&child);
    child.AddComponent<SelfRemover>(hook);
    child.AddComponent<Recorder>("after");
    parent.SetActive(true);
    Step(2);
    EXPECT_FALSE(hc);
    Destroy(parent);
    Step();
    // And when it is the object being switched on that goes.
    auto& panel = world().CreateObject("panel");
    panel.SetActive(false);
    const ObjectHandle hp(&panel);
    panel.AddComponent<SelfRemover>(hook);
    world().CreateObject("part", &panel).AddComponent<Recorder>("part");
    panel.SetActive(true);
    Step(2);
    EXPECT_FALSE(hp);
  }
}

TEST_F(ObjectModel, PlacingAChildUnderAParentScaledToNothingStaysFinite) {
  // A pop-in scales its object up from zero; its children are placed meanwhile.
  auto& bubble = world().CreateObject("bubble");
  bubble.transform.SetPosition({1, 2, 3});
  bubble.transform.SetEulerAngles({0, 90, 0});
  bubble.transform.SetLocalScale({0, 0, 0});
  auto& text = world().CreateObject("text", &bubble);
  text.transform.SetPosition({4, 5, 6});
  const vec3 local = text.transform.LocalPosition();
  EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
  bubble.transform.SetLocalScale({1, 1, 1});
  ExpectNear(text.transform.Position(), bubble.transform.Position());  // it sat at the centre
  // Flattened on one axis only: the other two still place it exactly.
  bubble.transform.SetLocalScale({2, 0, 2});
  text.transform.SetPosition({1, 7, 5});
  bubble.transform.SetLocalScale({2, 1, 2});
  ExpectNear(text.transform.Position(), {1, 2, 5});
}

namespace {

int gSerial = 0;

// Numbered in creation order, copies too (Instantiate copies components
// through their copy constructor), which is the order the world keeps.
class Numbered : public Behaviour<Numbered> {
  WUMBLES_COMPONENT(Numbered)

 public:
  Numbered() = default;
  Numbered(const Numbered& other) : Behaviour(other) {}
  Numbered& operator=(const Numbered&) = delete;
  int serial = ++gSerial;
};

// An interface that a component implements, as a port does; found by type too.
class Shelved {
 public:
  virtual ~Shelved() = default;
};

class Ranked : public Behaviour<Ranked, Numbered>, public Shelved {
  WUMBLES_COMPONENT(Ranked)
};

// What the type queries must answer, found the slow way: every object the
// test made walked with its subtree, its components of type T sorted by
// creation.
template <typename T>
std::vector<T*> Expected(const std::vector<ObjectHandle>& made, bool includeInactive) {
  std::vector<T*> out;
  std::vector<GameObject*> stack;
  for (const ObjectHandle& h : made)
    if (GameObject* o = h.get(); o && !o->Parent()) stack.push_back(o);
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // A destroy waits for the frame's end and marks only the object itself.
    if (!o->IsDestroyRequested() && (includeInactive || o->ActiveInHierarchy()))
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    for (GameObject* child : o->Children()) stack.push_back(child);
  }
  std::sort(out.begin(), out.end(), [](const T* a, const T* b) { return a->serial < b->serial; });
  return out;
}

}  // namespace

// The queries answer from lists kept per type as components come and go; a
// long random run of creations, copies, destroys, switching off and frames
// must leave them equal to a walk of the whole scene, in creation order.
TEST_F(ObjectModel, TypeQueriesFollowEveryChangeOfTheScene) {
  std::mt19937 random(7);
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  GameObject& shelf = world().CreateTemplate("shelf");
  shelf.AddComponent<Numbered>();
  world().CreateObject("book", &shelf).AddComponent<Ranked>();
  std::vector<ObjectHandle> objects;
  EXPECT_EQ(world().FindObjectOfType<Numbered>(), nullptr);  // the lists start here, empty

  for (int step = 0; step < 600; ++step) {
    std::vector<GameObject*> live;
    for (const ObjectHandle& h : objects)
      if (GameObject* o = h.get(); o && !o->IsDestroyRequested()) live.push_back(o);
    GameObject* some = live.empty() ? nullptr : live[pick(live.size())];
    switch (pick(7)) {
      case 0:
      case 1: {
        GameObject& o = world().CreateObject("o", pick(2) ? some : nullptr);
        if (pick(2)) o.AddComponent<Numbered>();
        if (pick(2)) o.AddComponent<Ranked>();
        objects.emplace_back(&o);
        break;
      }
      case 2:
        objects.emplace_back(&world().Instantiate(pick(2) || !some ? shelf : *some));
        break;
      case 3:
        if (some) world().Destroy(*some);
        break;
      case 4:
        if (some) some->SetActive(!some->ActiveSelf());
        break;
      case 5:
        if (some)
          if (auto* n = some->GetComponent<Numbered>()) world().Destroy(*n);
        break;
      default:
        Step();
        break;
    }
    ASSERT_EQ(world().FindObjectsOfType<Numbered>(), Expected<Numbered>(objects, false)) << "step " << step;
    const auto ranked = Expected<Ranked>(objects, true);
    ASSERT_EQ(world().FindObjectsOfType<Ranked>(true), ranked) << "step " << step;
    const std::vector<Shelved*> shelved(ranked.begin(), ranked.end());
    ASSERT_EQ(world().FindObjectsOfType<Shelved>(true), shelved) << "step " << step;
    const auto firstActive = Expected<Numbered>(objects, false);
    ASSERT_EQ(world().FindObjectOfType<Numbered>(), firstActive.empty() ? nullptr : firstActive.front());
  }
}
