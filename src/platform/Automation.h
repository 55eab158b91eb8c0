#pragma once
// Automation scripts: one command a line, '#' starts a comment.
//
//   frames N                 run N frames
//   wait SECONDS             run frames for that much real time
//   tap X Y                  press and release at a screen point (pixels,
//                            origin bottom left)
//   tap-object NAME          tap a named object where a finger reaches it:
//                            an interface element at the middle of the part
//                            of it inside the screen and its masks, a scene
//                            object at its middle through the main camera
//   drag X1 Y1 X2 Y2 SECONDS press, slide, release
//   hold X Y SECONDS         press, keep still, release
//   key escape | key left    the back key
//   pause | resume           the app goes to the background and back
//   clock +SECONDS           the device clock jumps (negative allowed)
//   screenshot FILE          a PNG of the frame, where rendering exists
//   dump FILE                the state dump as JSON ("dump -": one line on
//                            standard output)
//   debug NAME               run a debug panel command ("カテゴリ/表示名" or "表示名")
//   quit                     end the run
//
// Every point a finger touches must lie on the screen (0 to width, 0 to
// height): a tap, drag or hold outside it, or a tap-object on what does not
// show, fails instead of reaching the game, as no player could do it.
//
// The same player drives scene tests in-process. `wumbles --script -` reads
// the commands from standard input as they come, so that a program outside
// the game can play it: it answers every line (see RunInteractive).

#include "platform/Engine.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace platform {

struct ScriptCommand {
  enum class Type {
    Frames,
    Wait,
    Tap,
    TapObject,
    Drag,
    Hold,
    Key,
    Pause,
    Resume,
    Clock,
    Screenshot,
    Dump,
    Debug,
    Quit
  };
  Type type;
  int line = 0;
  std::vector<float> numbers;
  std::string text;  // object name, key name or file
};

struct Script {
  std::string name;  // file name for messages
  std::vector<ScriptCommand> commands;
};

struct ScriptError {
  std::string message;  // "file:line: what is wrong"
};

// Parses a script; the first bad line stops the parse with a message naming it.
[[nodiscard]] std::variant<Script, ScriptError> ParseScript(const std::string& text, const std::string& name);
[[nodiscard]] std::variant<Script, ScriptError> LoadScript(const std::string& path);

class ScriptPlayer {
 public:
  // stepFrame runs one frame of the game (and renders it, in a window).
  ScriptPlayer(Engine& engine, std::function<void()> stepFrame, double frameSeconds);

  // A screenshot writer, where rendering exists; returns false on failure.
  std::function<bool(const std::string& file)> screenshot;

  // Runs the whole script; an error names the line. Returns when the script
  // ends, quits, or the game asks to quit.
  [[nodiscard]] std::optional<ScriptError> Run(const Script& script);
  [[nodiscard]] bool QuitRequested() const { return quit; }

  // Plays the lines of `in` as they arrive and answers each on `out`, one
  // line each, flushed: "@ ok", "@ error <what is wrong>", and for "dump -"
  // "@ " followed by the dump as one line of JSON. A bad line is answered
  // and skipped; the run goes on. Returns at "quit", at the end of the
  // input, or when the game asks to quit.
  void RunInteractive(std::istream& in, std::ostream& out);

  // Single steps for tests. A touch that starts or ends off the screen is
  // not delivered: the step logs why and returns false.
  void Frames(int n);
  bool Tap(vec2 p);
  bool Drag(vec2 from, vec2 to, double seconds);
  bool Hold(vec2 p, double seconds);

 private:
  [[nodiscard]] int FramesFor(double seconds) const;
  // Why no finger can touch p ("tap at (-5, 10) is outside the 405 x 720
  // screen"), or empty when one can.
  [[nodiscard]] std::optional<std::string> OffScreen(const char* what, vec2 p) const;
  std::optional<ScriptError> Execute(const Script& script, const ScriptCommand& c);

  Engine& engine;
  std::function<void()> stepFrame;
  double frameSeconds;
  bool quit = false;
  std::ostream* dumpOut = nullptr;  // where "dump -" writes
};

[[nodiscard]] bool WriteDump(const Engine& engine, const std::string& path, std::string& error);

}  // namespace platform
