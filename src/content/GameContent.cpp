/*
 * Reads the colours, particle effects, sounds and texts from the asset folder, checks them against
 * each other and hands them to the scene as services. LoadGameContent goes file by file and stops
 * at the first error; the strings have to be loaded before the layouts, whose keys are looked up
 * in them. AddContentServices then puts copies into the scene.
 */
#include "content/GameContent.h"

#include <algorithm>
#include <memory>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/scene/Scene.h"

namespace brikora {
namespace {

using engine::DataError;
using engine::DataNode;

// The braced lists below fill their structs by position, so the order of the keys has to follow
// the order of the fields: for the lava that is tint, deep, hot, rim.
void ReadColours(const DataNode& root, GameContent& content) {
  const DataNode background = root["background"];
  // The palette is a fixed array of ten, so a longer list is refused just like a shorter one.
  if (background.Size() != content.background.size()) {
    background.Fail(fmt::format("wants {} pairs of top and bottom", content.background.size()));
  }
  for (std::size_t i = 0; i < content.background.size(); ++i) {
    content.background[i] = {background[i]["top"].Colour(), background[i]["bottom"].Colour()};
  }
  const DataNode lava = root["lava"];
  content.lava = {lava["tint"].Colour(), lava["deep"].Colour(), lava["hot"].Colour(), lava["rim"].Colour()};
  const DataNode bricks = root["bricks"];
  content.freshBrick = bricks["fresh"].Colour();
  content.brickRamp = {bricks["full"].Colour(), bricks["half"].Colour(), bricks["empty"].Colour(),
                       bricks["tutorial"].Colour()};
  content.ball = root["field"]["ball"].Colour();
  content.fieldFrame = root["field"]["frame"].Colour();
  // Button names are free: whatever the file lists is taken, and nothing is checked here against
  // the names the game asks for.
  for (const auto& [name, button] : root["buttons"].Members()) {
    content.buttons.push_back(
        {name, button["top"].Colour(), button["bottom"].Colour(), button["lip"].Colour()});
  }
  const DataNode hud = root["hud"];
  content.hud = {hud["tab"].Colour(),           hud["selectedTab"].Colour(), hud["label"].Colour(),
                 hud["selectedLabel"].Colour(), hud["ownedDamage"].Colour(), hud["boosterIdle"].Colour(),
                 hud["boosterRunning"].Colour()};
}

// A layout must parse, and every key it names must have a text.
std::optional<DataError> CheckLayout(const std::string& path, const std::string& displayName,
                                     const engine::ui::StringTable& strings) {
  pugi::xml_document document;
  const pugi::xml_parse_result parsed = document.load_file(path.c_str());
  // A file that could not be opened has no position to report; a malformed one is reported below
  // with the offset where parsing stopped.
  if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error) {
    return DataError{displayName, {}, "is missing or cannot be read"};
  }
  if (!parsed) return DataError{displayName, fmt::format("offset {}", parsed.offset), parsed.description()};
  // Matches Text elements at any depth, but only those with a key attribute. Literal texts, and
  // keys on other elements, are not checked.
  for (const pugi::xpath_node& found : document.select_nodes("//Text[@key]")) {
    const std::string key = found.node().attribute("key").value();
    if (!strings.Has(key)) {
      return DataError{displayName, fmt::format("Text key \"{}\"", key),
                       fmt::format("has no text in {}", kStringsFile)};
    }
  }
  return std::nullopt;
}

}  // namespace

// Compares exact names and returns the first match, or null. The pointer leads into the vector, so
// it is good only while that vector is left unchanged.
const ButtonColours* GameContent::FindButton(std::string_view name) const {
  const auto found = std::find_if(buttons.begin(), buttons.end(),
                                  [name](const ButtonColours& button) { return button.name == name; });
  return found == buttons.end() ? nullptr : &*found;
}

std::optional<DataError> LoadGameContent(const std::string& assetDir, GameContent& out) {
  // Everything is gathered in a local object and moved out at the very end, so after an error the
  // caller's `out` is still as it was.
  GameContent content;
  content.assetDir = assetDir;
  const auto path = [&assetDir](std::string_view relative) {
    return fmt::format("{}/{}", assetDir, relative);
  };

  if (auto error = engine::ReadDataFile(path("content/colours.json"), "content/colours.json",
                                        [&content](const DataNode& root) { ReadColours(root, content); })) {
    return error;
  }
  if (auto error = engine::ParticleRecipes::Load(path("content/particles.json"), "content/particles.json",
                                                 content.particles)) {
    return error;
  }
  // FieldPrefabs looks recipes up by name and counts on this check having passed.
  for (const std::string_view name : kParticleRecipeNames) {
    if (content.particles.Find(name) == nullptr) {
      return DataError{"content/particles.json", fmt::format("recipes.{}", name), "is missing"};
    }
  }
  if (auto error = LoadSoundRecipes(path("content/sounds.json"), "content/sounds.json", content.sounds)) {
    return error;
  }
  if (auto error =
          engine::ui::StringTable::Load(path(kStringsFile), std::string(kStringsFile), content.strings)) {
    return error;
  }
  for (const std::string_view layout : kLayoutFiles) {
    if (auto error = CheckLayout(path(layout), std::string(layout), content.strings)) return error;
  }
  out = std::move(content);
  return std::nullopt;
}

void AddContentServices(engine::Scene& scene, const GameContent& content) {
  // Three separate copies: the strings and particles exist both inside GameContent and as services
  // of their own, so a change to one does not reach the other. The caller's object need not
  // outlive this call.
  scene.AddService(std::make_unique<GameContent>(content));
  scene.AddService(std::make_unique<engine::ui::StringTable>(content.strings));
  scene.AddService(std::make_unique<engine::ParticleRecipes>(content.particles));
}

}  // namespace brikora
