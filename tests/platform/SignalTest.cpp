// Typed signals: listeners in connection order, connections that end with
// their owner, and announcements that listeners change while they run.

#include "EngineFixture.h"
#include "platform/Signal.h"

#include <string>
#include <vector>

using namespace platform;

namespace {

struct Raised {
  int level;
};
struct Found {
  int wumble;
};

class SignalTest : public EngineTest {
 protected:
  std::vector<std::string> heard;
  auto Note(std::string who) {
    return [this, who](const Raised& r) { heard.push_back(who + std::to_string(r.level)); };
  }
};

}  // namespace

TEST_F(SignalTest, ListenersHearInTheOrderTheyConnectedAndOnlyTheirFact) {
  Events& events = Events::Get();
  auto a = events.Connect<Raised>(Note("a"));
  auto b = events.Connect<Raised>(Note("b"));
  int found = 0;
  auto c = events.Connect<Found>([&](const Found& f) { found = f.wumble; });
  events.Emit(Raised{3});
  EXPECT_EQ(heard, (std::vector<std::string>{"a3", "b3"}));
  EXPECT_EQ(found, 0);
  events.Emit(Found{7});
  EXPECT_EQ(found, 7);
  EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SignalTest, AConnectionEndsWhenItGoesOrIsReset) {
  Signal<Raised> signal;
  auto kept = signal.Connect(Note("kept"));
  {
    auto gone = signal.Connect(Note("gone"));
    EXPECT_TRUE(gone.Connected());
  }
  auto reset = signal.Connect(Note("reset"));
  reset.Reset();
  EXPECT_FALSE(reset.Connected());
  signal.Emit(Raised{1});
  EXPECT_EQ(heard, std::vector<std::string>{"kept1"});
  EXPECT_EQ(signal.ListenerCount(), 1u);
  // A moved connection keeps listening; the one it came from does not.
  auto moved = std::move(kept);
  EXPECT_TRUE(moved.Connected());
  EXPECT_FALSE(kept.Connected());  // NOLINT(bugprone-use-after-move): a moved-from connection is empty
  // A copy (a cloned component's field) starts unconnected.
  const auto copy = moved;
  EXPECT_FALSE(copy.Connected());
  EXPECT_TRUE(moved.Connected());
}

TEST_F(SignalTest, ListenersThatChangeTheListDuringAnAnnouncement) {
  Signal<Raised> signal;
  Signal<Raised>::Connection second, late;
  // The first listener ends the second and connects a late one: the second
  // is not called any more, the late one hears only the next announcement.
  auto first = signal.Connect([&](const Raised& r) {
    heard.push_back("first" + std::to_string(r.level));
    second.Reset();
    if (!late.Connected()) late = signal.Connect(Note("late"));
  });
  second = signal.Connect(Note("second"));
  signal.Emit(Raised{1});
  EXPECT_EQ(heard, std::vector<std::string>{"first1"});
  signal.Emit(Raised{2});
  EXPECT_EQ(heard, (std::vector<std::string>{"first1", "first2", "late2"}));
}

TEST_F(SignalTest, AConnectionOutlivingItsSignalIsHarmless) {
  Signal<Raised>::Connection c;
  {
    Signal<Raised> signal;
    c = signal.Connect(Note("x"));
  }
  EXPECT_FALSE(c.Connected());
  c.Reset();
}

TEST_F(SignalTest, ANewEngineStartsWithNoListeners) {
  auto c = Events::Get().Connect<Raised>(Note("old"));
  EXPECT_EQ(Events::Get().Of<Raised>().ListenerCount(), 1u);
  engine.reset();
  engine = std::make_unique<Engine>(std::make_unique<VirtualClock>(kStartTicks, 0),
                                    std::make_unique<FakeDevice>(), std::make_unique<MemorySettingsStore>());
  EXPECT_EQ(Events::Get().Of<Raised>().ListenerCount(), 0u);
  Events::Get().Emit(Raised{5});
  EXPECT_TRUE(heard.empty());
}
