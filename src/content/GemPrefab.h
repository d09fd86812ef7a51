#pragma once

#include "engine/scene/Prefab.h"

namespace brikora {

struct GameContent;
struct GameContext;

// The throw-ball field's gem pickup for LevelManager::gemPrefab: a root with a trigger circle
// and a Gem, its look "Look" (the shop's gem picture on a quad, drawn above the bricks), a
// sparkle that plays while it waits and a burst for its collection; its floating label is a
// TextMesh with a TextMeshScript. Effects from `content` ("gemSparkle", "gemCollect"); the
// picture from the scene's UI when the gem is made. Both must outlive the template.
engine::Prefab MakeGemPrefab(const GameContext& context, const GameContent& content);

}  // namespace brikora
