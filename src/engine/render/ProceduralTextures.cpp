#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr int kSamples = 3;  // per axis, for the antialiased rim

const glm::vec3 kLight = glm::normalize(glm::vec3(-0.5F, 0.6F, 0.75F));
const glm::vec3 kHalfway = glm::normalize(kLight + glm::vec3(0.0F, 0.0F, 1.0F));

struct Shade {
  float coverage = 0.0F;
  float diffuse = 0.0F;
  float specular = 0.0F;
};

// Averages the lighting over sub-pixel samples of the unit disc; (u, v) in -1..1, v up.
Shade ShadePixel(float u0, float v0, float pixel) {
  Shade s;
  for (int sy = 0; sy < kSamples; ++sy) {
    for (int sx = 0; sx < kSamples; ++sx) {
      const float u = u0 + (static_cast<float>(sx) + 0.5F) / kSamples * pixel;
      const float v = v0 - (static_cast<float>(sy) + 0.5F) / kSamples * pixel;
      const float r2 = u * u + v * v;
      if (r2 > 1.0F) continue;
      const glm::vec3 n(u, v, std::sqrt(1.0F - r2));
      const float lambert = std::max(0.0F, glm::dot(n, kLight));
      // A little darkening towards the rim makes the disc read as round even where it is lit.
      const float rim = 0.8F + 0.2F * n.z;
      s.diffuse += (0.3F + 0.7F * lambert) * rim;
      const float nh = std::max(0.0F, glm::dot(n, kHalfway));
      // nh^6 and nh^48 by squaring: pow() here dominated the making of the large atlases.
      const float nh3 = nh * nh * nh;
      const float nh6 = nh3 * nh3;
      const float nh24 = (nh6 * nh6) * (nh6 * nh6);
      s.specular += 0.9F * (nh24 * nh24) + 0.18F * nh6;
      s.coverage += 1.0F;
    }
  }
  if (s.coverage > 0.0F) {
    s.diffuse /= s.coverage;
    s.specular /= s.coverage;
  }
  s.coverage /= kSamples * kSamples;
  return s;
}

}  // namespace

Image MakeSphereAtlas(int diameter) {
  diameter = std::max(diameter, 4);
  const int cell = diameter + 2 * kSphereAtlasPadding;
  Image image(2 * cell, cell);
  const float pixel = 2.0F / static_cast<float>(diameter);
  for (int y = 0; y < diameter; ++y) {
    for (int x = 0; x < diameter; ++x) {
      const Shade s =
          ShadePixel(-1.0F + static_cast<float>(x) * pixel, 1.0F - static_cast<float>(y) * pixel, pixel);
      if (s.coverage <= 0.0F) continue;
      const int px = x + kSphereAtlasPadding;
      const int py = y + kSphereAtlasPadding;
      const float d = std::min(s.diffuse, 1.0F);
      image.SetColor(px, py, glm::vec4(d, d, d, s.coverage));
      image.SetColor(cell + px, py, glm::vec4(1.0F, 1.0F, 1.0F, std::min(s.specular, 1.0F) * s.coverage));
    }
  }
  return image;
}

Image MakeSoftDot(int size) {
  size = std::max(size, 2);
  Image image(size, size);
  const float half = static_cast<float>(size) * 0.5F;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const float dx = (static_cast<float>(x) + 0.5F - half) / half;
      const float dy = (static_cast<float>(y) + 0.5F - half) / half;
      const float r = std::sqrt(dx * dx + dy * dy);
      if (r >= 1.0F) continue;
      // Solid to half the radius, then a smooth fall: reads as a round spark, not a blur.
      const float t = std::clamp((1.0F - r) / 0.55F, 0.0F, 1.0F);
      const float alpha = t * t * (3.0F - 2.0F * t);
      image.SetColor(x, y, glm::vec4(1.0F, 1.0F, 1.0F, alpha));
    }
  }
  return image;
}

}  // namespace engine
