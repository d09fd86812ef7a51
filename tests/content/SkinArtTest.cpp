#include "content/SkinArt.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <glm/glm.hpp>

#include "core/GameManager.h"
#include "screens/CostumeType.h"
#include "support/GameSceneFixture.h"
#include "visuals/ColorChanger.h"

namespace {

// The size a ball has on the reference screen.
constexpr int kOnScreen = 40;

glm::vec3 Pixel(const engine::Image& image, int x, int y) {
  const glm::u8vec4 p = image.At(x, y);
  return glm::vec3(p.r, p.g, p.b) / 255.0F;
}

float Luminance(glm::vec3 c) { return 0.2126F * c.r + 0.7152F * c.g + 0.0722F * c.b; }

// Mean colour difference of two pictures over the inner part of the disc (what a player reads).
float FaceDifference(const engine::Image& a, const engine::Image& b) {
  const float half = static_cast<float>(a.Width()) / 2.0F;
  float sum = 0.0F;
  int count = 0;
  for (int y = 0; y < a.Height(); ++y) {
    for (int x = 0; x < a.Width(); ++x) {
      const float dx = (static_cast<float>(x) + 0.5F - half) / half;
      const float dy = (static_cast<float>(y) + 0.5F - half) / half;
      if (dx * dx + dy * dy > 0.8F * 0.8F) continue;
      const glm::vec3 d = glm::abs(Pixel(a, x, y) - Pixel(b, x, y));
      sum += (d.r + d.g + d.b) / 3.0F;
      ++count;
    }
  }
  return sum / static_cast<float>(count);
}

glm::vec3 MeanFace(const engine::Image& image) {
  const float half = static_cast<float>(image.Width()) / 2.0F;
  glm::vec3 sum(0.0F);
  int count = 0;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const float dx = (static_cast<float>(x) + 0.5F - half) / half;
      const float dy = (static_cast<float>(y) + 0.5F - half) / half;
      if (dx * dx + dy * dy > 0.8F * 0.8F) continue;
      sum += Pixel(image, x, y);
      ++count;
    }
  }
  return sum / static_cast<float>(count);
}

std::vector<engine::Image> AllSkins(int size) {
  std::vector<engine::Image> skins;
  for (int id = 1; id <= brikora::kLastFlatSkin; ++id) skins.push_back(brikora::DrawFlatSkin(id, size));
  return skins;
}

TEST(SkinArtTest, NoTwoBallSkinsLookAlikeAtTheirSizeOnScreen) {
  const std::vector<engine::Image> skins = AllSkins(kOnScreen);
  const engine::Image plain = brikora::DrawFlatSkin(0, kOnScreen);
  float closest = 1.0F;
  std::string pair;
  for (std::size_t i = 0; i < skins.size(); ++i) {
    ASSERT_EQ(skins[i].Width(), kOnScreen);
    // Every id has a picture of its own, not the plain fallback.
    EXPECT_GT(FaceDifference(skins[i], plain), 0.08F) << "skin " << i + 1 << " is the plain ball";
    for (std::size_t j = i + 1; j < skins.size(); ++j) {
      const float difference = FaceDifference(skins[i], skins[j]);
      if (difference < closest) {
        closest = difference;
        pair = fmt::format("{} and {}", i + 1, j + 1);
      }
    }
  }
  // A spinning ball is known by its colours as much as by its picture: no two share both.
  EXPECT_GT(closest, 0.1F) << "skins " << pair << " differ by " << closest;
  for (std::size_t i = 0; i < skins.size(); ++i) {
    for (std::size_t j = i + 1; j < skins.size(); ++j) {
      const glm::vec3 d = glm::abs(MeanFace(skins[i]) - MeanFace(skins[j]));
      const float picture = FaceDifference(skins[i], skins[j]);
      EXPECT_TRUE(d.r + d.g + d.b > 0.06F || picture > 0.2F)
          << "skins " << i + 1 << " and " << j + 1 << ": colours " << d.r + d.g + d.b << ", picture "
          << picture;
    }
  }
}

class SkinOnBackground : public testing_support::GameSceneFixture {};

// Along its edge every skin has a light ring and a dark ring: one of them stands out from each
// colour the background cycles through, at the top and the bottom of the view.
TEST_F(SkinOnBackground, EveryBallHasAnEdgeThatStandsOutFromEveryBackgroundColour) {
  ASSERT_NE(game->colorChanger, nullptr);
  std::vector<glm::vec3> backgrounds;
  for (std::size_t i = 0; i < game->colorChanger->paletteTop.size(); ++i) {
    backgrounds.emplace_back(game->colorChanger->paletteTop[i]);
    backgrounds.emplace_back(game->colorChanger->paletteBottom[i]);
  }
  constexpr int kSize = 64;
  const std::vector<engine::Image> skins = AllSkins(kSize);
  for (std::size_t s = 0; s < skins.size(); ++s) {
    // The brightest and the darkest opaque pixel crossing the edge, at eight angles.
    for (int k = 0; k < 8; ++k) {
      const float angle = static_cast<float>(k) * 0.785398F + 0.2F;
      float light = 0.0F;
      float dark = 1.0F;
      for (float r = 0.84F; r <= 0.99F; r += 0.01F) {
        const int x = static_cast<int>(kSize / 2.0F + r * kSize / 2.0F * std::cos(angle));
        const int y = static_cast<int>(kSize / 2.0F + r * kSize / 2.0F * std::sin(angle));
        if (skins[s].At(x, y).a < 230) continue;
        const float l = Luminance(Pixel(skins[s], x, y));
        light = std::max(light, l);
        dark = std::min(dark, l);
      }
      for (const glm::vec3& background : backgrounds) {
        const float behind = Luminance(background);
        EXPECT_GT(std::max(light - behind, behind - dark), 0.3F)
            << "skin " << s + 1 << " at angle " << k << " on " << background.r << "," << background.g << ","
            << background.b;
      }
    }
  }
}

}  // namespace
