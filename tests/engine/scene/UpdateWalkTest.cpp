/*
 * Pins down which components a scene calls, and in what order, when objects or components are
 * switched, rested, destroyed or added, often in the middle of a frame's walk. Test components
 * append their ids to a journal string or count their calls, and the tests compare the result
 * after a known number of frames. The table cases run one five-walker scenario with differing
 * actions, while the tests after them cover longer cycles, fixed steps, Start and lookup after
 * destruction. The journal is held by reference, so the fixtures tear the scene down first.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/SceneFixture.h"

namespace {

using testing_support::SceneFixture;

// Notes its id in the journal at each Update (and, with 'F', at each FixedUpdate); on the frame
// it is told, runs its action once, after noting.
class Walker : public engine::Component {
 public:
  Walker(std::string& journal, char id) : m_journal(journal), m_id(id) {}
  void Update() override {
    m_journal += m_id;
    // The countdown is armed at 1, so the first Update brings it to 0 and runs the action; later
    // calls take it to -1 and below, which never matches again in the few frames run. Noting the
    // id first keeps a walker that switches itself off in that frame's journal.
    if (action && --actionCountdown == 0) action();
  }
  // Fixed steps go to a list of the walker's own, so physics steps that fall within a frame don't
  // mix with the Update order in the shared journal.
  void FixedUpdate() override { fixedJournal.push_back(m_id); }
  void Rest(bool resting) { SetResting(resting); }

  std::function<void()> action;
  int actionCountdown = 0;
  std::vector<char> fixedJournal;

 private:
  std::string& m_journal;
  char m_id;
};

using Walkers = std::vector<Walker*>;

struct WalkCase {
  const char* name;
  // Prepares the five walkers a..e (started, one frame run), then sets the action of one of them.
  std::function<void(Walkers& walkers, engine::Scene& scene, std::string& journal)> setUp;
  const char* frameOfAction;  // the journal of the frame the action runs in
  const char* nextFrame;
  const char* frameAfter;  // two frames later (after a wake-up or a Start)
};

// GoogleTest finds this overload through the argument's namespace and prints the case by name in
// failure messages.
void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class UpdateWalkTest : public SceneFixture, public ::testing::WithParamInterface<WalkCase> {
 protected:
  // A derived class's members are destroyed before its base's, so without this the journal would
  // go while the scene still held walkers referring to it. The destructor body runs before either.
  ~UpdateWalkTest() override { scene.reset(); }  // the journal must outlive the walkers
  std::string journal;
};

engine::GameObject& ObjectOf(Walker* walker) { return walker->GetGameObject(); }

// Each case: on the next frame, the walker named first acts on another (ahead of it in the
// order, or behind it), and the frames show who was called.
const WalkCase kCases[] = {
    {"ObjectDeactivatedAheadIsNotCalled",
     [](Walkers& w, engine::Scene&, std::string&) {
       // The action refers to the test's own vector rather than a copy, which holds because the
       // frames that run it are inside the test body.
       w[1]->action = [&w] { ObjectOf(w[3]).SetActive(false); };
     },
     "abce", "abce", "abce"},
    {"ObjectDeactivatedBehindWasCalledAlready",
     [](Walkers& w, engine::Scene&, std::string&) {
       w[2]->action = [&w] { ObjectOf(w[0]).SetActive(false); };
     },
     "abcde", "bcde", "bcde"},
    {"ObjectDeactivatingItselfFinishesTheWalk",
     [](Walkers& w, engine::Scene&, std::string&) {
       w[2]->action = [&w] { ObjectOf(w[2]).SetActive(false); };
     },
     "abcde", "abde", "abde"},
    {"ObjectReactivatedAheadIsCalledThisFrame",
     [](Walkers& w, engine::Scene&, std::string&) {
       // Off before the frame begins, d can appear in its journal only because b switches it on
       // before the walk gets there.
       ObjectOf(w[3]).SetActive(false);
       w[1]->action = [&w] { ObjectOf(w[3]).SetActive(true); };
     },
     "abcde", "abcde", "abcde"},
    {"ObjectReactivatedBehindWaitsForTheNextFrameAndKeepsItsPlace",
     [](Walkers& w, engine::Scene&, std::string&) {
       // The walk has passed a's place by the time c acts, so this frame reads "bcde"; afterwards
       // a is first again, not appended at the end.
       ObjectOf(w[0]).SetActive(false);
       w[2]->action = [&w] { ObjectOf(w[0]).SetActive(true); };
     },
     "bcde", "abcde", "abcde"},
    {"OffAndOnAgainAheadIsCalledOnce",
     [](Walkers& w, engine::Scene&, std::string&) {
       w[1]->action = [&w] {
         ObjectOf(w[3]).SetActive(false);
         ObjectOf(w[3]).SetActive(true);
       };
     },
     "abcde", "abcde", "abcde"},
    {"OffBehindAndOnAheadAfterAnInsertKeepTheOrder",
     [](Walkers& w, engine::Scene&, std::string&) {
       // With a and e off, the frame starts as b, c, d. Then c brings a back behind the walk, e
       // back ahead of it and takes d out, leaving "bce". A walk that lost its position when a was
       // put back could repeat c or miss e.
       ObjectOf(w[0]).SetActive(false);
       ObjectOf(w[4]).SetActive(false);
       w[2]->action = [&w] {
         ObjectOf(w[0]).SetActive(true);
         ObjectOf(w[4]).SetActive(true);
         ObjectOf(w[3]).SetActive(false);
       };
     },
     "bce", "abce", "abce"},
    {"ComponentDisabledAheadIsNotCalled",
     [](Walkers& w, engine::Scene&, std::string&) { w[0]->action = [&w] { w[4]->SetEnabled(false); }; },
     "abcd", "abcd", "abcd"},
    {"ComponentReenabledAheadIsCalled",
     [](Walkers& w, engine::Scene&, std::string&) {
       w[4]->SetEnabled(false);
       w[0]->action = [&w] { w[4]->SetEnabled(true); };
     },
     "abcde", "abcde", "abcde"},
    {"ParentDeactivatedAheadTakesItsChildren",
     [](Walkers& w, engine::Scene&, std::string&) {
       // The new parent leaves e's place in the walk unchanged, but switching off d now silences
       // both.
       ObjectOf(w[4]).SetParent(&ObjectOf(w[3]));
       w[1]->action = [&w] { ObjectOf(w[3]).SetActive(false); };
     },
     "abc", "abc", "abc"},
    {"RestingAheadIsNotCalledAndWokenAheadIs",
     [](Walkers& w, engine::Scene&, std::string&) {
       w[2]->Rest(true);
       w[0]->action = [&w] {
         w[2]->Rest(false);
         w[3]->Rest(true);
       };
     },
     "abce", "abce", "abce"},
    {"RestingItselfStopsAfterThisCall",
     [](Walkers& w, engine::Scene&, std::string&) { w[1]->action = [&w] { w[1]->Rest(true); }; }, "abcde",
     "acde", "acde"},
    {"DestroyedIsCalledUntilTheFrameEnds",
     [](Walkers& w, engine::Scene& scene, std::string&) {
       // Destruction is deferred, so d is still called after b asks for it. Its pointer in the
       // vector must not be used once the frame is over.
       w[1]->action = [&w, &scene] { scene.Destroy(ObjectOf(w[3])); };
     },
     "abcde", "abce", "abce"},
    {"AddedDuringTheWalkStartsAndIsCalledFromTheNextFrame",
     [](Walkers& w, engine::Scene& scene, std::string& journal) {
       // Even though e is last and the new walker would come right after it, f is not called in
       // the frame that creates it.
       w[4]->action = [&w, &scene, &journal] {
         w.push_back(&scene.CreateObject("f").AddComponent<Walker>(journal, 'f'));
       };
     },
     "abcde", "abcdef", "abcdef"},
    {"AddedOnAnObjectBehindComesAfterTheOthers",
     [](Walkers& w, engine::Scene&, std::string& journal) {
       // The place in the walk follows the order of attaching components, not of creating objects:
       // g sits on a's object yet comes after e.
       w[3]->action = [&w, &journal] { w.push_back(&ObjectOf(w[0]).AddComponent<Walker>(journal, 'g')); };
     },
     "abcde", "abcdeg", "abcdeg"},
};

TEST_P(UpdateWalkTest, ChangesDuringTheFrameActAsIfEveryComponentWereVisitedInOrder) {
  std::vector<Walker*> walkers;
  for (const char id : std::string("abcde")) {
    walkers.push_back(&scene->CreateObject(std::string(1, id)).AddComponent<Walker>(journal, id));
  }
  // This frame gets the walkers started, so the frames compared below show the effect of the
  // action alone.
  Frames(1);
  ASSERT_EQ(journal, "abcde");
  GetParam().setUp(walkers, *scene, journal);
  // Arming has to follow setUp, which chooses the walker that acts. The loop is over before any
  // action can grow the vector.
  for (Walker* walker : walkers) {
    if (walker->action) walker->actionCountdown = 1;
  }
  std::vector<std::string> frames;
  for (int i = 0; i < 3; ++i) {
    journal.clear();
    Frames(1);
    frames.push_back(journal);
  }
  EXPECT_EQ(frames[0], GetParam().frameOfAction);
  EXPECT_EQ(frames[1], GetParam().nextFrame);
  EXPECT_EQ(frames[2], GetParam().frameAfter);
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, UpdateWalkTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class UpdateWalkOrderTest : public SceneFixture {
 protected:
  ~UpdateWalkOrderTest() override { scene.reset(); }
  std::string journal;
};

TEST_F(UpdateWalkOrderTest, ComponentsComeBackInTheirAttachOrderAfterAnyCycleOfRestAndDeactivation) {
  std::vector<Walker*> walkers;
  for (const char id : std::string("abcdefgh")) {
    walkers.push_back(&scene->CreateObject(std::string(1, id)).AddComponent<Walker>(journal, id));
  }
  Frames(1);
  // Out and back in, in an order unlike the attach order, over several frames.
  walkers[5]->Rest(true);
  ObjectOf(walkers[1]).SetActive(false);
  Frames(1);
  walkers[7]->SetEnabled(false);
  ObjectOf(walkers[0]).SetActive(false);
  Frames(1);
  // They return as h, f, a and later b, having left as f, b, h, a, so neither sequence could give
  // the expected order by chance.
  walkers[7]->SetEnabled(true);
  walkers[5]->Rest(false);
  ObjectOf(walkers[0]).SetActive(true);
  Frames(2);
  ObjectOf(walkers[1]).SetActive(true);
  journal.clear();
  Frames(1);
  EXPECT_EQ(journal, "abcdefgh");
}

TEST_F(UpdateWalkOrderTest, FixedUpdateSkipsWhatAStepDeactivatesAndRestingComponentsGetNone) {
  class Switcher : public engine::Component {
   public:
    // The switcher is attached between a and b, so in each step it runs after a and before b.
    // Repeating the call in later steps changes nothing.
    void FixedUpdate() override {
      if (target != nullptr) target->SetActive(false);
    }
    engine::GameObject* target = nullptr;
  };
  auto& first = scene->CreateObject("a").AddComponent<Walker>(journal, 'a');
  auto& switcher = scene->CreateObject("s").AddComponent<Switcher>();
  auto& last = scene->CreateObject("b").AddComponent<Walker>(journal, 'b');
  auto& resting = scene->CreateObject("r").AddComponent<Walker>(journal, 'r');
  Advance(0.1);
  EXPECT_EQ(first.fixedJournal.size(), 5U);
  EXPECT_EQ(last.fixedJournal.size(), 5U);
  resting.Rest(true);
  switcher.target = &last.GetGameObject();
  const std::size_t before = resting.fixedJournal.size();
  Advance(0.1);
  EXPECT_EQ(first.fixedJournal.size(), 10U);
  EXPECT_EQ(last.fixedJournal.size(), 5U) << "deactivated by a component ahead of it in the step";
  EXPECT_EQ(resting.fixedJournal.size(), before);
  // The steps missed while resting are not made up: the count goes from 5 to 10, not to 15.
  resting.Rest(false);
  Advance(0.1);
  EXPECT_EQ(resting.fixedJournal.size(), before + 5);
}

TEST_F(UpdateWalkOrderTest, AComponentThatRestsBeforeItsStartStillStartsAndWakesLater) {
  class Counter : public engine::Component {
   public:
    // Awake comes before Start, so the component is already resting when its Start falls due.
    void Awake() override { SetResting(true); }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
    void Wake() { SetResting(false); }
    int starts = 0;
    int updates = 0;
  };
  auto& counter = scene->CreateObject("c").AddComponent<Counter>();
  Frames(3);
  EXPECT_EQ(counter.starts, 1);
  EXPECT_EQ(counter.updates, 0);
  counter.Wake();
  Frames(2);
  EXPECT_EQ(counter.updates, 2);
  // Off and on between two frames must leave one place in the walk: the count goes from 2 to 3,
  // neither staying at 2 nor reaching 4.
  counter.GetGameObject().SetActive(false);
  counter.GetGameObject().SetActive(true);
  Frames(1);
  EXPECT_EQ(counter.updates, 3);
}

// Start comes in attach order; a Start that activates an object ahead of it starts that one in
// the same pass, one behind it at the next pass (here the next frame's, as no physics step falls
// in between), and each is updated only once started.
TEST_F(UpdateWalkOrderTest, StartsFollowTheAttachOrderAndWhatAStartActivates) {
  class Starter : public engine::Component {
   public:
    Starter(std::string& journal, char id) : m_journal(journal), m_id(id) {}
    void Start() override {
      // Start is noted in upper case and Update in lower case: for 'b', 1 past 'a' becomes 1 past
      // 'A', which is 'B'.
      m_journal += static_cast<char>(m_id - 'a' + 'A');
      if (activates != nullptr) activates->SetActive(true);
    }
    void Update() override { m_journal += m_id; }
    engine::GameObject* activates = nullptr;

   private:
    std::string& m_journal;
    char m_id;
  };
  std::vector<Starter*> starters;
  for (const char id : std::string("abcde")) {
    starters.push_back(&scene->CreateObject(std::string(1, id)).AddComponent<Starter>(journal, id));
  }
  starters[0]->GetGameObject().SetActive(false);
  starters[3]->GetGameObject().SetActive(false);
  starters[1]->activates = &starters[3]->GetGameObject();  // ahead of b
  starters[4]->activates = &starters[0]->GetGameObject();  // behind e
  // Here b's Start switches on d in time for this pass, while e's switches on a too late. So a
  // gets neither Start nor Update until the next frame.
  scene->Frame(kFrame);
  EXPECT_EQ(journal, "BCDEbcde");
  journal.clear();
  scene->Frame(kFrame);
  EXPECT_EQ(journal, "Aabcde");
}

TEST_F(UpdateWalkOrderTest, DestroyingManyObjectsKeepsTheRestFindableInCreationOrder) {
  std::vector<engine::GameObject*> objects;
  for (int i = 0; i < 12; ++i) {
    objects.push_back(&scene->CreateObject(i % 2 == 0 ? "even" : "odd"));
    objects.back()->SetTag("t");
  }
  engine::GameObject& parent = *objects[2];
  scene->CreateObject("child", &parent);
  Frames(1);
  scene->Destroy(*objects[3]);
  scene->Destroy(*objects[9]);
  // Destroying the parent takes the untagged child with it, which is why the child is looked up by
  // name below. Of the 12 tagged objects, 9 remain.
  scene->Destroy(parent);
  Frames(1);
  const std::vector<engine::GameObject*> left = scene->FindGameObjectsWithTag("t");
  EXPECT_EQ(left,
            (std::vector<engine::GameObject*>{objects[0], objects[1], objects[4], objects[5], objects[6],
                                              objects[7], objects[8], objects[10], objects[11]}));
  EXPECT_EQ(scene->Find("child"), nullptr);
  EXPECT_EQ(scene->Find("even"), objects[0]);
  scene->Destroy(*objects[0]);
  Frames(1);
  // The lookup gives the earliest created match: with 0 gone now and 2 gone before, the next
  // "even" is number 4.
  EXPECT_EQ(scene->Find("even"), objects[4]);
}

}  // namespace
