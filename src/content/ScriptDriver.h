#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

namespace engine {
class Scene;
class ScriptedInputSource;
}  // namespace engine
namespace engine::ui {
class Button;
}

namespace brikora {

struct GameContext;

// Drives a headless scene from a script, one command a line (see README). Blank lines and lines
// starting with # are skipped. A bad line is reported as "error: line N: ..." on `errors`; the
// run then ends with a clean quit (the game stores its data as at a normal quit) and status 2.
class ScriptDriver {
 public:
  ScriptDriver(engine::Scene& scene, std::ostream& out, std::ostream& errors);

  // The longest advance one command may ask for (about 116 days of frames).
  static constexpr double kAdvanceLimitSeconds = 1e7;

  // `scene` is the game's scene (BuildGameScene): its GameContext is the driver's way in.
  // Runs the whole script; returns the process exit status (0, or 2 after a bad line). A
  // byte-order mark before the first line is skipped.
  int Run(std::istream& script);

  // Runs one script line as Run does (a blank or # line does nothing). Returns the error of a bad
  // line, without "error: line N: "; the game then goes on as it was. For programs that play the
  // game through the driver's commands (the simulator) and write the same lines to a script.
  std::optional<std::string> Execute(std::string_view line);
  // The application has quit: a quit command, the game's own quit, or the end of Run.
  bool HasQuit() const { return m_quit; }

  // A command gets its arguments; it throws CommandError for a bad argument.
  using Command = std::function<void(const std::vector<std::string>& args)>;
  void AddCommand(std::string name, Command command);

  struct CommandError {
    std::string message;
  };

 private:
  void Advance(double seconds);
  void WaitNetwork(double seconds);
  void Dump();
  void AddFieldState(nlohmann::json& state) const;
  void AddMoreGamesState(nlohmann::json& state) const;
  void AddGiftState(nlohmann::json& state) const;
  // "skins": the chosen skin and the owned ones, ascending.
  void AddSkinsState(nlohmann::json& state) const;
  void AddThrowBallState(nlohmann::json& state) const;
  // A finger down at `from` (pixels, y from the top), moved in steps to `to` over `seconds` of
  // frames and lifted there.
  void Drag(glm::vec2 from, glm::vec2 to, double seconds);
  static constexpr int kDragFingerId = 3000;
  engine::ScriptedInputSource& ScriptedInput() const;
  // A touch at a pixel of the view, y from the top, beginning at the next frame.
  void Tap(glm::vec2 topDownPixel);
  void TapObject(const std::string& name);
  // The button at NAME or NAME/CHILD/..., active; throws CommandError otherwise.
  engine::ui::Button& FindButton(const std::string& path) const;
  // A finger down on the button's centre for `seconds` of frames, lifted in the last one.
  void Hold(const std::string& path, double seconds);
  static constexpr int kHoldFingerId = 2000;
  // One JSON line describing the object at `path` ("Name" or "Name/Child/...").
  void Inspect(const std::string& path);
  void SendPause(bool paused);
  void Quit();

  engine::Scene& m_scene;
  const GameContext& m_context;
  std::ostream& m_out;
  std::ostream& m_errors;
  std::map<std::string, Command, std::less<>> m_commands;
  bool m_quit = false;
  bool m_paused = false;
};

// Parses "YYYY-MM-DDTHH:MM:SS" (a local time) for --clock and the clock command.
bool ParseIsoLocal(std::string_view text, long long& ticksOut);

}  // namespace brikora
