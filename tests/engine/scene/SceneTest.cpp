/*
 * Drives a scene frame by frame and checks what its components experience: callback order, fixed
 * steps, deferred destruction, lookups, parenting, prefab copies and services. Probe components
 * append "id:callback" strings to a journal that belongs to the test, so a whole sequence is
 * checked by comparing one vector. Time moves only when a test calls Frames, Advance or Frame,
 * which keeps the step counts exact. The journal is shared by reference, so each fixture here
 * drops its scene before the journal goes away.
 */
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/SceneFixture.h"

namespace {

using testing_support::SceneFixture;

// Records the callbacks it receives into a shared journal.
class Probe : public engine::Component {
 public:
  // The journal is held by reference and must outlive the probe. The id prefixes each entry, so
  // several probes can share one vector and still be told apart.
  Probe(std::vector<std::string>& journal, std::string id) : m_journal(journal), m_id(std::move(id)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    // Every call is counted but only the first is journalled, so a run of many frames leaves a
    // single entry and exact comparisons of the journal stay possible.
    ++updates;
    if (updates == 1) Note("Update");
  }
  void FixedUpdate() override { ++fixedUpdates; }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Note("Quit"); }

  int updates = 0;
  int fixedUpdates = 0;

 private:
  void Note(const char* what) { m_journal.push_back(m_id + ":" + what); }
  std::vector<std::string>& m_journal;
  std::string m_id;
};

class SceneTest : public SceneFixture {
 protected:
  // Members of this class are destroyed before those of the base fixture, which holds the scene.
  // Without the reset, OnDestroy would push into a vector that is already gone.
  ~SceneTest() override { scene.reset(); }  // the journal must outlive the scene's last callbacks
  std::vector<std::string> journal;
};

TEST_F(SceneTest, CallbacksRunInOrder) {
  auto& object = scene->CreateObject("a");
  auto& probe = object.AddComponent<Probe>(journal, "a");
  // On an active object both callbacks run inside AddComponent; Start is held back until the first
  // frame.
  EXPECT_EQ(journal, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update"}));
  scene->SendApplicationPause(true);
  scene->SendApplicationPause(false);
  scene->SendApplicationQuit();
  object.SetActive(false);
  Frames(2);
  EXPECT_EQ(probe.updates, 1) << "an inactive object gets no Update";
  // The object is already inactive here, so destroying it adds OnDestroy without a second
  // OnDisable.
  scene->Destroy(object);
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a:Awake", "a:OnEnable", "a:Start", "a:Update", "a:Pause",
                                               "a:Resume", "a:Quit", "a:OnDisable", "a:OnDestroy"}));
}

TEST_F(SceneTest, AwakeWaitsForActivationAndStartPrecedesFirstFixedUpdate) {
  auto& parent = scene->CreateObject("parent");
  parent.SetActive(false);
  auto& child = scene->CreateObject("child", &parent);
  auto& probe = child.AddComponent<Probe>(journal, "c");
  EXPECT_TRUE(journal.empty()) << "no Awake under an inactive parent";
  // The child's own flag stays on; what the inactive parent switches off is the combined state,
  // and that one decides about Awake.
  EXPECT_TRUE(child.ActiveSelf());
  EXPECT_FALSE(child.ActiveInHierarchy());
  parent.SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
  Advance(0.05);  // 6 frames: 2 fixed steps (0.02 s each) in 0.05 s
  // Stops the test before journal[2] could be read past the end.
  ASSERT_GE(journal.size(), 3U);
  EXPECT_EQ(journal[2], "c:Start");
  EXPECT_EQ(probe.fixedUpdates, 2);
}

// One time scale and the number of fixed steps it must give over the two real seconds the test
// advances.
struct ScaleCase {
  float timeScale;
  int expectedSteps;
};

// Readable in test listings instead of a byte dump.
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << "time scale " << c.timeScale; }

class FixedStepTest : public SceneFixture, public ::testing::WithParamInterface<ScaleCase> {
 protected:
  // Needed for the same reason as in SceneTest: the base class would otherwise destroy the scene
  // after the journal.
  ~FixedStepTest() override { scene.reset(); }  // the journal must outlive the scene's last callbacks
  std::vector<std::string> journal;
};

TEST_P(FixedStepTest, FixedUpdateFollowsTimeScale) {
  auto& probe = scene->CreateObject("p").AddComponent<Probe>(journal, "p");
  scene->GetTime().SetTimeScale(GetParam().timeScale);
  Advance(2.0);
  EXPECT_EQ(probe.fixedUpdates, GetParam().expectedSteps);
  EXPECT_EQ(probe.updates, 240) << "Update runs every frame whatever the scale";
}

// Steps are 2 s x scale / 0.02 s: at scale 3, 6 s of game time give 300. A frame of 1/120 s is
// then worth 0.025 s, one or two steps, so the limit of eight steps a frame does not interfere.
INSTANTIATE_TEST_SUITE_P(Scales, FixedStepTest,
                         ::testing::Values(ScaleCase{0.0F, 0}, ScaleCase{1.0F, 100}, ScaleCase{3.0F, 300},
                                           ScaleCase{0.5F, 50}));

TEST_F(SceneTest, BacklogIsClampedToEightStepsAFrame) {
  auto& probe = scene->CreateObject("p").AddComponent<Probe>(journal, "p");
  scene->Frame(kFrame);
  const int before = probe.fixedUpdates;
  scene->Frame(1.0);  // a long stall: 50 steps due, 8 run, the rest is dropped
  EXPECT_EQ(probe.fixedUpdates - before, 8);
  scene->Frame(kFrame);
  // At most one more step than the 8 above. Had the 42 left over been kept, this short frame would
  // run another batch of them.
  EXPECT_LE(probe.fixedUpdates - before, 9);
}

TEST_F(SceneTest, DestroyedObjectIsFoundUntilTheFrameEnds) {
  class Destroyer : public engine::Component {
   public:
    // Destroys the target in the middle of a frame and looks it up straight away. The pointer is
    // then cleared, because the object is gone by the next Update.
    void Update() override {
      if (target == nullptr) return;
      GetScene().Destroy(*target);
      foundAfterDestroy = GetScene().Find("victim") != nullptr;
      childFound = target->FindChild("part") != nullptr;
      target = nullptr;
    }
    engine::GameObject* target = nullptr;
    bool foundAfterDestroy = false;
    bool childFound = false;
  };
  auto& victim = scene->CreateObject("victim");
  // The probe sits on the child, so its OnDestroy shows that destroying the parent takes the
  // subtree with it.
  scene->CreateObject("part", &victim).AddComponent<Probe>(journal, "part");
  auto& destroyer = scene->CreateObject("d").AddComponent<Destroyer>();
  destroyer.target = &victim;
  Frames(1);
  EXPECT_TRUE(destroyer.foundAfterDestroy);
  EXPECT_TRUE(destroyer.childFound);
  EXPECT_EQ(scene->Find("victim"), nullptr);
  EXPECT_EQ(scene->Find("part"), nullptr);
  EXPECT_EQ(journal.back(), "part:OnDestroy");
}

TEST_F(SceneTest, FindByNameTagAndComponent) {
  auto& root = scene->CreateObject("Blocks");
  auto& brick = scene->CreateObject("Brick", &root);
  brick.SetTag("Enemy");
  auto& body = scene->CreateObject("Body", &brick);
  body.SetTag("Ground");
  auto& probe = body.AddComponent<Probe>(journal, "b");
  auto& hidden = scene->CreateObject("Hidden", &root);
  hidden.SetTag("Enemy");
  hidden.SetActive(false);

  EXPECT_EQ(scene->Find("Body"), &body);
  EXPECT_EQ(scene->Find("Hidden"), nullptr) << "find sees active objects only";
  EXPECT_EQ(scene->FindWithTag("Ground"), &body);
  // Brick and Hidden both carry the tag, but Hidden is inactive, which leaves one.
  EXPECT_EQ(scene->FindGameObjectsWithTag("Enemy").size(), 1U);
  // A slash descends one level for each name, so a grandchild is reached by its path and not by
  // its bare name.
  EXPECT_EQ(root.FindChild("Brick/Body"), &body);
  EXPECT_EQ(root.FindChild("Body"), nullptr) << "FindChild looks at direct children";
  EXPECT_EQ(root.GetComponentInChildren<Probe>(), &probe);
  EXPECT_EQ(brick.GetComponent<Probe>(), nullptr);
  body.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Probe>(), nullptr);
  // Passing true includes inactive objects; the default skips them.
  EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &probe);
}

TEST_F(SceneTest, TransformsComposeThroughParents) {
  auto& parent = scene->CreateObject("parent");
  parent.GetTransform().SetLocalPosition({10, 0, 0});
  parent.GetTransform().SetLocalEulerAngles({0, 0, 90});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  auto& child = scene->CreateObject("child", &parent);
  child.GetTransform().SetLocalPosition({1, 0, 0});
  // Scale, then rotation, then translation: (1, 0, 0) doubles to (2, 0, 0), turns by 90 degrees to
  // (0, 2, 0) and moves to (10, 2, 0).
  const glm::vec3 world = child.GetTransform().Position();
  EXPECT_NEAR(world.x, 10.0F, 1e-5F);
  EXPECT_NEAR(world.y, 2.0F, 1e-5F);
  // Setting a world position has to undo the parent's transform: the local position becomes (0, 5,
  // 0), which the parent maps back to the origin.
  child.GetTransform().SetPosition({0, 0, 0});
  EXPECT_NEAR(child.GetTransform().Position().x, 0.0F, 1e-5F);
  EXPECT_NEAR(child.GetTransform().Position().y, 0.0F, 1e-5F);
  child.SetParent(nullptr, true);
  EXPECT_NEAR(child.GetTransform().LocalPosition().x, 0.0F, 1e-5F);
  EXPECT_TRUE(parent.Children().empty());
}

TEST_F(SceneTest, InstantiateCopiesTemplateAndWakesTheCopy) {
  const engine::Prefab brick{"Brick", [this](engine::GameObject& root) {
                               root.SetTag("Enemy");
                               root.AddComponent<Probe>(journal, "root");
                               auto& body = root.GetScene().CreateObject("Body", &root);
                               body.SetTag("Ground");
                               body.AddComponent<Probe>(journal, "body");
                               root.GetScene().CreateObject("Text", &body);
                             }};
  auto& container = scene->CreateObject("Blocks");
  container.GetTransform().SetLocalPosition({1, 1, 0});
  auto& a = scene->Instantiate(brick, {3, 4, 0}, glm::quat(1, 0, 0, 0), &container);
  auto& b = scene->Instantiate(brick, {-3, 4, 0}, glm::quat(1, 0, 0, 0), &container);
  EXPECT_NE(&a, &b);
  EXPECT_EQ(a.Parent(), &container);
  EXPECT_NEAR(a.GetTransform().Position().x, 3.0F, 1e-5F);
  // The position given to Instantiate is in world space: 3 less the container's 1 leaves a local x
  // of 2.
  EXPECT_NEAR(a.GetTransform().LocalPosition().x, 2.0F, 1e-5F);
  ASSERT_NE(a.FindChild("Body/Text"), nullptr);
  EXPECT_NE(a.FindChild("Body"), b.FindChild("Body"));
  EXPECT_TRUE(a.FindChild("Body")->CompareTag("Ground"));
  // A parent wakes before its child, and each object gets both callbacks before the next one
  // starts. The two groups of four are the two copies, so nothing else woke.
  EXPECT_EQ(journal,
            (std::vector<std::string>{"root:Awake", "root:OnEnable", "body:Awake", "body:OnEnable",
                                      "root:Awake", "root:OnEnable", "body:Awake", "body:OnEnable"}));
}

TEST_F(SceneTest, ServicesAreFoundByTypeAndReplaced) {
  struct Counter {
    int value = 0;
  };
  EXPECT_EQ(scene->FindService<Counter>(), nullptr);
  scene->AddService(std::make_unique<Counter>(Counter{1}));
  EXPECT_EQ(scene->Service<Counter>().value, 1);
  // A second service of the same type takes the place of the first; the type alone is the key.
  scene->AddService(std::make_unique<Counter>(Counter{2}));
  EXPECT_EQ(scene->Service<Counter>().value, 2);
}

}  // namespace
