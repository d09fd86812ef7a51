/*
 * Builds a tree of scene objects from an XML layout. pugixml parses the text, a Builder walks the
 * elements, and an Attributes object reads the values of one element and remembers which names
 * were asked for. Object elements become game objects with a RectTransform; other known elements
 * become components on the object around them. References between objects are queued during the
 * build and resolved once the tree is complete, before the root gets its active state. Bad values
 * are logged and passed over, while a file that can't be read or parsed yields a plain stretched
 * object.
 */
#include "engine/ui/LayoutLoader.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <pugixml.hpp>

#include "engine/log/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/Slider.h"
#include "engine/ui/StringTable.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiAnimation.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {
namespace {

// The root is depth 0, so objects down to depth 64 are built and deeper ones are skipped with
// their subtrees. This bounds the recursion between Fill and CreateObjects.
constexpr int kMaxDepth = 64;
// Bounds repeat and repeatFrom alike, so the highest number a copy can get is 1000 + 999 = 1999.
// It applies per element: nested repeats multiply.
constexpr int kMaxRepeat = 1000;
// Used when the rounded sprite is asked for and the radius is missing or unreadable.
constexpr float kDefaultCornerRadius = 16.0F;

// Returns a view into the same characters, not a copy. Fill relies on this when it subtracts the
// two data pointers to count the blanks skipped. Text of blanks alone gives an empty view.
std::string_view Trim(std::string_view text) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!text.empty() && space(text.front())) text.remove_prefix(1);
  while (!text.empty() && space(text.back())) text.remove_suffix(1);
  return text;
}

// Reads numbers separated by any mix of spaces, commas and tabs: "10, 20" gives 10 and 20. One bad
// item rejects the whole list, and so does a text with no number in it. Callers check how many
// values came back.
std::optional<std::vector<float>> ParseFloats(std::string_view text) {
  std::vector<float> values;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == ',' || text[i] == '\t') {
      ++i;
      continue;
    }
    float value = 0.0F;
    const char* begin = text.data() + i;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), value);
    if (error != std::errc() || end == begin) return std::nullopt;
    values.push_back(value);
    i += static_cast<std::size_t>(end - begin);
    // A number must end at a separator or at the end of the text, so "12px" is refused instead of
    // being read as 12.
    if (i < text.size() && text[i] != ' ' && text[i] != ',' && text[i] != '\t') return std::nullopt;
  }
  if (values.empty()) return std::nullopt;
  return values;
}

// Makes an object name from a path: "ui/menus/Shop.xml" gives "Shop". A leading dot doesn't count
// as the start of an extension, so ".shop" stays whole, and a path ending in a slash gives
// "Layout".
std::string StemOf(std::string_view source) {
  const std::size_t slash = source.find_last_of("/\\");
  if (slash != std::string_view::npos) source.remove_prefix(slash + 1);
  const std::size_t dot = source.rfind('.');
  if (dot != std::string_view::npos && dot > 0) source = source.substr(0, dot);
  return source.empty() ? std::string("Layout") : std::string(source);
}

// Anchors are fractions of the parent's rectangle with y up. On an axis where the minimum and
// maximum differ, the object stretches with the parent.
struct Preset {
  std::string_view name;
  glm::vec2 anchorMin;
  glm::vec2 anchorMax;
  glm::vec2 pivot;
};

// The pivot sits on the edge or corner the preset names, so a position is measured from there:
// "top" has pivot y 1, which puts the object's top edge at the parent's top when pos is 0. The
// names are matched exactly, including case.
constexpr Preset kPresets[] = {
    {"center", {0.5F, 0.5F}, {0.5F, 0.5F}, {0.5F, 0.5F}},
    {"top", {0.5F, 1.0F}, {0.5F, 1.0F}, {0.5F, 1.0F}},
    {"bottom", {0.5F, 0.0F}, {0.5F, 0.0F}, {0.5F, 0.0F}},
    {"left", {0.0F, 0.5F}, {0.0F, 0.5F}, {0.0F, 0.5F}},
    {"right", {1.0F, 0.5F}, {1.0F, 0.5F}, {1.0F, 0.5F}},
    {"topLeft", {0.0F, 1.0F}, {0.0F, 1.0F}, {0.0F, 1.0F}},
    {"topRight", {1.0F, 1.0F}, {1.0F, 1.0F}, {1.0F, 1.0F}},
    {"bottomLeft", {0.0F, 0.0F}, {0.0F, 0.0F}, {0.0F, 0.0F}},
    {"bottomRight", {1.0F, 0.0F}, {1.0F, 0.0F}, {1.0F, 0.0F}},
    {"stretch", {0.0F, 0.0F}, {1.0F, 1.0F}, {0.5F, 0.5F}},
    {"stretchTop", {0.0F, 1.0F}, {1.0F, 1.0F}, {0.5F, 1.0F}},
    {"stretchMiddle", {0.0F, 0.5F}, {1.0F, 0.5F}, {0.5F, 0.5F}},
    {"stretchBottom", {0.0F, 0.0F}, {1.0F, 0.0F}, {0.5F, 0.0F}},
    {"stretchLeft", {0.0F, 0.0F}, {0.0F, 1.0F}, {0.0F, 0.5F}},
    {"stretchCenter", {0.5F, 0.0F}, {0.5F, 1.0F}, {0.5F, 0.5F}},
    {"stretchRight", {1.0F, 0.0F}, {1.0F, 1.0F}, {1.0F, 0.5F}},
};

// Declared ahead because the two classes need each other: Attributes reports through the Builder,
// and the Builder reads through Attributes. The Attributes bodies that call the Builder therefore
// follow both classes.
class Builder;

// The attributes of one element: each read marks it used; Finish() reports the rest.
class Attributes {
 public:
  Attributes(Builder& builder, const pugi::xml_node& node) : m_builder(builder), m_node(node) {}

  // Marks the name as used even when the attribute is absent or its value later proves bad, so
  // Finish doesn't report a bad value a second time as unknown. Null means absent; an attribute
  // written with no text gives an empty string. The pointer belongs to the parsed document.
  const char* Raw(const char* name) {
    m_used.insert(name);
    const pugi::xml_attribute attribute = m_node.attribute(name);
    return attribute ? attribute.value() : nullptr;
  }
  bool String(const char* name, std::string& out) {
    const char* raw = Raw(name);
    if (raw == nullptr) return false;
    out = raw;
    return true;
  }
  // Float, Int, Bool, Vec2 and Enum write to out only when they return true, so callers can load a
  // default first and ignore the result. An absent attribute is silent; a bad one is logged
  // through Bad.
  bool Float(const char* name, float& out);
  bool Int(const char* name, int& out);
  bool Bool(const char* name, bool& out);
  bool Vec2(const char* name, glm::vec2& out);
  bool Color(const char* name, glm::vec4& out);
  template <class E>
  bool Enum(const char* name, std::initializer_list<std::pair<std::string_view, E>> choices, E& out);

  // Call it after the last read of the element: a name not yet asked for counts as unknown.
  void Finish();

 private:
  void Bad(const char* name, const char* value);

  Builder& m_builder;
  pugi::xml_node m_node;
  // The transparent comparison lets Finish look up a C string without building a std::string for
  // each attribute.
  std::set<std::string, std::less<>> m_used;
};

// Holds the state of one load: the line table, the queued links and the quiet switch. The links
// capture this, so they must run while the builder lives, which BuildRoot sees to.
class Builder {
 public:
  // Records the offset at which each line begins, so that byte offsets from the parser can be
  // turned into line numbers. "ab\ncd" gives 0 and 3.
  Builder(Scene& scene, std::string_view source, std::string_view text) : m_scene(scene), m_source(source) {
    m_lineStarts.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\n') m_lineStarts.push_back(i + 1);
    }
  }

  int LineAt(std::ptrdiff_t offset) const {
    if (offset < 0) return 0;
    const auto it =
        std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), static_cast<std::size_t>(offset));
    return static_cast<int>(it - m_lineStarts.begin());
  }
  int LineOf(const pugi::xml_node& node) const { return LineAt(node.offset_debug()); }

  void Warn(int line, std::string_view message) {
    m_scene.GetLog().Warnf("Layout {}:{}: {}", m_source, line, message);
  }
  void Warn(const pugi::xml_node& node, std::string_view message) { Warn(LineOf(node), message); }

  // Creates the root, fills the tree below it, runs the links and only then applies the file's
  // active value. Moving the activation earlier would wake components whose targets are not set
  // yet.
  GameObject& BuildRoot(const pugi::xml_node& element, GameObject* parent) {
    Attributes attributes(*this, element);
    std::string name = "Object";
    attributes.String("name", name);
    bool active = true;
    attributes.Bool("active", active);
    int repeat = 1;
    // A single root has to be returned, so a repeat can't be honoured here. repeatFrom isn't read
    // for the root, so Finish reports it as unknown.
    if (attributes.Int("repeat", repeat) && repeat != 1) {
      Warn(element, "repeat is ignored on the root object");
    }
    GameObject& root = m_scene.CreateObject(name, parent);
    // Built asleep: components wake once the tree is complete and linked.
    root.SetActive(false);
    Fill(element, root, attributes, 0);
    // The links hold references to the objects and components just built, so none of those may be
    // destroyed before this loop has run.
    for (const auto& link : m_links) link();
    root.SetActive(active);
    return root;
  }

  UiSystem* System() const { return m_scene.FindService<UiSystem>(); }
  Scene& GetScene() const { return m_scene; }

 private:
  // Makes the copies of one Object element under the parent. Fill calls back here for nested
  // Object elements, one level deeper each time.
  void CreateObjects(const pugi::xml_node& element, GameObject& parent, int depth) {
    if (depth > kMaxDepth) {
      Warn(element, fmt::format("objects nested deeper than {} levels are skipped", kMaxDepth));
      return;
    }
    Attributes attributes(*this, element);
    std::string name = "Object";
    attributes.String("name", name);
    bool active = true;
    attributes.Bool("active", active);
    int repeat = 1;
    // The range is checked only when the attribute was read, so an absent or unreadable one leaves
    // a single copy. Zero is accepted and makes no object, which also drops everything inside the
    // element.
    if (attributes.Int("repeat", repeat) && (repeat < 0 || repeat > kMaxRepeat)) {
      Warn(element, fmt::format("repeat {} is outside 0..{}: made once", repeat, kMaxRepeat));
      repeat = 1;
    }
    int first = 0;
    if (attributes.Int("repeatFrom", first) && (first < 0 || first > kMaxRepeat)) {
      Warn(element, fmt::format("repeatFrom {} is outside 0..{}: counted from 0", first, kMaxRepeat));
      first = 0;
    }
    // Each copy walks the element again, so it gets its own components and children.
    for (int i = 0; i < repeat; ++i) {
      std::string copyName = name;
      const std::string number = std::to_string(first + i);
      // "Slot{i}" with repeat 3 and repeatFrom 1 gives Slot1, Slot2 and Slot3. The search resumes
      // at the digits just inserted, which can't contain the placeholder. A nested object uses the
      // count of its own element, so there the placeholder becomes 0 unless that element repeats
      // or sets repeatFrom.
      for (std::size_t at = copyName.find("{i}"); at != std::string::npos; at = copyName.find("{i}", at)) {
        copyName.replace(at, 3, number);
      }
      GameObject& object = m_scene.CreateObject(copyName, &parent);
      object.SetActive(active);
      // Unknown attributes are reported for the first copy only.
      if (i == 0) {
        Fill(element, object, attributes, depth);
      } else {
        Attributes again(*this, element);
        again.Raw("name");
        again.Raw("active");
        again.Raw("repeat");
        again.Raw("repeatFrom");
        FillQuiet(element, object, again, depth);
      }
    }
    if (repeat == 0) attributes.Finish();
  }

  // Restores the former value instead of switching quiet off, because a repeat nested in a quiet
  // copy must leave the rest of that copy quiet.
  void FillQuiet(const pugi::xml_node& element, GameObject& object, Attributes& attributes, int depth) {
    const bool was = m_quiet;
    m_quiet = true;
    Fill(element, object, attributes, depth);
    m_quiet = was;
  }

 public:
  bool Quiet() const { return m_quiet; }

  void Fill(const pugi::xml_node& element, GameObject& object, Attributes& attributes, int depth);
  void AddComponent(const pugi::xml_node& element, GameObject& object);

  // Runs after the whole tree is built: a path from `from` to an object, logged when missing.
  void Link(const pugi::xml_node& element, GameObject& from, const char* attribute, std::string path,
            std::function<void(GameObject&)> apply) {
    // Line and quiet are taken now, since the link runs after the build, when m_quiet no longer
    // tells which copy queued it.
    const int line = LineOf(element);
    const bool quiet = m_quiet;
    m_links.emplace_back(
        [this, &from, attribute, path = std::move(path), apply = std::move(apply), line, quiet] {
          // A single dot means the object itself. Other paths start at the object that holds the
          // component, so in a repeated element each copy links to its own children.
          GameObject* target = path == "." ? &from : from.FindChild(path);
          if (target == nullptr) {
            if (!quiet) {
              Warn(line, fmt::format("{} \"{}\" names no child of {}", attribute, path, from.Name()));
            }
            // The apply function isn't called, so the component keeps the target it had by
            // default.
            return;
          }
          apply(*target);
        });
  }

  // Copies the named sprite to out, which stays untouched on failure. A scene without a UiSystem
  // is treated like an unknown name.
  bool FindSprite(const pugi::xml_node& element, std::string_view name, Sprite& out) {
    UiSystem* system = System();
    const Sprite* sprite = system != nullptr ? system->FindSprite(name) : nullptr;
    if (sprite == nullptr) {
      if (!m_quiet) Warn(element, fmt::format("no sprite named \"{}\"", name));
      return false;
    }
    out = *sprite;
    return true;
  }

 private:
  void Motion(const pugi::xml_node& element, UiAnimation::Motion& motion);

  Scene& m_scene;
  std::string m_source;
  std::vector<std::size_t> m_lineStarts;
  std::vector<std::function<void()>> m_links;
  // On while the second and later copies of a repeated object are filled. Bad and Finish check it,
  // so a wrong attribute in an element repeated 50 times is logged once.
  bool m_quiet = false;
};

void Attributes::Bad(const char* name, const char* value) {
  if (!m_builder.Quiet()) {
    m_builder.Warn(m_node, fmt::format("bad value \"{}\" for {} of <{}>", value, name, m_node.name()));
  }
}

bool Attributes::Float(const char* name, float& out) {
  const char* raw = Raw(name);
  if (raw == nullptr) return false;
  const auto values = ParseFloats(raw);
  // Exactly one number is required; "1 2" is a bad value here, not a 1.
  if (!values || values->size() != 1) {
    Bad(name, raw);
    return false;
  }
  out = values->front();
  return true;
}

bool Attributes::Int(const char* name, int& out) {
  const char* raw = Raw(name);
  if (raw == nullptr) return false;
  const std::string_view text = Trim(raw);
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must take up the whole trimmed text, so "3.5" fails at the dot. A value too large
  // for an int comes back as an error and fails as well.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
    Bad(name, raw);
    return false;
  }
  out = value;
  return true;
}

bool Attributes::Bool(const char* name, bool& out) {
  const char* raw = Raw(name);
  if (raw == nullptr) return false;
  const std::string_view text = Trim(raw);
  // Case matters: "True" is reported as a bad value.
  if (text == "true" || text == "1") {
    out = true;
  } else if (text == "false" || text == "0") {
    out = false;
  } else {
    Bad(name, raw);
    return false;
  }
  return true;
}

bool Attributes::Vec2(const char* name, glm::vec2& out) {
  const char* raw = Raw(name);
  if (raw == nullptr) return false;
  const auto values = ParseFloats(raw);
  if (!values || values->size() > 2) {
    Bad(name, raw);
    return false;
  }
  // One number fills both axes: "2" gives (2, 2), "4 8" gives (4, 8).
  out = values->size() == 1 ? glm::vec2((*values)[0]) : glm::vec2((*values)[0], (*values)[1]);
  return true;
}

bool Attributes::Color(const char* name, glm::vec4& out) {
  const char* raw = Raw(name);
  if (raw == nullptr) return false;
  if (!ParseHexColor(Trim(raw), out)) {
    Bad(name, raw);
    return false;
  }
  return true;
}

template <class E>
bool Attributes::Enum(const char* name, std::initializer_list<std::pair<std::string_view, E>> choices,
                      E& out) {
  const char* raw = Raw(name);
  if (raw == nullptr) return false;
  // The trimmed value must equal a choice exactly, case included.
  for (const auto& [text, value] : choices) {
    if (text == Trim(raw)) {
      out = value;
      return true;
    }
  }
  Bad(name, raw);
  return false;
}

void Attributes::Finish() {
  if (m_builder.Quiet()) return;
  for (const pugi::xml_attribute& attribute : m_node.attributes()) {
    if (m_used.find(attribute.name()) == m_used.end()) {
      m_builder.Warn(m_node,
                     fmt::format("unknown attribute {} of <{}> ignored", attribute.name(), m_node.name()));
    }
  }
}

// Sets up one object in a fixed order: tag and layer, the rectangle, the check for unknown
// attributes, then the child elements in document order. Later rectangle attributes override
// earlier ones, so the order of the reads below is part of the format, whatever order the file
// writes them in.
void Builder::Fill(const pugi::xml_node& element, GameObject& object, Attributes& attributes, int depth) {
  std::string tag;
  if (attributes.String("tag", tag)) object.SetTag(tag);
  int layer = 0;
  if (attributes.Int("layer", layer)) object.SetLayer(layer);

  // Added before any component element is handled, so a graphic that looks for a RectTransform
  // when it wakes finds this one.
  auto& rect = object.AddComponent<RectTransform>();
  std::string preset;
  if (attributes.String("anchor", preset)) {
    const auto* found = std::find_if(std::begin(kPresets), std::end(kPresets),
                                     [&](const Preset& p) { return p.name == preset; });
    if (found == std::end(kPresets)) {
      if (!m_quiet) Warn(element, fmt::format("unknown anchor preset \"{}\"", preset));
    } else {
      rect.SetAnchors(found->anchorMin, found->anchorMax);
      rect.SetPivot(found->pivot);
      glm::vec2 size = rect.SizeDelta();
      // On a stretched axis the size delta is added to the anchor span, so a leftover default size
      // would make the object larger than its parent. "stretchTop" clears the width and keeps the
      // height.
      if (found->anchorMin.x != found->anchorMax.x) size.x = 0.0F;
      if (found->anchorMin.y != found->anchorMax.y) size.y = 0.0F;
      rect.SetSizeDelta(size);
    }
  }
  glm::vec2 value(0.0F);
  // Read after the preset, so single values can adjust it: anchor "top" with a pivot of its own
  // keeps the preset's anchors.
  if (attributes.Vec2("anchorMin", value)) rect.SetAnchorMin(value);
  if (attributes.Vec2("anchorMax", value)) rect.SetAnchorMax(value);
  if (attributes.Vec2("pivot", value)) rect.SetPivot(value);
  if (attributes.Vec2("pos", value)) rect.SetAnchoredPosition(value);
  if (attributes.Vec2("size", value)) rect.SetSizeDelta(value);
  float inset = 0.0F;
  // Comes after the anchors and the size because it tests the final anchors and replaces the size
  // on stretched axes. An inset of 20 gives a delta of -40, 20 for each side. An axis that isn't
  // stretched keeps its size.
  if (attributes.Float("inset", inset)) {
    glm::vec2 size = rect.SizeDelta();
    if (rect.AnchorMin().x != rect.AnchorMax().x) size.x = -2.0F * inset;
    if (rect.AnchorMin().y != rect.AnchorMax().y) size.y = -2.0F * inset;
    rect.SetSizeDelta(size);
  }
  if (attributes.Vec2("scale", value)) rect.SetLocalScale(value);
  attributes.Finish();

  for (const pugi::xml_node& child : element.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
      const std::string_view value = child.value();
      const std::string_view words = Trim(value);
      // The line of the words themselves, not of the line break before them.
      if (!m_quiet && !words.empty()) {
        Warn(LineAt(child.offset_debug() + (words.data() - value.data())), "text outside a <Text> ignored");
      }
      continue;
    }
    if (child.type() != pugi::node_element) continue;
    // Object is the one element that makes a child; other names are taken as components of this
    // object.
    if (std::string_view(child.name()) == "Object") {
      CreateObjects(child, object, depth + 1);
    } else {
      AddComponent(child, object);
    }
  }
}

// The motion comes in holding the animation's current settings, so attributes left out keep them.
void Builder::Motion(const pugi::xml_node& element, UiAnimation::Motion& motion) {
  using Edge = UiAnimation::Edge;
  using Ease = UiAnimation::Ease;
  Attributes a(*this, element);
  a.Enum<Edge>("slide",
               {{"none", Edge::None},
                {"left", Edge::Left},
                {"right", Edge::Right},
                {"top", Edge::Top},
                {"bottom", Edge::Bottom}},
               motion.slide);
  a.Bool("fade", motion.fade);
  // Giving a scale value also switches scaling on; there is no separate attribute for it.
  if (a.Vec2("scale", motion.scaleValue)) motion.scale = true;
  a.Float("duration", motion.duration);
  a.Float("delay", motion.delay);
  a.Enum<Ease>("ease",
               {{"linear", Ease::Linear},
                {"inCubic", Ease::InCubic},
                {"outCubic", Ease::OutCubic},
                {"inOutCubic", Ease::InOutCubic},
                {"outBack", Ease::OutBack}},
               motion.ease);
  a.Finish();
}

// Adds the component named by the element and applies its attributes. Setters are mostly called
// only for attributes that were read, which leaves the component's own defaults in charge of the
// rest. Targets elsewhere in the tree go through Link, as they may not be built yet.
void Builder::AddComponent(const pugi::xml_node& element, GameObject& object) {
  const std::string_view kind = element.name();
  Attributes a(*this, element);
  // Scratch variables shared by the branches. Each is used only after a successful read, so a
  // value left from an earlier attribute can't slip into a setter.
  bool flag = false;
  float number = 0.0F;
  glm::vec4 colour(1.0F);
  std::string text;

  if (kind == "Canvas") {
    auto& canvas = object.AddComponent<Canvas>();
    int order = 0;
    if (a.Int("sortOrder", order)) canvas.SetSortOrder(order);
    if (a.Bool("raycast", flag)) canvas.SetRaycastEnabled(flag);
    Canvas::RenderMode mode = Canvas::RenderMode::ScreenSpaceOverlay;
    if (a.Enum<Canvas::RenderMode>("mode",
                                   {{"overlay", Canvas::RenderMode::ScreenSpaceOverlay},
                                    {"camera", Canvas::RenderMode::ScreenSpaceCamera}},
                                   mode)) {
      canvas.SetRenderMode(mode);
    }
    glm::vec2 reference(0.0F);
    if (a.Vec2("reference", reference)) canvas.SetReferenceResolution(reference);
    if (a.Float("match", number)) canvas.SetMatchWidthOrHeight(number);
  } else if (kind == "CanvasGroup") {
    auto& group = object.AddComponent<CanvasGroup>();
    if (a.Float("alpha", number)) group.SetAlpha(number);
    if (a.Bool("interactable", flag)) group.SetInteractable(flag);
    if (a.Bool("blocksRaycasts", flag)) group.SetBlocksRaycasts(flag);
  } else if (kind == "RectMask") {
    object.AddComponent<RectMask>();
  } else if (kind == "Image") {
    auto& image = object.AddComponent<Image>();
    if (a.Color("color", colour)) image.SetColor(colour);
    float radius = kDefaultCornerRadius;
    // Read before the sprite because the rounded sprite is made for this radius, and remembered so
    // that a radius without any sprite can be reported.
    const bool hasRadius = a.Float("radius", radius);
    if (a.String("sprite", text)) {
      Sprite sprite;
      if (text == "rounded") {
        if (UiSystem* system = System()) {
          image.SetSprite(system->RoundedRectSprite(radius));
        } else if (!m_quiet) {
          Warn(element, "no UiSystem in the scene: the rounded sprite is drawn square");
        }
      } else if (FindSprite(element, text, sprite)) {
        image.SetSprite(sprite);
      }
    } else if (hasRadius && !m_quiet) {
      Warn(element, "radius given without sprite=\"rounded\"");
    }
    // A sprite with a border is sliced unless told otherwise, so this must follow the choice of
    // sprite and precede the type attribute. Asking for sliced on a borderless sprite still draws
    // a single quad.
    image.SetType(image.GetSprite().HasBorder() ? Image::Type::Sliced : Image::Type::Simple);
    Image::Type type = Image::Type::Simple;
    if (a.Enum<Image::Type>("type", {{"simple", Image::Type::Simple}, {"sliced", Image::Type::Sliced}},
                            type)) {
      image.SetType(type);
    }
    if (a.Bool("raycast", flag)) image.SetRaycastTarget(flag);
  } else if (kind == "Text") {
    auto& label = object.AddComponent<Text>();
    // The text comes from the first source present: the key, then the text attribute, then the
    // element's content.
    if (a.String("key", text)) {
      const auto* strings = m_scene.FindService<StringTable>();
      if (strings == nullptr || !strings->Has(text)) {
        Warn(element, fmt::format("no text for the key \"{}\"", text));
      }
      // Without a string table the label shows the key in brackets, such as "[menu.play]", so the
      // gap is visible on screen.
      label.SetText(strings != nullptr ? strings->Get(text) : fmt::format("[{}]", text));
    } else if (a.String("text", text)) {
      label.SetText(text);
    } else {
      // Plain text and CDATA sections may alternate: "Lvl <![CDATA[<color=#FF0000>1</color>]]>".
      std::string content;
      for (const pugi::xml_node& part : element.children()) {
        if (part.type() == pugi::node_pcdata || part.type() == pugi::node_cdata) content += part.value();
      }
      // Trimmed only after joining, so blanks between the pieces survive while those around the
      // whole text go.
      label.SetText(Trim(content));
    }
    int size = 0;
    if (a.Int("size", size)) label.SetFontSize(size);
    if (a.Color("color", colour)) label.SetColor(colour);
    if (a.String("font", text)) label.SetFont(text);
    TextAnchor align = TextAnchor::MiddleCenter;
    if (a.Enum<TextAnchor>("align",
                           {{"upperLeft", TextAnchor::UpperLeft},
                            {"upperCenter", TextAnchor::UpperCenter},
                            {"upperRight", TextAnchor::UpperRight},
                            {"middleLeft", TextAnchor::MiddleLeft},
                            {"middleCenter", TextAnchor::MiddleCenter},
                            {"middleRight", TextAnchor::MiddleRight},
                            {"lowerLeft", TextAnchor::LowerLeft},
                            {"lowerCenter", TextAnchor::LowerCenter},
                            {"lowerRight", TextAnchor::LowerRight}},
                           align)) {
      label.SetAlignment(align);
    }
    int outline = 0;
    if (a.Int("outline", outline)) label.SetOutline(outline);
    if (a.Bool("richText", flag)) label.SetRichText(flag);
    if (a.Bool("raycast", flag)) label.SetRaycastTarget(flag);
  } else if (kind == "Button") {
    auto& button = object.AddComponent<Button>();
    if (a.Bool("interactable", flag)) button.SetInteractable(flag);
    Button::Transition transition = Button::Transition::ColorTint;
    if (a.Enum<Button::Transition>("transition",
                                   {{"none", Button::Transition::None},
                                    {"tint", Button::Transition::ColorTint},
                                    {"sprite", Button::Transition::SpriteSwap}},
                                   transition)) {
      button.SetTransition(transition);
    }
    // SetColors takes the three colours together, so they start from the button's current ones and
    // the attributes replace those that are given.
    glm::vec4 normal = button.NormalColor();
    glm::vec4 pressed = button.PressedColor();
    glm::vec4 disabled = button.DisabledColor();
    a.Color("normalColor", normal);
    a.Color("pressedColor", pressed);
    a.Color("disabledColor", disabled);
    button.SetColors(normal, pressed, disabled);
    Sprite sprite;
    // The lookup runs only if the attribute exists, and the sprite is set only if it was found;
    // otherwise the button has no sprite for that state.
    if (a.String("pressedSprite", text) && FindSprite(element, text, sprite)) button.SetPressedSprite(sprite);
    if (a.String("disabledSprite", text) && FindSprite(element, text, sprite)) {
      button.SetDisabledSprite(sprite);
    }
    if (a.String("target", text)) {
      // The button is captured by reference and the line by value, for use after the build. If the
      // target has no graphic, the button keeps using the one on its own object.
      Link(element, object, "target", text, [this, &button, line = LineOf(element)](GameObject& target) {
        if (auto* graphic = target.GetComponent<Graphic>()) {
          button.SetTargetGraphic(graphic);
        } else {
          Warn(line, fmt::format("target {} has no graphic", target.Name()));
        }
      });
    }
  } else if (kind == "ScrollRect") {
    auto& view = object.AddComponent<ScrollRect>();
    float sensitivity = 0.0F;
    if (a.Float("sensitivity", sensitivity)) view.SetScrollSensitivity(sensitivity);
    if (a.String("content", text)) {
      // Fill gives each object it builds a RectTransform, so a path to a child from the layout
      // finds one here.
      Link(element, object, "content", text,
           [&view](GameObject& target) { view.SetContent(RectTransform::Of(target)); });
    }
    if (a.String("viewport", text)) {
      Link(element, object, "viewport", text,
           [&view](GameObject& target) { view.SetViewport(RectTransform::Of(target)); });
    }
    if (a.String("scrollbar", text)) {
      Link(element, object, "scrollbar", text, [this, &view, line = LineOf(element)](GameObject& target) {
        if (auto* bar = target.GetComponent<Scrollbar>()) {
          view.SetVerticalScrollbar(bar);
        } else {
          Warn(line, fmt::format("scrollbar {} has no <Scrollbar>", target.Name()));
        }
      });
    }
  } else if (kind == "Scrollbar") {
    auto& bar = object.AddComponent<Scrollbar>();
    if (a.Float("value", number)) bar.SetValueWithoutNotify(number);
    if (a.Float("size", number)) bar.SetSize(number);
    if (a.String("handle", text)) {
      Link(element, object, "handle", text,
           [&bar](GameObject& target) { bar.SetHandle(RectTransform::Of(target)); });
    }
  } else if (kind == "Slider") {
    auto& slider = object.AddComponent<Slider>();
    float min = slider.MinValue();
    float max = slider.MaxValue();
    a.Float("min", min);
    a.Float("max", max);
    // The range is set before the value, so a value of 50 in a 0 to 100 slider arrives when that
    // range already applies.
    slider.SetRange(min, max);
    if (a.Float("value", number)) slider.SetValue(number);
    if (a.String("fill", text)) {
      Link(element, object, "fill", text,
           [&slider](GameObject& target) { slider.SetFillRect(RectTransform::Of(target)); });
    }
  } else if (kind == "VerticalLayout") {
    auto& layout = object.AddComponent<VerticalLayoutGroup>();
    if (a.Float("spacing", number)) layout.SetSpacing(number);
    // Read raw because the count of numbers decides the meaning: one for all sides or four for
    // separate sides. Two or three are reported and the padding stays as it was.
    if (const char* raw = a.Raw("padding")) {
      const auto values = ParseFloats(raw);
      if (values && values->size() == 1) {
        const float p = values->front();
        layout.SetPadding({p, p, p, p});
      } else if (values && values->size() == 4) {
        layout.SetPadding({(*values)[0], (*values)[1], (*values)[2], (*values)[3]});
      } else if (!m_quiet) {
        Warn(element, fmt::format("bad value \"{}\" for padding of <VerticalLayout>", raw));
      }
    }
    if (a.Bool("controlWidth", flag)) layout.SetControlChildWidth(flag);
    if (a.Bool("fitHeight", flag)) layout.SetFitHeight(flag);
  } else if (kind == "GridLayout") {
    auto& layout = object.AddComponent<GridLayoutGroup>();
    glm::vec2 pair(0.0F);
    if (a.Vec2("cellSize", pair)) layout.SetCellSize(pair);
    if (a.Vec2("spacing", pair)) layout.SetSpacing(pair);
    int columns = 1;
    if (a.Int("columns", columns)) layout.SetColumns(columns);
    if (const char* raw = a.Raw("padding")) {
      const auto values = ParseFloats(raw);
      if (values && values->size() == 1) {
        const float p = values->front();
        layout.SetPadding({p, p, p, p});
      } else if (values && values->size() == 4) {
        // The order is left, right, top, bottom: "10 20 5 0" leaves 10 at the left, 20 at the
        // right, 5 above and nothing below.
        layout.SetPadding({(*values)[0], (*values)[1], (*values)[2], (*values)[3]});
      } else if (!m_quiet) {
        Warn(element, fmt::format("bad value \"{}\" for padding of <GridLayout>", raw));
      }
    }
    if (a.Bool("fitHeight", flag)) layout.SetFitHeight(flag);
  } else if (kind == "Animation") {
    auto& animation = object.AddComponent<UiAnimation>();
    for (const pugi::xml_node& child : element.children()) {
      if (child.type() != pugi::node_element) continue;
      const std::string_view name = child.name();
      if (name == "In") {
        // Works on a copy and stores it back, so a second In element adds to the first instead of
        // starting afresh.
        UiAnimation::Motion motion = animation.MoveInMotion();
        Motion(child, motion);
        animation.SetMoveInMotion(motion);
      } else if (name == "Out") {
        UiAnimation::Motion motion = animation.MoveOutMotion();
        Motion(child, motion);
        animation.SetMoveOutMotion(motion);
      } else if (!m_quiet) {
        Warn(child, fmt::format("unknown element <{}> in <Animation> skipped", name));
      }
    }
  } else {
    if (!m_quiet) Warn(element, fmt::format("unknown element <{}> skipped", kind));
    // Leaves before Finish, so an unknown element gives one warning and not another for each of
    // its attributes.
    return;
  }
  a.Finish();
}

// Gives the callers a real object to return when loading fails, named after the source and
// stretched over its parent.
GameObject& StandIn(Scene& scene, std::string_view source, GameObject* parent) {
  GameObject& root = scene.CreateObject(StemOf(source), parent);
  root.AddComponent<RectTransform>().Stretch();
  return root;
}

}  // namespace

// Parses the text and hands its single top element to the Builder. Naming UTF-8 outright skips
// encoding detection, so the parser's byte offsets match the line table built from the same text.
// The document is a local that outlives the build, as the nodes are only handles into it.
GameObject& LoadLayoutText(Scene& scene, std::string_view text, std::string_view sourceName,
                           GameObject* parent) {
  pugi::xml_document document;
  const pugi::xml_parse_result result =
      document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
  // Made before the result is checked, because the error message needs its line table.
  Builder builder(scene, sourceName, text);
  if (!result) {
    scene.GetLog().Errorf("Layout {}:{}: {}; nothing loaded", sourceName, builder.LineAt(result.offset),
                          result.description());
    return StandIn(scene, sourceName, parent);
  }
  pugi::xml_node root;
  int elements = 0;
  for (const pugi::xml_node& node : document.children()) {
    if (node.type() != pugi::node_element) continue;
    ++elements;
    // Keeps the first element while the count goes on, so both an empty document and one with two
    // top elements fail the check below.
    if (!root) root = node;
  }
  if (elements != 1 || std::string_view(root.name()) != "Object") {
    scene.GetLog().Errorf("Layout {}: the file must hold one <Object> at the top; nothing loaded",
                          sourceName);
    return StandIn(scene, sourceName, parent);
  }
  return builder.BuildRoot(root, parent);
}

// Opens in binary so that the bytes, and with them the offsets used for line numbers, reach the
// parser unchanged. An empty file isn't a read error here: it goes on to the parser and fails
// there.
GameObject& LoadLayout(Scene& scene, const std::string& path, GameObject* parent) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  if (file) text << file.rdbuf();
  if (!file || file.bad()) {
    scene.GetLog().Errorf("Layout {}: cannot read the file; nothing loaded", path);
    return StandIn(scene, path, parent);
  }
  return LoadLayoutText(scene, text.str(), path, parent);
}

}  // namespace engine::ui
