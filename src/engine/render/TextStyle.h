#pragma once

namespace engine {

// Which point of the text's box sits at the object's position.
enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// How the lines of a text of several lines line up with each other.
enum class TextAlignment { Left, Center, Right };

}  // namespace engine
