#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "content/FieldPrefabs.h"
#include "core/DataManager.h"
#include "core/GameContext.h"
#include "core/GameEvents.h"
#include "core/GameManager.h"
#include "core/Helpers.h"
#include "economy/EconomyManager.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/prefs/MemoryPrefStore.h"
#include "engine/prefs/PrefStore.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Scene.h"
#include "field/HitBallManager.h"
#include "field/Tapper.h"
#include "field/TargetBallLevel.h"
#include "field/Wall.h"
#include "field/WallManager.h"
#include "platform/GameServices.h"
#include "services/AndroidStatsManager.h"
#include "services/SoundManager.h"
#include "services/StatsManager.h"
#include "support/FakeGameLinks.h"
#include "support/SceneFixture.h"
#include "visuals/HSVColorChanger.h"

namespace field_test {

// A preference store over values that outlive it (so that a later session reads what an earlier
// one wrote), keeping every string written in order.
class RecordingPrefStore final : public engine::PrefStore {
 public:
  struct Shared {
    engine::MemoryPrefStore values;
    std::vector<std::pair<std::string, std::string>> writes;
  };

  explicit RecordingPrefStore(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

  void SetInt(std::string_view key, std::int32_t value) override { m_shared->values.SetInt(key, value); }
  void SetFloat(std::string_view key, float value) override { m_shared->values.SetFloat(key, value); }
  void SetInts(std::span<const IntWrite> writes) override { m_shared->values.SetInts(writes); }
  void SetString(std::string_view key, std::string_view value) override {
    m_shared->writes.emplace_back(std::string(key), std::string(value));
    m_shared->values.SetString(key, value);
  }
  std::optional<std::int32_t> GetInt(std::string_view key) const override {
    return m_shared->values.GetInt(key);
  }
  std::optional<float> GetFloat(std::string_view key) const override {
    return m_shared->values.GetFloat(key);
  }
  std::optional<std::string> GetString(std::string_view key) const override {
    return m_shared->values.GetString(key);
  }
  bool HasKey(std::string_view key) const override { return m_shared->values.HasKey(key); }
  void DeleteKey(std::string_view key) override { m_shared->values.DeleteKey(key); }
  void DeleteAll() override { m_shared->values.DeleteAll(); }
  void Flush() override {}

 private:
  std::shared_ptr<Shared> m_shared;
};

// The main mode's field in a headless scene: physics, input and null audio (no renderer: the
// renderer components need none, and building its sphere textures would cost every test more
// than the test itself), a camera, the "Blocks" and "HitBalls" containers, the field's walls, and on the
// controller's object the preference store, sound, economy, colour cycling, statistics (over a fake game
// service), WallManager, HitBallManager and Tapper, all in the scene's GameContext. The controller itself
// stays disabled so that
// StartField() alone decides how the field starts, as the controller's first frame does.
//
// A derived test adds what it needs, then calls Wake() (or StartFirstFrame() for the usual
// first launch).
class FieldFixture : public testing_support::SceneFixture {
 protected:
  static constexpr std::string_view kLevelKey = brikora::WallManager::kLastSavedLevelKey;

  FieldFixture() : shared(std::make_shared<RecordingPrefStore::Shared>()) { Build(); }
  ~FieldFixture() override {
    scene.reset();
    brikora::GameManager::Current = nullptr;
  }

  // Ends this scene and builds another over the same stored values, as a later launch does; the
  // device clock goes on, the random source gets another seed.
  void NewSession(std::uint64_t seed = 4321) {
    const platform::DateTime now = clock->Now();
    scene.reset();
    brikora::GameManager::Current = nullptr;
    scene = std::make_unique<engine::Scene>(log);
    auto fake = std::make_unique<platform::FakeClock>(now);
    clock = fake.get();
    scene->AddService<platform::Clock>(std::move(fake));
    random = &scene->AddService(std::make_unique<platform::Random>(seed));
    appControl = &scene->AddService(std::make_unique<engine::AppControl>(true));
    brikora::AddContentServices(*scene, testing_support::TestContent());
    Build();
  }

  void Wake() { root->SetActive(true); }

  // What the controller's first-frame start does for the brick field.
  void StartField() {
    if (walls->LastSavedLevel().isNull) {
      game->SetScore(1);
      walls->StartNewLevel(game->Score());
    } else {
      walls->OpenSavedLevel();
    }
  }

  void StartFirstFrame() {
    Wake();
    Frames(1);
    StartField();
  }

  // Frames of 0.1 s for long waits: five physics steps each.
  void AdvanceCoarse(double seconds) {
    const auto frames = static_cast<long long>(std::llround(seconds / 0.1));
    for (long long i = 0; i < frames; ++i) scene->Frame(0.1);
  }

  // The bricks of the level that count (children of "Blocks" tagged "Enemy", not "dead").
  std::vector<brikora::Wall*> Bricks() const {
    std::vector<brikora::Wall*> found;
    for (engine::GameObject* child : blocks->Children()) {
      if (!child->CompareTag("Enemy") || child->Name() == "dead") continue;
      if (auto* wall = child->GetComponentInChildren<brikora::Wall>(true)) found.push_back(wall);
    }
    return found;
  }
  brikora::Wall& Brick(std::size_t index) const {
    auto bricks = Bricks();
    EXPECT_LT(index, bricks.size());
    return *bricks.at(index);
  }
  static engine::GameObject& RootOf(const brikora::Wall& wall) { return *wall.GetGameObject().Parent(); }
  static glm::vec2 CentreOf(const brikora::Wall& wall) {
    return glm::vec2(wall.GetGameObject().GetTransform().Position());
  }
  static std::string TextOf(const brikora::Wall& wall) {
    return wall.textMesh != nullptr ? wall.textMesh->Text() : std::string();
  }
  static glm::vec4 ColorOf(const brikora::Wall& wall) { return wall.rnderer->SharedMaterial()->Color(); }
  static bool IsHidden(const brikora::Wall& wall) {
    return !wall.rnderer->Enabled() && !wall.GetComponent<engine::Collider>()->Enabled() &&
           !wall.textMesh->GetGameObject().ActiveSelf();
  }

  // The record text stored under "LastSavedLevel", read back.
  brikora::TargetBallLevel StoredLevel() const {
    auto level = brikora::Helpers::XmlDeSerializeObject<brikora::TargetBallLevel>(data->GetString(kLevelKey));
    level.RebuildAmounts();
    return level;
  }
  std::vector<brikora::TargetBallLevel> StoredLevelWrites() const {
    std::vector<brikora::TargetBallLevel> writes;
    for (const auto& [key, text] : shared->writes) {
      if (key != kLevelKey) continue;
      writes.push_back(brikora::Helpers::XmlDeSerializeObject<brikora::TargetBallLevel>(text));
      writes.back().RebuildAmounts();
    }
    return writes;
  }
  void StoreLevel(brikora::TargetBallLevel level) {
    level.WriteMirrors();
    data->SetString(kLevelKey, brikora::Helpers::XmlSerializeObject(level));
  }

  // Sounds started since the last call, as "name volume".
  std::vector<std::pair<std::string, float>> Sounds() {
    std::vector<std::pair<std::string, float>> names;
    for (const auto& played : audio->TakePlayed()) names.emplace_back(played.clip, played.volume);
    return names;
  }

  glm::vec2 ScreenOf(glm::vec2 world) const { return camera->WorldToScreenPoint({world, 0.0F}); }
  void TouchDown(int finger, glm::vec2 world) {
    input->Push({engine::InputEvent::Type::PointerDown, finger, ScreenOf(world), engine::Key::None});
  }
  void TouchUp(int finger, glm::vec2 world) {
    input->Push({engine::InputEvent::Type::PointerUp, finger, ScreenOf(world), engine::Key::None});
  }

  brikora::BigInteger Earned() const { return economy->earnedMoneyForEcoPack; }
  brikora::EconomyPack& Pack() { return economy->EcoPack(); }

  std::shared_ptr<RecordingPrefStore::Shared> shared;
  engine::PrefStore* store = nullptr;
  engine::PhysicsWorld* physics = nullptr;
  engine::Input* input = nullptr;
  engine::NullAudioBackend* audio = nullptr;
  engine::Camera* camera = nullptr;
  engine::GameObject* blocks = nullptr;
  engine::GameObject* balls = nullptr;
  engine::GameObject* root = nullptr;
  brikora::DataManager* data = nullptr;
  brikora::SoundManager* sound = nullptr;
  brikora::EconomyManager* economy = nullptr;
  brikora::HSVColorChanger* hsv = nullptr;
  brikora::WallManager* walls = nullptr;
  brikora::HitBallManager* hitballs = nullptr;
  brikora::Tapper* tapper = nullptr;
  brikora::GameManager* game = nullptr;
  brikora::StatsManager* stats = nullptr;
  platform::FakeGameServices* gameServices = nullptr;  // connected: every score reaches it
  brikora::GameContext* context = nullptr;

 private:
  static engine::AudioClipPtr ShortClip(const char* name) {
    return std::make_shared<engine::AudioClip>(name, 8000, std::vector<std::int16_t>(40, 100));
  }

  void Build() {
    store = &scene->AddService<engine::PrefStore>(std::make_unique<RecordingPrefStore>(shared));
    context = &scene->AddService(std::make_unique<brikora::GameContext>());
    context->store.Set(*store);
    context->clock.Set(*clock);
    context->random.Set(*random);
    context->events.Set(scene->AddService(std::make_unique<brikora::GameEvents>()));
    auto services = std::make_unique<platform::FakeGameServices>();
    services->SetConnectAnswer(true);
    gameServices = services.get();
    scene->AddService<platform::GameServices>(std::move(services));
    physics = &scene->AddService(std::make_unique<engine::PhysicsWorld>(log, glm::vec2(0.0F)));
    input = &scene->AddService(std::make_unique<engine::Input>());
    audio = &engine::Audio::AddNull(*scene);

    engine::GameObject& cameraObject = scene->CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.GetTransform().SetPosition({0.0F, 0.0F, -10.0F});
    camera = &cameraObject.AddComponent<engine::Camera>();
    camera->SetOrthographicSize(18.0F);
    context->mainCamera.Set(*camera);

    blocks = &scene->CreateObject("Blocks");
    balls = &scene->CreateObject("HitBalls");
    brikora::CreateFieldWalls(*scene);

    root = &scene->CreateObject("GameManager");
    root->SetActive(false);
    data = &root->AddComponent<brikora::DataManager>(*store);
    data->SetBool("isMusic", false);
    sound = &root->AddComponent<brikora::SoundManager>(*context);
    for (const char* name : {"teleport", "bubblePop", "jump"}) sound->clips[name] = ShortClip(name);
    economy = &root->AddComponent<brikora::EconomyManager>(*context);
    stats = &root->AddComponent<brikora::StatsManager>(*context);
    stats->androidStatsManager =
        &root->AddComponent<brikora::AndroidStatsManager>(*context, brikora::Settings{});
    hsv = &root->AddComponent<brikora::HSVColorChanger>(*context);
    walls = &root->AddComponent<brikora::WallManager>(*context);
    walls->wallPrefab = brikora::MakeBrickPrefab(*context, scene->Service<brikora::GameContent>());
    hitballs = &root->AddComponent<brikora::HitBallManager>(*context);
    hitballs->hitBallPrefab = brikora::MakeHitBallPrefab(scene->Service<brikora::GameContent>());
    tapper = &root->AddComponent<brikora::Tapper>(*context);
    game = &root->AddComponent<brikora::GameManager>(*context);
    game->SetEnabled(false);
    context->data.Set(*data);
    context->sound.Set(*sound);
    context->economy.Set(*economy);
    context->stats.Set(*stats);
    context->hsv.Set(*hsv);
    context->walls.Set(*walls);
    context->hitBalls.Set(*hitballs);
    context->game.Set(*game);
    links.FillMissing(*context);
  }

 protected:
  // The parts above the field: the idle screen's state is `links.idleScreenOpen`.
  testing_support::FakeGameLinks links;
};

}  // namespace field_test
