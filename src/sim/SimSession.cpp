/*
 * Plays one policy against the headless game scene, turning its presses into driver commands and
 * handing out rows by the device's minutes. Time is kept as frames run plus whole seconds spent
 * away; their sum is the device time since the start. The main loop advances to the nearest of the
 * next row, the end, the next decision and the next absence, then handles what is due in that
 * order. GamePlayer also sums the collected and idle money, which the rows need to work out what
 * was earned.
 */
#include "sim/SimSession.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <utility>

#include <fmt/format.h>

#include "content/GameScene.h"
#include "content/GameSetup.h"
#include "content/ScriptDriver.h"
#include "core/GameContext.h"
#include "core/GameManager.h"
#include "economy/EconomyManager.h"
#include "engine/app/Runner.h"
#include "engine/log/Log.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "field/Wall.h"
#include "field/WallManager.h"
#include "screens/IdleCanvas.h"
#include "screens/InGameCanvas.h"
#include "services/AdmobManager.h"
#include "sim/Player.h"
#include "sim/Policy.h"
#include "sim/UpgradeChoice.h"

namespace brikora::sim {
namespace {

constexpr long long kFramesPerSecond = 120;
// Frame counts become driver seconds at this rate; with another frame length, `frames` would no
// longer match what the engine ran.
static_assert(engine::kHeadlessFrameSeconds == 1.0 / kFramesPerSecond);
// Long advances are cut into pieces of at most 12000 frames, 100 game seconds, so that progress
// can be reported between them.
constexpr long long kFramesPerProgressCheck = 100 * kFramesPerSecond;
constexpr double kProgressPeriodSeconds = 0.25;

std::string IsoLocal(const platform::DateTime& time) {
  return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", time.Year(), time.Month(), time.Day(),
                     time.Hour(), time.Minute(), time.Second());
}

int SecondOfDay(const platform::DateTime& time) {
  return time.Hour() * 3600 + time.Minute() * 60 + time.Second();
}

// The game as a player touches it: every press is a driver command line, run by the scene's
// driver and, when recording, written to the script.
class GamePlayer final : public Player {
 public:
  GamePlayer(engine::Scene& scene, ScriptDriver& driver, std::ostream* record)
      : m_context(scene.Service<GameContext>()), m_driver(driver), m_record(record) {}

  void Run(const std::string& line) {
    // Written before it runs, so a refused command stands as the last line of the script.
    if (m_record != nullptr) *m_record << line << '\n';
    if (auto error = m_driver.Execute(line)) {
      throw SimError(fmt::format("the game refused \"{}\": {}", line, *error));
    }
  }

  // The Collect button's amount.
  BigInteger Waiting() const {
    EconomyManager& economy = *m_context.economy;
    return economy.EcoPack().CollectibleMoney + economy.earnedMoneyForEcoPack;
  }

  // Money moved out of the Collect button's amount by collects, and into it by idle money,
  // since the last call.
  BigInteger TakeCollected() { return std::exchange(m_collected, BigInteger()); }
  // Reading also clears the sum, so writeRow must call both once a row; a further call elsewhere
  // would lose money from the minute's figure.
  BigInteger TakeIdleTaken() { return std::exchange(m_idleTaken, BigInteger()); }

  const EconomyPack& Economy() const override { return m_context.economy->EcoPack(); }

  bool MoneyWaiting() const override { return Waiting().Sign() > 0; }

  bool IdleMoneyOffered() const override { return m_context.idle->isOpen && m_context.idle->isAnimDone; }

  bool BoosterOffered(Booster booster) const override {
    const AdmobManager& admob = *m_context.admob;
    if (admob.isRewardedPlaying || !admob.IsIncentivizedAdAvailable()) return false;
    const EconomyPack& pack = Economy();
    const platform::DateTime& end =
        booster == Booster::Tap ? pack.tapDamageMultiplierEndDate : pack.adMultiplierEndDate;
    // As the booster's button decides whether to start a video.
    return end < m_context.economy->Now();
  }

  const engine::GameObject* WeakestBrick() const override {
    const engine::GameObject* blocks = m_context.walls->blockObjects;
    if (blocks == nullptr) return nullptr;
    const engine::GameObject* weakest = nullptr;
    const BigInteger* least = nullptr;
    for (const engine::GameObject* brick : blocks->Children()) {
      // The children can include bricks marked dead by their name or switched off; neither counts
      // as standing.
      if (brick->Name() == WallManager::kDeadName || !brick->ActiveInHierarchy()) continue;
      const Wall* wall = brick->GetComponentInChildren<Wall>(true);
      if (wall == nullptr || wall->life.Sign() <= 0) continue;
      // Strictly less, so of several bricks with equal life the first child is kept.
      if (least == nullptr || wall->life < *least) {
        weakest = brick;
        least = &wall->life;
      }
    }
    return weakest;
  }

  void Collect() override {
    // The sum collected is the fall in the button's amount: 500 before and 20 after adds 480.
    const BigInteger before = Waiting();
    Run("collect");
    m_collected += before - Waiting();
  }

  void Upgrade(int typeID) override { Run(fmt::format("upgrade {}", typeID)); }

  void Tap(const engine::GameObject& brick) override { Run("tap-object " + brick.Name()); }

  bool StartBooster(Booster booster) override {
    const InGameCanvas& hud = *m_context.inGame;
    // Opening the tab brings its buttons up to date; an open one refreshes once a second.
    if (hud.boostersPanel == nullptr || !hud.boostersPanel->ActiveInHierarchy()) Run("click BoostersButton");
    const engine::ui::Button* button =
        booster == Booster::Tap ? hud.tapDamageMultiplierButton : hud.revenueX2MultiplierButton;
    // BoosterOffered looks only at the videos and the end dates, so the button itself has the last
    // word once the tab is open.
    if (button == nullptr || !button->IsInteractable()) return false;
    Run(booster == Booster::Tap ? "click TapDamageMultiplierButton" : "click RevenueX2MultiplierButton");
    Run("ad reward");
    return true;
  }

  void TakeIdleMoney() override {
    // Idle money raises the button's amount, so the difference is taken the other way round than
    // in Collect.
    const BigInteger before = Waiting();
    Run("click TakeButton");
    m_idleTaken += Waiting() - before;
  }

 private:
  // The player owns none of these: the scene, the driver and the stream must outlive it, which the
  // order of declarations in SimSession::Run ensures.
  const GameContext& m_context;
  ScriptDriver& m_driver;
  std::ostream* m_record;
  BigInteger m_collected;
  BigInteger m_idleTaken;
};

}  // namespace

platform::DateTime DefaultStart() {
  return *platform::DateTime::FromParts(2025, 1, 6, 8, 0, 0, 0, platform::DateTimeKind::Local);
}

SessionSummary SimSession::Run(const RowSink& rows, const ProgressSink& progress) {
  // Made before anything else, so an unknown name fails before the log or the data folder is
  // touched.
  std::unique_ptr<Policy> policy = MakePolicy(m_options.policy, m_options.tapsPerSecond);
  if (!policy) throw SimError("no policy is named " + m_options.policy);

  engine::Log::Options logOptions;
  logOptions.toStderr = false;  // the game's log stays in its data folder; the terminal shows progress
  logOptions.filePath = m_options.dataDir + "/brikora.log";
  engine::Log log(logOptions);

  LaunchOptions launch;
  launch.headless = true;
  launch.dataDir = m_options.dataDir;
  launch.seed = m_options.seed;
  launch.clockStart = m_options.clockStart.value_or(DefaultStart());
  launch.assetDir = m_options.assetDir;
  // No network: the more-games list would answer at a moment no run can repeat.
  launch.settings.gamesServerUrl.clear();

  auto scene = std::make_unique<engine::Scene>(log);
  AddCoreServices(*scene, launch);
  // The store comes from AddCoreServices, so this can only be asked after it; a folder that cannot
  // be saved to ends the run before the scene is built.
  if (!scene->Service<engine::PrefStore>().Saves()) {
    throw SimError("the game's data folder " + m_options.dataDir + " cannot be used");
  }
  AddEngineServices(*scene, launch, nullptr);
  BuildGameScene(*scene);
  const GameContext& context = scene->Service<GameContext>();

  std::ofstream recordFile;
  if (!m_options.recordPath.empty()) {
    recordFile.open(m_options.recordPath, std::ios::binary | std::ios::trunc);
    if (!recordFile) throw SimError("cannot write " + m_options.recordPath);
  }
  // The driver's output is kept in memory, because the closing dump line is read back from it.
  std::ostringstream driverOut;
  std::ostringstream driverErrors;
  ScriptDriver driver(*scene, driverOut, driverErrors);
  GamePlayer player(*scene, driver, recordFile.is_open() ? &recordFile : nullptr);

  platform::DateTime start = *launch.clockStart;
  if (!m_options.clockStart) {
    // A saved game comes back where it was left, to the next whole second: nothing is owed yet.
    const platform::DateTime last = context.economy->EcoPack().lastPlayed;
    // Rounding goes up so that the clock does not start before the last play: 10:00:00.4 becomes
    // 10:00:01, while 10:00:00 exactly stays.
    if (last > platform::DateTime::MinValue()) {
      start =
          last.FractionTicks() == 0
              ? last
              : platform::DateTime(last.Ticks() - last.FractionTicks() + platform::DateTime::kTicksPerSecond,
                                   platform::DateTimeKind::Local);
    }
  }
  // The header names the launch clock, not `start`. When the two differ, the clock command
  // recorded next repeats the move on replay.
  if (recordFile.is_open()) {
    recordFile << fmt::format(
        "# The {} policy's presses, as the simulator made them. Play them again with\n"
        "#   brikora --headless --seed {} --clock {} --set gamesServerUrl= --data-dir DIR --script THIS\n"
        "# with DIR {}.\n",
        policy->Name(), m_options.seed, IsoLocal(*launch.clockStart),
        m_options.clockStart || start == *launch.clockStart ? "a new folder (or a copy of the saved game)"
                                                            : "a copy of the saved game");
  }
  if (start != *launch.clockStart) player.Run("clock " + IsoLocal(start));
  // The schedule needs the time of day while the run counts from zero; a start at 08:00:00 gives
  // 28800.
  const int startSecondOfDay = SecondOfDay(start);
  // Every video is ready when the game asks for one: the booster buttons stay offered.
  player.Run("ad autoready on");

  long long frames = 0;       // frames run: the game time
  long long awaySeconds = 0;  // device seconds spent away; whole seconds
  long long minute = 0;       // the next row's minute
  BigInteger lastWaiting = player.Waiting();
  BigInteger lastMinuteMoney;
  const auto wallStart = std::chrono::steady_clock::now();
  auto lastProgress = wallStart;

  // Device seconds since the start: 7200 frames and 30 seconds away give 90.
  auto now = [&] {
    return static_cast<double>(frames) / kFramesPerSecond + static_cast<double>(awaySeconds);
  };
  // Game time must pass through here only, or `frames` falls behind the driver. Twelve frames
  // become "advance 0.1".
  auto advance = [&](long long count) {
    if (count <= 0) return;
    player.Run(fmt::format("advance {}", static_cast<double>(count) / kFramesPerSecond));
    frames += count;
  };
  auto writeRow = [&] {
    EconomyManager& economy = *context.economy;
    const EconomyPack& pack = economy.EcoPack();
    SimRow row;
    row.policy = std::string(policy->Name());
    row.minute = minute;
    row.level = context.game->Score();
    row.bank = pack.BankMoney;
    row.collectible = player.Waiting();
    // Collected money has left the button's amount, so it is added back; idle money entered it
    // without being earned in this minute, so it is taken off. From 100 to 30, with 200 collected
    // and 50 idle, 80 was earned.
    BigInteger earned = row.collectible - lastWaiting + player.TakeCollected() - player.TakeIdleTaken();
    // A result below zero is written as zero, since ParseRow accepts no minus sign.
    row.moneyPerMinute = earned.Sign() > 0 ? std::move(earned) : BigInteger();
    lastWaiting = row.collectible;
    lastMinuteMoney = row.moneyPerMinute;
    row.ballDamagePerSecond = economy.GetIdleDamagePerSecond();
    // A negative choice leaves the cost unset, which FormatRow writes as an empty field.
    if (const int next = BestUpgrade(pack, policy->TapsPerSecond()); next >= 0) {
      row.nextUpgradeCost = pack.updateCosts[static_cast<std::size_t>(next)];
    }
    row.ballsOwned = economy.TotalActiveBallsCount();
    const platform::DateTime nowLocal = economy.Now();
    row.tapBooster = pack.tapDamageMultiplierEndDate >= nowLocal;
    row.revenueBooster = pack.adMultiplierEndDate > nowLocal;
    rows(row);
    ++minute;
  };

  const long long total = m_options.seconds;
  // The home screen's play button, then the time the screen takes to move away; the first row
  // shows the field as the game starts it.
  advance(kFramesPerSecond / 10);
  player.Run("click PlayButton");
  // That is 144 frames, so the row for minute 0 shows the field at frame 156, 1.3 seconds in.
  advance(kFramesPerSecond * 12 / 10);
  // The baseline is set anew, so the first row reports no earnings.
  lastWaiting = player.Waiting();
  writeRow();

  // Absences do not shift it: a decision due half a second after leaving comes half a second after
  // the return.
  double nextDecision = now();  // in game seconds
  while (true) {
    // Rows are due by device time but frames count game time, so seconds away are taken off:
    // minute 10 after 120 seconds away is frame 57600.
    const long long rowFrame = (minute * 60 - awaySeconds) * kFramesPerSecond;
    const long long endFrame = (total - awaySeconds) * kFramesPerSecond;
    const auto decisionFrame = static_cast<long long>(std::llround(nextDecision * kFramesPerSecond));
    // Absences begin on whole device seconds; the next one from the coming whole second.
    const auto nowSecond = static_cast<long long>(std::ceil(now() - 1e-9));
    // The 1e-9 taken off above keeps a rounding error from pushing a whole second up to the next,
    // which would pass over an absence starting now.
    const std::optional<long long> away = m_options.absences.NextStart(nowSecond, startSecondOfDay);
    const long long awayFrame =
        away ? (*away - awaySeconds) * kFramesPerSecond : std::numeric_limits<long long>::max();
    long long next = std::min({rowFrame, endFrame, decisionFrame, awayFrame});
    // A run shorter than the opening 1.3 seconds has its end behind `frames`; nothing is advanced
    // then and the loop leaves below.
    next = std::max(next, frames);
    for (long long done = frames; done < next;) {
      const long long step = std::min(next - done, kFramesPerProgressCheck);
      advance(step);
      done += step;
      const auto wallNow = std::chrono::steady_clock::now();
      if (progress &&
          std::chrono::duration<double>(wallNow - lastProgress).count() >= kProgressPeriodSeconds) {
        progress(static_cast<long long>(now()));
        lastProgress = wallNow;
      }
    }
    // Comes before the end check, so a run of 3600 seconds still gets minute 60, and before the
    // decision, so the row shows the state ahead of that moment's presses.
    if (frames == rowFrame && minute * 60 <= total) writeRow();
    if (frames >= endFrame) break;
    if (frames >= decisionFrame) {
      const double wait = std::max(policy->Decide(player), 1.0 / kFramesPerSecond);
      // The wait is added to the planned time, not to the current frame, so rounding to frames
      // does not add up. The second term forces at least one frame of progress.
      nextDecision = std::max(nextDecision + wait, static_cast<double>(frames + 1) / kFramesPerSecond);
    }
    if (away && frames == awayFrame) {
      // awayFrame is a multiple of 120, so the division is exact and `from` equals the absence's
      // start.
      const long long from = frames / kFramesPerSecond + awaySeconds;
      const long long until = std::min(m_options.absences.EndOf(from, startSecondOfDay), total);
      // The clock must jump between these two commands, with no frame run, for the game to meet
      // the gap as time in the background.
      player.Run("background");
      player.Run(fmt::format("clock +{}", until - from));
      player.Run("foreground");
      // After an absence from second 90 to 200 the next row is minute (200 + 59) / 60 = 4, at
      // second 240; a return at exactly 180 gives minute 3 at once.
      awaySeconds += until - from;
      // The minutes spent away have no rows: the game was not running.
      minute = std::max(minute, (until + 59) / 60);
      // An absence that reaches the end closes the run without a further row.
      if (until >= total) break;
    }
  }

  if (recordFile.is_open()) {
    player.Run("dump");
    // The same line the script's last command will print, as the simulator saw it.
    std::string dump = driverOut.str();
    while (!dump.empty() && dump.back() == '\n') dump.pop_back();
    // With a single line of output rfind gives npos, and adding 1 wraps to 0, so the whole text is
    // taken.
    recordFile << "# simulator dump: " << dump.substr(dump.rfind('\n') + 1) << '\n';
    // Flushing pushes buffered lines out, so a failed write shows in the check that follows.
    recordFile.flush();
    if (!recordFile) throw SimError("cannot write " + m_options.recordPath);
  }
  player.Run("quit");
  if (progress) progress(total);

  SessionSummary summary;
  summary.policy = std::string(policy->Name());
  summary.level = context.game->Score();
  summary.bank = context.economy->EcoPack().BankMoney;
  // Comes from the last row written, so a part of a minute after it is not included.
  summary.moneyPerMinute = lastMinuteMoney;
  summary.ballsOwned = context.economy->TotalActiveBallsCount();
  summary.playedSeconds = frames / kFramesPerSecond;
  return summary;
}

}  // namespace brikora::sim
