#pragma once

#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace engine::ui {

// Builds UI objects from a layout: XML with one <Object> at the top. An <Object> holds its
// components and its child objects, in order; screens then find their children by name.
//
//   <Object name="PauseCanvas">
//     <Canvas sortOrder="5"/>
//     <Object name="Window" anchor="center" size="400 300">
//       <Image sprite="rounded" radius="24" color="#202020E0"/>
//       <Animation><In slide="top" duration="1"/><Out slide="bottom"/></Animation>
//       <Object name="Title" anchor="stretchTop" size="0 60" pos="0 -10">
//         <Text size="36" color="#FFFFFF"><![CDATA[<color=#FFD700>Paused</color>]]></Text>
//       </Object>
//       <Object name="ResumeButton" anchor="bottom" pos="0 30" size="220 70">
//         <Image sprite="greenButton"/>
//         <Button/>
//       </Object>
//     </Object>
//   </Object>
//
// <Object>: name, active, tag, layer; repeat="N" makes N copies ("{i}" in the name becomes
// 0..N-1, or F..F+N-1 with repeatFrom="F"). Its rectangle: anchor (a preset: center, top, bottom, left,
// right, topLeft, topRight, bottomLeft, bottomRight, stretch, stretchTop, stretchMiddle, stretchBottom,
// stretchLeft, stretchCenter, stretchRight; it sets the anchors and the pivot, and a zero size
// on stretched axes), then anchorMin, anchorMax, pivot, pos, size, scale, and inset (space kept
// on every side of a stretch). Pairs are "x y"; one number stands for both.
//
// Components, one element each, attributes optional:
//   <Canvas sortOrder raycast mode="overlay|camera" reference="540 960" match/>
//   <CanvasGroup alpha interactable blocksRaycasts/>        <RectMask/>
//   <Image color sprite radius type="simple|sliced" raycast/>  sprite: a name added to the
//       UiSystem, or "rounded" (radius in canvas units); images with a border slice by default
//   <Text key text size color font align="upperLeft|...|lowerRight" outline richText raycast/>
//       key: the text of that key in the scene's StringTable (the way the game's own layouts
//       name every text); else text, or the element's content (trimmed); "&#10;" breaks a line
//   <Button interactable transition="none|tint|sprite" normalColor pressedColor disabledColor
//       pressedSprite disabledSprite target/>
//   <ScrollRect content viewport scrollbar sensitivity/> (units per wheel notch)
//   <Scrollbar handle value size/>
//   <Slider fill min max value/>   <VerticalLayout spacing padding="l r t b" controlWidth fitHeight/>
//   <GridLayout cellSize spacing columns padding="l r t b" fitHeight/>
//   <Animation><In .../><Out .../></Animation>, each with slide="none|left|right|top|bottom",
//       fade, scale (start or end scale), duration, delay,
//       ease="linear|inCubic|outCubic|inOutCubic|outBack"
// Colours are "#RRGGBB" or "#RRGGBBAA". target, content, viewport, scrollbar, handle and fill
// are paths of child names ("Viewport/Content") from the component's own object.
//
// Never throws. A file that cannot be read or parsed is logged with its line and gives an
// empty stand-in root named after the file; an unknown element or attribute, a bad value or a
// path that leads nowhere is logged with its line and skipped. The root is created inactive
// and activated (unless active="false") once everything is built and linked, so components
// wake on a complete tree. It becomes a child of `parent` when one is given.
GameObject& LoadLayout(Scene& scene, const std::string& path, GameObject* parent = nullptr);
// The same from text in memory; `sourceName` names it in log lines and the stand-in root.
GameObject& LoadLayoutText(Scene& scene, std::string_view text, std::string_view sourceName,
                           GameObject* parent = nullptr);

}  // namespace engine::ui
