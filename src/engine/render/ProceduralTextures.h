#pragma once

#include "engine/render/Image.h"

namespace engine {

// A ball lit from the upper left, front: two discs side by side, each `diameter` pixels across
// with a transparent border. The left disc is the diffuse shading in grey (white where the light
// falls fully), for a colour to tint; the right disc is the specular highlight in white with its
// strength in alpha, drawn untinted on top. Edges are antialiased.
Image MakeSphereAtlas(int diameter);

// Transparent border pixels around each disc of the sphere atlas.
inline constexpr int kSphereAtlasPadding = 2;

// A white dot, solid in the middle, its alpha falling smoothly to the edge: a soft particle.
Image MakeSoftDot(int size);

}  // namespace engine
