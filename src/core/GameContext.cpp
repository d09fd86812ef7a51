/*
 * Reports which required parts of a GameContext are still unset, by name for a caller that wants
 * the list, or as a single assertion through CheckComplete.
 */
#include "core/GameContext.h"

namespace brikora {

std::vector<std::string_view> GameContext::MissingParts() const {
  std::vector<std::string_view> missing;
  // Takes the result of IsSet() rather than the part itself, since dereferencing an unset part
  // would assert. The names are string literals, so the returned views stay valid.
  auto check = [&missing](bool set, std::string_view name) {
    if (!set) missing.push_back(name);
  };
  // The list is kept by hand: a Required member added to GameContext goes unchecked until it gets
  // a line here.
  check(store.IsSet(), "store");
  check(clock.IsSet(), "clock");
  check(random.IsSet(), "random");
  check(mainCamera.IsSet(), "mainCamera");
  check(events.IsSet(), "events");
  check(game.IsSet(), "game");
  check(data.IsSet(), "data");
  check(sound.IsSet(), "sound");
  check(economy.IsSet(), "economy");
  check(gems.IsSet(), "gems");
  check(walls.IsSet(), "walls");
  check(hitBalls.IsSet(), "hitBalls");
  check(canvases.IsSet(), "canvases");
  check(inGame.IsSet(), "inGame");
  check(idle.IsSet(), "idle");
  check(home.IsSet(), "home");
  check(options.IsSet(), "options");
  check(moreGames.IsSet(), "moreGames");
  check(gift.IsSet(), "gift");
  check(costumes.IsSet(), "costumes");
  check(admob.IsSet(), "admob");
  check(rate.IsSet(), "rate");
  check(notifications.IsSet(), "notifications");
  check(stats.IsSet(), "stats");
  check(colors.IsSet(), "colors");
  check(hsv.IsSet(), "hsv");
  // Links are slots of their own: setting `sound` does not set `soundPlayer`.
  check(soundPlayer.IsSet(), "soundPlayer");
  check(screenShower.IsSet(), "screenShower");
  check(brickLevels.IsSet(), "brickLevels");
  check(sessionEconomy.IsSet(), "sessionEconomy");
  check(ratePrompt.IsSet(), "ratePrompt");
  check(reminders.IsSet(), "reminders");
  check(idleScreen.IsSet(), "idleScreen");
  check(ballOwner.IsSet(), "ballOwner");
  check(ballLooks.IsSet(), "ballLooks");
  check(throwBall.IsSet(), "throwBall");
  check(inGameControls.IsSet(), "inGameControls");
  check(gameOverScreen.IsSet(), "gameOverScreen");
  check(levels.IsSet(), "levels");
  check(playerCreator.IsSet(), "playerCreator");
  return missing;
}

void GameContext::CheckComplete() const {
  // With NDEBUG the assert vanishes and `complete` has no reader, hence the attribute; an unset
  // part then passes here unreported.
  [[maybe_unused]] const bool complete = MissingParts().empty();
  assert(complete && "the scene builder left a required part of the game context unset");
}

}  // namespace brikora
