#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/net/HttpClient.h"
#include "engine/render/Texture.h"
#include "screens/BaseCanvas.h"

namespace engine {
class Scene;
}
namespace engine::ui {
class RectTransform;
}

namespace brikora {

class FadeControl;
class VortanyGame;

// The maker's other games in two columns, each with its name and an icon fetched from the web;
// a tap on one opens its store page. The entries are built at the first showing that finds a
// cached list and kept for the rest of the run. Hidden from its first frame.
class MoreGamesCanvas : public BaseCanvas {
 public:
  using BaseCanvas::BaseCanvas;

  static constexpr float kColumnX = 80.0F;  // entries stand at -80 (even index) and +80 (odd)
  static constexpr float kRowHeight = 175.0F;
  static constexpr float kContentWidth = 392.0F;
  static constexpr float kMinContentHeight = 420.0F;
  static constexpr float kMaxContentHeight = 10000.0F;
  static constexpr float kFadeInSeconds = 0.5F;
  static constexpr float kFadeOutSeconds = 0.75F;
  // Longer names are cut (at a character boundary) on screen.
  static constexpr std::size_t kMaxNameCharacters = 40;

  FadeControl* darkPanelFade = nullptr;
  // The layout text of one entry (see engine/ui/LayoutLoader.h); each copy gets a VortanyGame,
  // and its Button and its children "IconImage" and "NameText" are wired.
  std::string entryTemplate;
  // The scrolled content that holds the entries.
  engine::ui::RectTransform* contentPanel = nullptr;
  // The entries made so far, in order.
  std::vector<VortanyGame*> gamesList;

  // What one icon's request may take.
  engine::HttpLimits iconRequestLimits{.connectTimeout = std::chrono::seconds(10),
                                       .totalTimeout = std::chrono::seconds(30),
                                       .maxBodyBytes = std::size_t{512} * 1024,
                                       .maxRedirects = 3};

  // Wires the references left empty from the children named as in assets/ui/MoreGamesCanvas.xml.
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Activates, fades the backdrop in, moves in, then PrepareGamesList().
  void Show() override;
  // Only while gamesList is empty: one entry per cached game, skipping this game's own entry and
  // games without a store address; entry k stands at x = -80 (k even) or +80 (k odd), y = (k / 2)
  // x -175; the content is sized 392 x ((entries + 1) / 2) x 175, within 420..10000, and
  // scrolled to its top. Every entry starts its icon download.
  void PrepareGamesList();
  // Downloads and decodes the entry's icon in a routine of this screen (so it ends if the screen
  // is hidden first); on success the entry shows it. A failure is one log line and leaves the
  // template's icon.
  void DownloadGameImage(VortanyGame& game);
  // Click sound, then the game's store page opens outside the game.
  void Game_Click(VortanyGame& game);
  // Click sound, backdrop fade-out, move-out.
  void Close_Click();

  // The content's height as last laid out (0 before).
  float ContentHeight() const;
  // Whether the entry shows its game's own icon (not the template's).
  bool HasOwnIcon(const VortanyGame& game) const;

 private:
  engine::Routine DownloadGameImageRoutine(VortanyGame* game);

  std::vector<engine::TextureHandle> m_icons;  // owned: released with the screen
};

// Builds the more-games screen from its layout (assets/ui/MoreGamesCanvas.xml unless told) with
// the entry template of assets/ui/MoreGamesEntry.xml, under `parent` if given.
MoreGamesCanvas& LoadMoreGamesCanvas(engine::Scene& scene, const GameContext& context,
                                     engine::GameObject* parent = nullptr, const std::string& layoutPath = {},
                                     const std::string& entryPath = {});

}  // namespace brikora
