/*
 * Loads UI layouts written in XML and checks the object tree they give, the links between its
 * components and the log lines for faulty input. Most tests pass the text directly, with a file
 * name that turns up in messages and names the fallback root. A malformed document yields one log
 * line and an empty root, while a bad value or element inside a sound document is skipped and the
 * rest is built. Sizes set by layout groups are read after a frame has run.
 */
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutLoader.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimation.h"
#include "engine/ui/UiFixture.h"
#include "support/TempDir.h"

namespace {

using engine::ui::LoadLayout;
using engine::ui::LoadLayoutText;
using engine::ui::RectTransform;

// One layout that exercises many loader features together: anchor presets, text mixed with CDATA,
// animations, repeated rows, links by name, an inactive object and a group that lets touches
// through. Two tests share it and a third writes it to a file, so a change here alters the numbers
// they expect.
constexpr const char* kHud = R"(<?xml version="1.0"?>
<Object name="HudCanvas">
  <Canvas sortOrder="3" match="0.5"/>
  <Object name="Top" anchor="stretchTop" size="0 100">
    <Image color="#10203080"/>
    <Object name="LevelText" anchor="stretch" inset="10">
      <Text size="30" align="middleLeft" color="#FFFFFF">
        Lvl <![CDATA[<color=#FFD700>1</color>]]>
      </Text>
    </Object>
  </Object>
  <Object name="CollectButton" anchor="bottom" pos="0 40" size="200 80">
    <Image sprite="rounded" radius="12" color="#33AA33"/>
    <Button pressedColor="#AAAAAAFF"/>
    <Animation>
      <In slide="bottom" duration="0.8" ease="outBack"/>
      <Out fade="true" scale="0.5" delay="0.1"/>
    </Animation>
    <Object name="CollectText" anchor="stretch">
      <Text size="28"><![CDATA[Collect <color=#00FF00FF>x10</color>]]></Text>
    </Object>
  </Object>
  <Object name="List" anchor="center" size="300 400">
    <RectMask/>
    <Image color="#000000"/>
    <ScrollRect content="Panel" scrollbar="Bar"/>
    <Object name="Panel" anchor="stretchTop">
      <VerticalLayout spacing="5" padding="0 0 10 10" fitHeight="true"/>
      <Object name="Row{i}" repeat="4" size="0 60">
        <Image/>
        <Object name="BuyButton" anchor="right" size="80 40"><Image/><Button/></Object>
      </Object>
    </Object>
    <Object name="Bar" anchor="stretchRight" size="10 0">
      <Scrollbar handle="Handle"/>
      <Object name="Handle"><Image/></Object>
    </Object>
  </Object>
  <Object name="Progress" anchor="stretchBottom" size="0 12" active="false">
    <Slider fill="Fill" value="0.25"/>
    <Object name="Fill" anchor="stretch"><Image/></Object>
  </Object>
  <Object name="Cover" anchor="stretch">
    <CanvasGroup alpha="0" blocksRaycasts="false"/>
  </Object>
</Object>
)";

class UiLayoutLoaderTest : public ui_testing::UiFixture {};

TEST_F(UiLayoutLoaderTest, BuildsTheTreeWithItsComponents) {
  engine::GameObject& root = LoadLayoutText(*scene, kHud, "hud.xml");
  EXPECT_EQ(root.Name(), "HudCanvas");
  EXPECT_TRUE(root.ActiveSelf());
  // An empty log proves that every element and attribute was understood. The message after it is
  // evaluated only when the check fails, and then there is a first line to show.
  EXPECT_TRUE(log.Captured().empty()) << log.Captured().front();

  auto* canvas = root.GetComponent<engine::ui::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->SortOrder(), 3);
  EXPECT_FLOAT_EQ(canvas->MatchWidthOrHeight(), 0.5F);

  const RectTransform* top = RectTransform::Of(*root.FindChild("Top"));
  ASSERT_NE(top, nullptr);
  // Y grows upwards: a strip 100 high along the top of the 540 x 960 screen runs from 860 to 960,
  // and the size of 0 across keeps the full width.
  EXPECT_EQ(top->ScreenRect(), (engine::ui::UiRect{{0, 860}, {540, 960}}));
  // The inset takes 10 off each side of the parent: 0 + 10, 860 + 10, 540 - 10 and 960 - 10.
  EXPECT_EQ(RectTransform::Of(*root.FindChild("Top/LevelText"))->ScreenRect(),
            (engine::ui::UiRect{{10, 870}, {530, 950}}));
  auto* level = root.FindChild("Top/LevelText")->GetComponent<engine::ui::Text>();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(level->GetText(), "Lvl <color=#FFD700>1</color>") << "text and CDATA joined, ends trimmed";
  EXPECT_EQ(level->FontSize(), 30);
  EXPECT_EQ(level->Alignment(), engine::TextAnchor::MiddleLeft);
  // Colours are two hex digits a channel with alpha last: 10, 20, 30, 80 are 16, 32, 48, 128 of
  // 255.
  EXPECT_EQ(root.FindChild("Top")->GetComponent<engine::ui::Image>()->Color(),
            glm::vec4(16 / 255.0F, 32 / 255.0F, 48 / 255.0F, 128 / 255.0F));

  EXPECT_EQ(root.FindChild("CollectButton/CollectText")->GetComponent<engine::ui::Text>()->GetText(),
            "Collect <color=#00FF00FF>x10</color>");
  auto* image = root.FindChild("CollectButton")->GetComponent<engine::ui::Image>();
  // The layout never asks for slicing; choosing the rounded sprite brings it along.
  EXPECT_EQ(image->GetType(), engine::ui::Image::Type::Sliced);
  EXPECT_EQ(image->GetSprite(), ui->RoundedRectSprite(12.0F));
  auto* animation = root.FindChild("CollectButton")->GetComponent<engine::ui::UiAnimation>();
  ASSERT_NE(animation, nullptr);
  EXPECT_EQ(animation->MoveInMotion().slide, engine::ui::UiAnimation::Edge::Bottom);
  EXPECT_FLOAT_EQ(animation->MoveInMotion().duration, 0.8F);
  EXPECT_EQ(animation->MoveInMotion().ease, engine::ui::UiAnimation::Ease::OutBack);
  // Naming a scale switches scaling on for the motion, and a single number stands for both axes.
  EXPECT_TRUE(animation->MoveOutMotion().scale);
  EXPECT_EQ(animation->MoveOutMotion().scaleValue, glm::vec2(0.5F));
  EXPECT_FLOAT_EQ(animation->MoveOutMotion().delay, 0.1F);

  EXPECT_FALSE(root.FindChild("Progress")->ActiveSelf());
  auto* slider = root.FindChild("Progress")->GetComponent<engine::ui::Slider>();
  // Fill comes after the Slider that names it, so the link can be made only once the children
  // exist.
  EXPECT_EQ(slider->FillRect(), RectTransform::Of(*root.FindChild("Progress/Fill")));
  EXPECT_FLOAT_EQ(slider->Value(), 0.25F);

  auto* cover = root.FindChild("Cover")->GetComponent<engine::ui::CanvasGroup>();
  EXPECT_FALSE(cover->BlocksRaycasts());
  EXPECT_FLOAT_EQ(cover->Alpha(), 0.0F);
}

TEST_F(UiLayoutLoaderTest, RepeatedRowsAndLinksWork) {
  engine::GameObject& root = LoadLayoutText(*scene, kHud, "hud.xml");
  engine::GameObject* panel = root.FindChild("List/Panel");
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->Children().size(), 4U);
  // Without repeatFrom the copies count from 0, so four of them end at Row3.
  EXPECT_EQ(panel->Children()[3]->Name(), "Row3");
  EXPECT_NE(panel->Children()[2]->FindChild("BuyButton")->GetComponent<engine::ui::Button>(), nullptr);

  auto* view = root.FindChild("List")->GetComponent<engine::ui::ScrollRect>();
  EXPECT_EQ(view->Content(), RectTransform::Of(*panel));
  EXPECT_EQ(view->VerticalScrollbar(), root.FindChild("List/Bar")->GetComponent<engine::ui::Scrollbar>());
  // The panel gives no height of its own; its vertical layout works it out from the rows during a
  // frame.
  Frames(1);
  // Padding above, four rows of 60, three gaps of 5 and padding below: 275.
  EXPECT_FLOAT_EQ(RectTransform::Of(*panel)->Size().y, 10 + 4 * 60 + 3 * 5 + 10);

  // A screen finds its button by name and hooks a click, once the button has moved in.
  Advance(0.3);
  int clicks = 0;
  root.FindChild("CollectButton")->GetComponent<engine::ui::Button>()->OnClick().AddListener([&] {
    ++clicks;
  });
  // The middle of the button at rest: 200 x 80, centred and 40 above the bottom edge, it spans 170
  // to 370 across and 40 to 120 up.
  Tap({270, 80});
  EXPECT_EQ(clicks, 1);
}

// Numbered copies from 1 in a grid of three columns, centred across a 500-wide panel that grows
// to fit its rows.
TEST_F(UiLayoutLoaderTest, AGridLaysOutCopiesCountedFromTheirFirstNumber) {
  // The panel stretches over the 540 of the screen less 40, which gives the width of 500 that the
  // column positions below rely on.
  constexpr const char* kGrid = R"(<Object name="Shop"><Canvas/>
    <Object name="Panel" anchor="stretchTop" size="-40 0">
      <GridLayout cellSize="140 100" spacing="10 20" columns="3" padding="0 0 5 5" fitHeight="true"/>
      <Object name="Window{i}" repeat="7" repeatFrom="1" tag="Window"><Image/></Object>
    </Object>
  </Object>)";
  engine::GameObject& root = LoadLayoutText(*scene, kGrid, "grid.xml");
  engine::GameObject* panel = root.FindChild("Panel");
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(panel->Children().size(), 7U);
  // Numbering starts at 1, so seven copies end at Window7 and not at Window6.
  EXPECT_EQ(panel->Children().front()->Name(), "Window1");
  EXPECT_EQ(panel->Children().back()->Name(), "Window7");
  EXPECT_EQ(panel->Children().back()->Tag(), "Window");
  Frames(1);
  const engine::ui::UiRect area = RectTransform::Of(*panel)->Rect();
  // Seven cells in three columns need a third row for the last one: 5 + 300 + 40 + 5 = 350.
  EXPECT_FLOAT_EQ(area.Height(), 5 + 3 * 100 + 2 * 20 + 5) << "three rows";
  const auto cell = [&](int index) { return RectTransform::Of(*panel->Children()[index])->Rect(); };
  // 3 x 140 + 2 x 10 = 440 across 500: 30 on each side.
  EXPECT_FLOAT_EQ(cell(0).min.x - area.min.x, 30.0F);
  // Columns are 140 + 10 = 150 apart, so the third starts at 330 and ends at 470, leaving the same
  // 30 on the right.
  EXPECT_FLOAT_EQ(cell(2).min.x - area.min.x, 30.0F + 2 * 150.0F);
  EXPECT_FLOAT_EQ(area.max.y - cell(0).max.y, 5.0F);
  EXPECT_FLOAT_EQ(cell(3).min.x, cell(0).min.x) << "the fourth starts the second row";
  // One row down is 100 + 20 = 120, and as y grows upwards the lower row has the smaller value.
  EXPECT_FLOAT_EQ(cell(0).max.y - cell(3).max.y, 120.0F);
  // The last cell is alone in its row and keeps the cell size instead of filling the width.
  EXPECT_FLOAT_EQ(cell(6).Width(), 140.0F);
  EXPECT_FLOAT_EQ(cell(6).Height(), 100.0F);
}

TEST_F(UiLayoutLoaderTest, LoadsFromAFileUnderAParent) {
  testing_support::TempDir dir;
  const std::string path = (dir / "hud.xml").string();
  // The stream is a temporary that closes at the end of this statement, so the whole text is on
  // disk before LoadLayout reads it.
  std::ofstream(path) << kHud;
  engine::GameObject& holder = scene->CreateObject("Screens");
  engine::GameObject& root = LoadLayout(*scene, path, &holder);
  EXPECT_EQ(root.Parent(), &holder);
  EXPECT_EQ(root.Name(), "HudCanvas");
  EXPECT_NE(root.FindChild("List/Panel/Row0/BuyButton"), nullptr);
}

TEST_F(UiLayoutLoaderTest, MalformedFilesGiveALogLineAndAnEmptyRoot) {
  struct Case {
    std::string label;
    std::string text;
    std::string logged;
  };
  const std::vector<Case> cases = {
      {"unclosed element", "<Object name=\"A\">\n  <Image>\n</Object>\n", "Layout screens/bad.xml:3:"},
      {"not xml at all", "just words", "Layout screens/bad.xml:1:"},
      {"empty", "", "Layout screens/bad.xml:"},
      {"wrong root", "<Button/>", "must hold one <Object> at the top"},
      {"two roots", "<Object/><Object/>", "must hold one <Object> at the top"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Drops the lines of the case before, so the count of one below belongs to this text alone.
    log.TakeCaptured();
    engine::GameObject& root = LoadLayoutText(*scene, c.text, "screens/bad.xml");
    // With no usable root element the name comes from the file: "screens/bad.xml" without its
    // directory and extension.
    EXPECT_EQ(root.Name(), "bad");
    EXPECT_TRUE(root.Children().empty());
    EXPECT_EQ(root.FindChild("Image"), nullptr);
    // Even the fallback root is a UI element, so a caller can place it like a loaded one.
    EXPECT_NE(RectTransform::Of(root), nullptr);
    const auto lines = log.TakeCaptured();
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_NE(lines.front().find("nothing loaded"), std::string::npos) << lines.front();
    EXPECT_NE(lines.front().find(c.logged), std::string::npos) << lines.front();
  }

  // An unreadable file ends the same way as a malformed one: no exception, a root named after the
  // file and a line in the log.
  engine::GameObject& missing = LoadLayout(*scene, "/nonexistent/dir/home.xml");
  EXPECT_EQ(missing.Name(), "home");
  EXPECT_TRUE(log.Contains("Layout /nonexistent/dir/home.xml: cannot read the file"));
}

TEST_F(UiLayoutLoaderTest, BadPartsAreSkippedWithTheirLine) {
  // The numbers at the right are the lines of the layout itself, which the expected messages
  // quote; adding or removing a line shifts those after it.
  const std::string text =
      "<Object name=\"Root\">\n"                                                    // 1
      "  <Canvas sortOrder=\"high\"/>\n"                                            // 2
      "  <Object name=\"A\" anchor=\"middle\" size=\"10 20 30\" colour=\"red\">\n"  // 3
      "    <Sparkle/>\n"                                                            // 4
      "    <Image color=\"#12345\" sprite=\"missing\"/>\n"                          // 5
      "  </Object>\n"                                                               // 6
      "  <Object name=\"B\"><Button target=\"Nowhere\"/></Object>\n"                // 7
      "  stray words\n"                                                             // 8
      "</Object>\n";
  engine::GameObject& root = LoadLayoutText(*scene, text, "odd.xml");
  EXPECT_EQ(root.Name(), "Root");
  ASSERT_NE(root.FindChild("A"), nullptr);
  ASSERT_NE(root.FindChild("B"), nullptr);
  EXPECT_NE(root.FindChild("A")->GetComponent<engine::ui::Image>(), nullptr)
      << "the image is made, bad values aside";
  // A value that cannot be read leaves the property at its default, here 0, and the canvas is
  // still made.
  EXPECT_EQ(root.GetComponent<engine::ui::Canvas>()->SortOrder(), 0);
  // Three numbers where two belong are refused as a whole. The default of 100 x 100 stays, rather
  // than 10 x 20 from the first two.
  EXPECT_EQ(RectTransform::Of(*root.FindChild("A"))->SizeDelta(), glm::vec2(100.0F));
  for (const char* expected : {"Layout odd.xml:2: bad value \"high\" for sortOrder of <Canvas>",
                               "Layout odd.xml:3: unknown anchor preset \"middle\"",
                               "Layout odd.xml:3: bad value \"10 20 30\" for size of <Object>",
                               "Layout odd.xml:3: unknown attribute colour of <Object> ignored",
                               "Layout odd.xml:4: unknown element <Sparkle> skipped",
                               "Layout odd.xml:5: bad value \"#12345\" for color of <Image>",
                               "Layout odd.xml:5: no sprite named \"missing\"",
                               "Layout odd.xml:7: target \"Nowhere\" names no child of B",
                               "Layout odd.xml:8: text outside a <Text> ignored"}) {
    EXPECT_TRUE(log.Contains(expected)) << expected;
  }
}

TEST_F(UiLayoutLoaderTest, ComponentsWakeOnTheFinishedTree) {
  // With automatic animation on, a move-in starts as the layout is activated; it must measure
  // the element where the file puts it, not at a default place.
  engine::GameObject& root = LoadLayoutText(*scene,
                                            "<Object name=\"S\"><Canvas/>"
                                            "<Object name=\"P\" anchor=\"top\" size=\"100 100\">"
                                            "<Animation><In slide=\"top\" fade=\"false\"/></Animation>"
                                            "</Object></Object>",
                                            "s.xml");
  const RectTransform* panel = RectTransform::Of(*root.FindChild("P"));
  // No frame has run and nothing here starts the motion, so it was the activation at the end of
  // loading that did.
  EXPECT_EQ(root.FindChild("P")->GetComponent<engine::ui::UiAnimation>()->GetState(),
            engine::ui::UiAnimation::State::MovingIn);
  // The element hangs from the top edge and is 100 high, so it must rise by its height to leave
  // the screen, and by 2 more to stay clear of the edge. Measured lower down, before its anchor
  // was applied, the distance would be longer.
  EXPECT_NEAR(panel->AnimationOffset().y, 100.0F + 2.0F, 1e-3F)
      << "its height up, to just above the top edge";
}

}  // namespace
