#pragma once

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Scene;
}

namespace brikora {

// What the player sees, for the driver's dump.

// The screens showing (leaving ones included), by their canvas-manager names, bottom to top.
nlohmann::json DumpScreens(const engine::Scene& scene);

// For each canvas on screen, bottom to top, an object of its visible texts (raw, with their colour
// tags; empty ones too), keyed by the shortest trailing path of object names that is unique within
// it ("HighScoreText", "PlayButton/Text"). Screens go by their canvas-manager names, other canvases
// (the platform's dialogs) by their object names; the toast has a key of its own and is left out.
// A text is visible when its object is active, its component enabled and no element above it has
// moved out or is faded to nothing.
nlohmann::json DumpTexts(const engine::Scene& scene);

// The toast's text, or null.
nlohmann::json DumpToast(const engine::Scene& scene);

}  // namespace brikora
