/*
 * Builds a scrolling two-column list of games from the cached server data and gives each entry a
 * downloaded icon. LoadMoreGamesCanvas assembles the tree while it is inactive, reads the entry
 * template and then activates the root, so Awake finds everything in place. Show triggers
 * PrepareGamesList, which creates the entries and starts one icon routine for each. Those routines
 * put their textures into m_icons, which HasOwnIcon searches and OnDestroy empties.
 */
#include "screens/MoreGamesCanvas.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <span>

#include "core/DataManager.h"
#include "core/GameManager.h"
#include "engine/log/Log.h"
#include "engine/log/LogText.h"
#include "engine/render/ImageDecoder.h"
#include "engine/render/Renderer.h"
#include "engine/scene/AssetDir.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "platform/UrlOpener.h"
#include "screens/FadeControl.h"
#include "screens/VortanyGame.h"
#include "services/SoundManager.h"

namespace brikora {
namespace {

// Library messages may carry outside text (a host name from the list): bounded and escaped.
constexpr std::size_t kMessageLimit = 200;

// At most `count` characters of UTF-8 text, never splitting one.
std::string CutCharacters(const std::string& text, std::size_t count) {
  // Counts lead bytes only and stops at the lead byte of the first character too many. With count
  // 2, the four bytes of "aéb" reach 'b' at i = 3 with two characters counted, so the first three
  // bytes, "aé", are returned. Text of exactly `count` characters runs through the loop and comes
  // back whole.
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte & 0xC0U) == 0x80U) continue;  // inside a character
    if (characters == count) return text.substr(0, i);
    ++characters;
  }
  return text;
}

}  // namespace

// Looks up only the references that are still null, so one set beforehand is kept. The FadeControl
// must already sit on DarkPanel, which is why the loader adds it before the tree wakes.
void MoreGamesCanvas::Awake() {
  BaseCanvas::Awake();
  const engine::GameObject& root = GetGameObject();
  if (darkPanelFade == nullptr) {
    if (engine::GameObject* panel = root.FindChild("DarkPanel")) {
      darkPanelFade = panel->GetComponent<FadeControl>();
    }
  }
  if (contentPanel == nullptr) {
    if (engine::GameObject* content = root.FindChild("Window/ScrollView/Viewport/Content")) {
      contentPanel = engine::ui::RectTransform::Of(*content);
    }
  }
  if (contentPanel == nullptr || entryTemplate.empty()) {
    GetScene().GetLog().Warnf("{}: the content panel or the entry template is missing", root.Name());
  }
}

void MoreGamesCanvas::Start() { HideNow(); }

// The sprites hold only handles, so the textures are released here through the renderer that made
// them. Without a renderer the handles are just dropped.
void MoreGamesCanvas::OnDestroy() {
  if (auto* renderer = GetScene().FindService<engine::Renderer>()) {
    for (const engine::TextureHandle icon : m_icons) renderer->DestroyTexture(icon);
  }
  m_icons.clear();
}

// The object is activated first, so the icon routines started by PrepareGamesList begin on an
// active screen.
void MoreGamesCanvas::Show() {
  GetGameObject().SetActive(true);
  if (darkPanelFade != nullptr) darkPanelFade->FadeIn(kFadeInSeconds);
  BaseCanvas::Show();
  PrepareGamesList();
}

void MoreGamesCanvas::PrepareGamesList() {
  // An empty cache leaves gamesList empty, so the next Show tries again; once there is one entry,
  // the list is never built a second time.
  if (!gamesList.empty() || contentPanel == nullptr) return;
  engine::Scene& scene = GetScene();
  for (const VortanyGameData& record : Context().data->ServerDataCache()) {
    if (record.ID == GameManager::GAME_IDENTIFIER) continue;
    if (!record.MarketUrl || record.MarketUrl->empty()) continue;
    // Counts the entries kept, not the records read, so skipped records leave no gap in the grid.
    // If the first record is skipped, the second gets index 0 and stands top left; index 3 gives x
    // = +80, row 1, y = -175.
    const int index = static_cast<int>(gamesList.size());
    engine::GameObject& entry =
        engine::ui::LoadLayoutText(scene, entryTemplate, "MoreGamesEntry", &contentPanel->GetGameObject());
    entry.SetName("GameButton" + std::to_string(index));
    auto& game = entry.AddComponent<VortanyGame>();
    game.Data = record;
    // Set after the whole record has been assigned, since that assignment writes Index too.
    game.Data.Index = index;
    if (auto* rect = engine::ui::RectTransform::Of(entry)) {
      const float x = index % 2 == 0 ? -kColumnX : kColumnX;
      const int row = index / 2;
      rect->SetAnchoredPosition({x, static_cast<float>(row) * -kRowHeight});
      rect->SetLocalScale({1.0F, 1.0F});
    }
    if (game.NameText != nullptr) {
      game.NameText->SetText(CutCharacters(record.Name.value_or(""), kMaxNameCharacters));
    }
    DownloadGameImage(game);
    if (auto* button = entry.GetComponent<engine::ui::Button>()) {
      // The listener keeps a reference to the VortanyGame on the same entry as the button, so the
      // two must stay together for as long as the button can be pressed.
      button->OnClick().AddListener([this, &game] { Game_Click(game); });
    }
    gamesList.push_back(&game);
  }
  // Rounds up, so an odd last entry gets its own row: 5 entries make 3 rows and a height of 525.
  // Two entries need only 175 and are raised to 420; from 58 rows on (10150) the height stays at
  // 10000.
  const std::size_t rowCount = (gamesList.size() + 1) / 2;
  const auto rows = static_cast<float>(rowCount);
  contentPanel->SetSizeDelta(
      {kContentWidth, std::clamp(rows * kRowHeight, kMinContentHeight, kMaxContentHeight)});
  // Far below the top: the scroll view pulls it back up to its first row, at once, so that the
  // list is in place before it is first drawn.
  contentPanel->SetAnchoredPosition({contentPanel->AnchoredPosition().x, -kMaxContentHeight});
  // Takes the nearest ancestor whose ScrollRect scrolls this very panel; a ScrollRect with other
  // content is passed over.
  for (engine::GameObject* up = contentPanel->GetGameObject().Parent(); up != nullptr; up = up->Parent()) {
    auto* scroll = up->GetComponent<engine::ui::ScrollRect>();
    if (scroll != nullptr && scroll->Content() == contentPanel) {
      scroll->ApplyLayout();
      break;
    }
  }
}

void MoreGamesCanvas::DownloadGameImage(VortanyGame& game) {
  StartCoroutine(DownloadGameImageRoutine(&game));
}

engine::Routine MoreGamesCanvas::DownloadGameImageRoutine(VortanyGame* game) {
  engine::Scene& scene = GetScene();
  engine::Log& log = scene.GetLog();
  const int index = game->Data.Index;
  auto* http = scene.FindService<engine::HttpClient>();
  auto* decoder = scene.FindService<engine::ImageDecoder>();
  auto* renderer = scene.FindService<engine::Renderer>();
  if (http == nullptr || decoder == nullptr || renderer == nullptr) {
    log.Warnf("More games icon {}: no HTTP client, image decoder or renderer in the scene", index);
    co_return;
  }
  // The routine is suspended here while the game goes on. The entry, the decoder and the renderer
  // are used again after the wait, so they have to outlive it.
  const engine::HttpResponse response =
      co_await http->Get(game->Data.ImageUrl.value_or(""), iconRequestLimits);
  if (!response.Ok()) {
    log.Warnf("More games icon {} not downloaded: {}", index, engine::Excerpt(response.error, kMessageLimit));
    co_return;
  }
  // The span is a view of the response's body, not a copy, so the response must live until Decode
  // returns.
  const engine::ImageDecodeResult decoded =
      decoder->Decode(std::as_bytes(std::span(response.body.data(), response.body.size())));
  if (!decoded.Ok()) {
    log.Warnf("More games icon {} not shown: {}", index, engine::Excerpt(decoded.error, kMessageLimit));
    co_return;
  }
  const engine::TextureHandle texture = renderer->CreateTexture(decoded.image);
  if (!texture.Valid()) {
    log.Warnf("More games icon {} not shown: no texture for it", index);
    co_return;
  }
  // Recorded before the check below, so that OnDestroy also releases a texture that no entry came
  // to show.
  m_icons.push_back(texture);
  if (IsActiveAndEnabled() && game->IconImage != nullptr) {
    engine::ui::Sprite sprite;
    sprite.texture = texture;
    sprite.size = {static_cast<float>(decoded.image.Width()), static_cast<float>(decoded.image.Height())};
    game->IconImage->SetSprite(sprite);
    // The template's icon is a tinted placeholder; the game's own shows its true colours.
    game->IconImage->SetColor(glm::vec4(1.0F));
  }
}

// PrepareGamesList makes no entry without a store address, so value_or is only a fallback here.
// Without an opener in the scene, the click just makes its sound.
void MoreGamesCanvas::Game_Click(VortanyGame& game) {
  Context().sound->Play_Sound("butonClick", 0.25F);
  // The opener checks the address and logs a refusal.
  if (auto* opener = GetScene().FindService<platform::UrlOpener>()) {
    opener->Open(game.Data.MarketUrl.value_or(""));
  }
}

void MoreGamesCanvas::Close_Click() {
  Context().sound->Play_Sound("butonClick", 0.25F);
  if (darkPanelFade != nullptr) darkPanelFade->FadeOut(kFadeOutSeconds);
  Hide();
}

// Compares the texture on show with the handles in m_icons, where only downloaded icons are put;
// the template's own texture is therefore not found.
bool MoreGamesCanvas::HasOwnIcon(const VortanyGame& game) const {
  if (game.IconImage == nullptr) return false;
  const engine::TextureHandle shown = game.IconImage->GetSprite().texture;
  return std::find(m_icons.begin(), m_icons.end(), shown) != m_icons.end();
}

float MoreGamesCanvas::ContentHeight() const {
  return contentPanel != nullptr ? contentPanel->SizeDelta().y : 0.0F;
}

MoreGamesCanvas& LoadMoreGamesCanvas(engine::Scene& scene, const GameContext& context,
                                     engine::GameObject* parent, const std::string& layoutPath,
                                     const std::string& entryPath) {
  const auto& assets = scene.Service<engine::AssetDir>();
  const std::string path = layoutPath.empty() ? assets.Path("ui/MoreGamesCanvas.xml") : layoutPath;
  const std::string entry = entryPath.empty() ? assets.Path("ui/MoreGamesEntry.xml") : entryPath;
  engine::GameObject& root = engine::ui::LoadLayout(scene, path, parent);
  // Components go on while the tree is inactive, so that they all wake together.
  root.SetActive(false);
  if (engine::GameObject* panel = root.FindChild("DarkPanel")) panel->AddComponent<FadeControl>();
  auto& screen = root.AddComponent<MoreGamesCanvas>(context);
  // Read before the root is activated, because Awake checks the template. A file that cannot be
  // opened yields no characters, so it ends in the same warning as an empty one.
  std::ifstream file(entry, std::ios::binary);
  screen.entryTemplate.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (screen.entryTemplate.empty()) {
    scene.GetLog().Warnf("The more-games entry template {} cannot be read", entry);
  }
  if (auto* close = root.FindChild("Window/CloseButton")) {
    if (auto* button = close->GetComponent<engine::ui::Button>()) {
      button->OnClick().AddListener([&screen] { screen.Close_Click(); });
    }
  }
  // Awake runs from here on, with the fade, the template and the close button in place.
  root.SetActive(true);
  return screen;
}

}  // namespace brikora
