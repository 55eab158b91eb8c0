/*
 * Turns script text into commands and plays them by queuing input and stepping the game.
 * ParseScript checks names, argument counts and durations, so Execute indexes the numbers without
 * checking again. Run plays a parsed script, while RunInteractive parses and plays one line at a
 * time; both go through Execute. Game frames are run in Frames alone, which also picks up the
 * device's wish to quit. The quit flag is never cleared, so once it is set the player runs no more
 * frames.
 */
#include "platform/Automation.h"

#include "platform/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

namespace platform {
namespace {

// One row of the grammar. A command takes either numbers or text, so the number count is not
// looked at when needsText is set.
struct Spec {
  std::string_view word;
  ScriptCommand::Type type;
  int numbers;     // how many numbers follow
  bool needsText;  // a name or file follows (the rest of the line)
};

constexpr Spec kCommands[] = {
    {"frames", ScriptCommand::Type::Frames, 1, false},
    {"wait", ScriptCommand::Type::Wait, 1, false},
    {"tap", ScriptCommand::Type::Tap, 2, false},
    {"tap-object", ScriptCommand::Type::TapObject, 0, true},
    {"drag", ScriptCommand::Type::Drag, 5, false},
    {"hold", ScriptCommand::Type::Hold, 3, false},
    {"key", ScriptCommand::Type::Key, 0, true},
    {"pause", ScriptCommand::Type::Pause, 0, false},
    {"resume", ScriptCommand::Type::Resume, 0, false},
    {"clock", ScriptCommand::Type::Clock, 1, false},
    {"screenshot", ScriptCommand::Type::Screenshot, 0, true},
    {"dump", ScriptCommand::Type::Dump, 0, true},
    {"debug", ScriptCommand::Type::Debug, 0, true},
    {"quit", ScriptCommand::Type::Quit, 0, false},
};

// Carriage returns go too, so scripts with Windows line endings parse the same.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// from_chars takes no leading plus, so "+3600" loses it first. The whole word must be used up,
// which refuses "5x", and isfinite refuses "inf" and "nan", which from_chars accepts.
bool ParseNumber(std::string_view word, float& out) {
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
  return ec == std::errc() && p == word.data() + word.size() && std::isfinite(out);
}

// The words are views into s, good only while the text behind it lives unchanged.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  while (!s.empty()) {
    s = Trim(s);
    if (s.empty()) break;
    const size_t end = s.find_first_of(" \t");
    out.push_back(s.substr(0, end));
    if (end == std::string_view::npos) break;
    s.remove_prefix(end);
  }
  return out;
}

}  // namespace

std::variant<Script, ScriptError> ParseScript(const std::string& text, const std::string& name) {
  Script script{name, {}};
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  auto fail = [&](const std::string& what) {
    return ScriptError{name + ":" + std::to_string(lineNo) + ": " + what};
  };
  while (std::getline(in, raw)) {
    // Blank and comment lines count too, so the number in a message matches the file.
    ++lineNo;
    std::string_view line = raw;
    // The cut is made anywhere in the line, so object and file names cannot contain '#'.
    if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) continue;
    // The trimmed line is not empty, so words[0] exists.
    const auto words = Words(line);
    const Spec* spec = nullptr;
    for (const Spec& s : kCommands)
      if (s.word == words[0]) spec = &s;
    if (!spec) return fail("unknown command '" + std::string(words[0]) + "'");

    ScriptCommand c{spec->type, lineNo, {}, {}};
    if (spec->needsText) {
      // Taken from the line and not from words, so names keep their spaces: "tap-object Start
      // Button" gives "Start Button".
      const std::string_view rest = Trim(line.substr(words[0].size()));
      if (rest.empty()) return fail(std::string(spec->word) + " needs an argument");
      c.text = std::string(rest);
      if (c.type == ScriptCommand::Type::Key && c.text != "escape" && c.text != "left")
        return fail("key must be 'escape' or 'left', not '" + c.text + "'");
    } else {
      // words includes the command itself: "tap 10 20" has 3 words and so 2 numbers.
      if (static_cast<int>(words.size()) - 1 != spec->numbers)
        return fail(std::string(spec->word) + " takes " + std::to_string(spec->numbers) + " number(s), got " +
                    std::to_string(words.size() - 1));
      for (size_t i = 1; i < words.size(); ++i) {
        float v = 0;
        if (!ParseNumber(words[i], v)) return fail("bad number '" + std::string(words[i]) + "'");
        c.numbers.push_back(v);
      }
      // Execute casts this count to int. The bound is 2 to the power 31, and the largest float
      // below it, 2147483520, still fits.
      const bool countsFrames = c.type == ScriptCommand::Type::Frames;
      // The count must also fit the frame counter (1e20 is whole, too).
      if (countsFrames &&
          (c.numbers[0] < 0 || std::floor(c.numbers[0]) != c.numbers[0] || c.numbers[0] >= 2147483648.0f))
        return fail("frames needs a whole number of frames, not " + std::string(words[1]));
      // In all three commands the duration is the last number, hence numbers.back().
      const bool hasDuration = c.type == ScriptCommand::Type::Wait || c.type == ScriptCommand::Type::Drag ||
                               c.type == ScriptCommand::Type::Hold;
      if (hasDuration && c.numbers.back() < 0) return fail("a duration cannot be negative");
    }
    script.commands.push_back(std::move(c));
  }
  return script;
}

std::variant<Script, ScriptError> LoadScript(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return ScriptError{path + ": cannot read the script"};
  std::ostringstream text;
  // An empty file sets the fail bit on text, but str() still gives an empty string, which parses
  // to a script without commands.
  text << in.rdbuf();
  return ParseScript(text.str(), path);
}

// frameSeconds must be above zero, as FramesFor divides by it.
ScriptPlayer::ScriptPlayer(Engine& engine, std::function<void()> stepFrame, double frameSeconds)
    : engine(engine), stepFrame(std::move(stepFrame)), frameSeconds(frameSeconds) {}

// Rounds to the nearest frame but gives at least one: at 1/60 s a frame, 0.5 s is 30 frames and 0
// s is 1. Drag relies on this, as it divides by the result.
int ScriptPlayer::FramesFor(double seconds) const {
  return std::max(1, static_cast<int>(std::lround(seconds / frameSeconds)));
}

void ScriptPlayer::Frames(int n) {
  // quit is tested before each frame, so a quit during a long wait ends it early.
  for (int i = 0; i < n && !quit; ++i) {
    stepFrame();
    if (engine.device().QuitRequested()) quit = true;
  }
}

std::optional<std::string> ScriptPlayer::OffScreen(const char* what, vec2 p) const {
  const Screen& s = engine.screen;
  if (Rect{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)}.Contains(p.x, p.y))
    return std::nullopt;
  return fmt::format("{} at ({:g}, {:g}) is outside the {} x {} screen", what, p.x, p.y, s.width, s.height);
}

bool ScriptPlayer::Tap(vec2 p) {
  if (const auto why = OffScreen("tap", p)) {
    Log::Warningf("{}; not delivered", *why);
    return false;
  }
  // Press and release go into separate frames, so the game runs one frame with the pointer down.
  engine.input.PushPointerDown(p);
  Frames(1);
  engine.input.PushPointerUp(p);
  Frames(1);
  return true;
}

bool ScriptPlayer::Drag(vec2 from, vec2 to, double seconds) {
  // The screen is convex: a slide between two points on it stays on it.
  for (const auto& [what, p] : {std::pair{"drag start", from}, std::pair{"drag end", to}})
    if (const auto why = OffScreen(what, p)) {
      Log::Warningf("{}; not delivered", *why);
      return false;
    }
  engine.input.PushPointerDown(from);
  Frames(1);
  // The slide takes n even steps and the last one lands on the end point: from x 100 to 200 with n
  // = 4 the moves go to 125, 150, 175 and 200. With the press and release frames that makes n + 2
  // frames.
  const int n = FramesFor(seconds);
  for (int i = 1; i <= n && !quit; ++i) {
    engine.input.PushPointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)));
    Frames(1);
  }
  engine.input.PushPointerUp(to);
  Frames(1);
  return true;
}

bool ScriptPlayer::Hold(vec2 p, double seconds) {
  if (const auto why = OffScreen("hold", p)) {
    Log::Warningf("{}; not delivered", *why);
    return false;
  }
  engine.input.PushPointerDown(p);
  // The first of these frames also delivers the press; the release takes one more, so half a
  // second at 1/60 s a frame is 31 frames.
  Frames(FramesFor(seconds));
  engine.input.PushPointerUp(p);
  Frames(1);
  return true;
}

std::optional<ScriptError> ScriptPlayer::Run(const Script& script) {
  for (const ScriptCommand& c : script.commands) {
    // Commands after a quit are skipped without an error.
    if (quit) break;
    if (auto error = Execute(script, c)) return error;
  }
  return std::nullopt;
}

std::optional<ScriptError> ScriptPlayer::Execute(const Script& script, const ScriptCommand& c) {
  auto fail = [&](const std::string& what) {
    return ScriptError{script.name + ":" + std::to_string(c.line) + ": " + what};
  };
  const auto& n = c.numbers;
  using T = ScriptCommand::Type;
  switch (c.type) {
    case T::Frames:
      Frames(static_cast<int>(n[0]));
      break;
    case T::Wait:
      Frames(FramesFor(n[0]));
      break;
    case T::Tap:
      // Checked here although Tap checks again: Tap only logs and returns false, while a script
      // must stop with its line number. Drag and hold do the same.
      if (const auto why = OffScreen("tap", {n[0], n[1]})) return fail(*why);
      Tap({n[0], n[1]});
      break;
    case T::TapObject: {
      GameObject* o = engine.world.Find(c.text);
      if (!o) return fail("no active object named '" + c.text + "'");
      const auto point = engine.ScreenPointOf(*o);
      if (!point) return fail("'" + c.text + "' is not on the screen");
      Tap(*point);
      break;
    }
    case T::Drag:
      if (const auto why = OffScreen("drag start", {n[0], n[1]})) return fail(*why);
      if (const auto why = OffScreen("drag end", {n[2], n[3]})) return fail(*why);
      Drag({n[0], n[1]}, {n[2], n[3]}, n[4]);
      break;
    case T::Hold:
      if (const auto why = OffScreen("hold", {n[0], n[1]})) return fail(*why);
      Hold({n[0], n[1]}, n[2]);
      break;
    case T::Key:
      // ParseScript lets only "escape" and "left" through, so whatever is not "left" is escape.
      engine.input.PushKeyDown(c.text == "left" ? Key::Left : Key::Escape);
      Frames(1);
      break;
    case T::Pause:
      // No frame is run here, nor for resume and clock; a script that wants the game to step
      // afterwards follows with frames or wait.
      engine.SetPaused(true);
      break;
    case T::Resume:
      engine.SetPaused(false);
      break;
    case T::Clock:
      engine.clock().Advance(n[0]);
      break;
    case T::Screenshot:
      // A missing writer is only a warning, so the same script also plays where nothing is
      // rendered; a writer that fails stops it.
      if (!screenshot) {
        Log::Warningf("screenshot {}: nothing is rendered in this run", c.text);
      } else if (!screenshot(c.text)) {
        return fail("could not write the screenshot " + c.text);
      }
      break;
    case T::Dump: {
      if (c.text == "-") {
        std::ostream& out = dumpOut ? *dumpOut : std::cout;
        // dump() without an indent keeps the JSON on one line, which a reader of RunInteractive's
        // answers depends on. The "@ " prefix is written only there.
        out << (dumpOut ? "@ " : "") << engine.Dump().dump() << '\n' << std::flush;
        break;
      }
      std::string error;
      if (!WriteDump(engine, c.text, error)) return fail(error);
      break;
    }
    case T::Debug:
      if (!engine.debugPanel.Run(c.text)) return fail("no debug command named '" + c.text + "'");
      Frames(1);
      break;
    case T::Quit:
      quit = true;
      break;
  }
  return std::nullopt;
}

void ScriptPlayer::RunInteractive(std::istream& in, std::ostream& out) {
  // Set for the length of this call and cleared at its end, so that a later Run writes "dump -" to
  // standard output again.
  dumpOut = &out;
  std::string line;
  for (int lineNo = 1; !quit && std::getline(in, line); ++lineNo) {
    auto parsed = ParseScript(line, "stdin");
    if (auto* error = std::get_if<ScriptError>(&parsed)) {
      // The parser counts this one line as line 1.
      std::string what = error->message;
      // The prefix "stdin:1: " is 9 characters long, hence substr(9): on the seventh line,
      // "stdin:1: bad number 'x'" becomes "stdin:7: bad number 'x'".
      if (what.rfind("stdin:1: ", 0) == 0) what = "stdin:" + std::to_string(lineNo) + ": " + what.substr(9);
      out << "@ error " << what << '\n' << std::flush;
      continue;
    }
    const Script& script = std::get<Script>(parsed);
    // One line of input yields at most one command. A blank or comment line yields none, leaves
    // this false and is answered with "@ ok".
    bool answered = false;
    for (ScriptCommand c : script.commands) {
      // c is a copy, so it can take the real line number, which Execute puts in its messages.
      c.line = lineNo;
      if (auto error = Execute(script, c)) {
        out << "@ error " << error->message << '\n' << std::flush;
        answered = true;
        break;
      }
      // "dump -" has already written its own answer, and a second one would put the reader out of
      // step.
      answered = c.type == ScriptCommand::Type::Dump && c.text == "-";
    }
    if (!answered) out << "@ ok\n" << std::flush;
  }
  dumpOut = nullptr;
}

bool WriteDump(const Engine& engine, const std::string& path, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  // Indented by two for reading, as a file need not stay on one line; an earlier file at path is
  // replaced.
  out << engine.Dump().dump(2) << '\n';
  if (!out) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace platform
