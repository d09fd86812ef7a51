#include <string>

#include <gtest/gtest.h>

#include "engine/ui/Toast.h"
#include "platform/UrlOpener.h"
#include "support/GameSceneFixture.h"

namespace {

// The scene the game runs: a page it cannot open is told on screen, a page it opens is not.
class PageOpenToastTest : public testing_support::GameSceneFixture {
 protected:
  const engine::ui::Toast& Toast() const { return *scene->FindObjectsOfType<engine::ui::Toast>(true).at(0); }
};

TEST_F(PageOpenToastTest, APageThatCannotBeOpenedShowsTheToast) {
  Advance(0.5);
  auto& opener = scene->Service<platform::UrlOpener>();
  EXPECT_TRUE(opener.Open("https://a.test/"));
  Advance(0.1);
  EXPECT_FALSE(Toast().IsShowing());
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  Advance(0.1);
  ASSERT_TRUE(Toast().IsShowing());
  EXPECT_EQ(*Toast().CurrentText(), std::string("The page could not be opened"));
}

}  // namespace
