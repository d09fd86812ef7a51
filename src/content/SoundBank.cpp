/*
 * Turns the sounds file into audio clips in two stages. LoadSoundRecipes walks the parsed data,
 * checks ranges while copying fields into SoundRecipe values, and hands them over only if the
 * whole file passes. BuildSoundBank then synthesises one clip from each recipe without checking
 * anything again, so it depends on the limits applied during reading. The two stages share no
 * state except the SoundRecipes value that the caller carries from one to the other.
 */
#include "content/SoundBank.h"

#include <algorithm>

#include <fmt/format.h>

namespace brikora {
namespace {

using engine::DataNode;
using engine::synth::Note;
using engine::synth::Wave;

constexpr float kMaxSeconds = 60.0F;
constexpr float kMaxHz = 48000.0F;

// Reads a pitch given either in hertz or as a MIDI note number; giving both is an error, as
// neither could take precedence. With neither key the fallback stands, which ReadNote sets to the
// Note's own default.
float Pitch(const DataNode& note, std::string_view hzKey, std::string_view midiKey, float fallback) {
  if (note.Has(hzKey) && note.Has(midiKey)) note.Fail(fmt::format("gives both {} and {}", hzKey, midiKey));
  if (note.Has(midiKey)) return engine::synth::MidiHz(note[midiKey].Number(0.0F, 135.0F));
  if (note.Has(hzKey)) return note[hzKey].Number(0.0F, kMaxHz);
  return fallback;
}

std::pair<Note, float> ReadNote(const DataNode& node) {
  Note note;
  const float at = node["at"].Number(0.0F, kMaxSeconds);
  // The position of the chosen word is cast straight to Wave, so this list must stay in the order
  // of the enum's values.
  note.wave = static_cast<Wave>(node["wave"].Choice({"sine", "triangle", "square", "saw", "noise"}));
  note.hz = Pitch(node, "hz", "midi", note.hz);
  note.endHz = Pitch(node, "endHz", "endMidi", note.endHz);
  if (node.Has("seconds")) note.seconds = node["seconds"].Number(0.0F, kMaxSeconds);
  if (node.Has("gain")) note.gain = node["gain"].Number(0.0F, 4.0F);
  if (node.Has("duty")) note.duty = node["duty"].Number(0.01F, 0.99F);
  if (node.Has("vibratoHz")) note.vibratoHz = node["vibratoHz"].Number(0.0F, 1000.0F);
  if (node.Has("vibratoDepth")) note.vibratoDepth = node["vibratoDepth"].Number(0.0F, 1.0F);
  if (node.Has("lowPassHz")) note.lowPassHz = node["lowPassHz"].Number(0.0F, kMaxHz);
  if (node.Has("lowPassEndHz")) note.lowPassEndHz = node["lowPassEndHz"].Number(0.0F, kMaxHz);
  if (node.Has("seed")) note.seed = static_cast<std::uint32_t>(node["seed"].Integer(0, 1 << 30));
  if (node.Has("envelope")) {
    const DataNode envelope = node["envelope"];
    note.envelope.attack = envelope.NumberOr("attack", note.envelope.attack);
    note.envelope.decay = envelope.NumberOr("decay", note.envelope.decay);
    note.envelope.sustain = envelope.NumberOr("sustain", note.envelope.sustain);
    note.envelope.release = envelope.NumberOr("release", note.envelope.release);
    // The four reads above apply defaults but no limits, so this pass over the keys present does
    // the checking and also catches misspelt ones. A sustain of 1.5 passes the general 0 to 60
    // test and then fails as a level, while an attack of 1.5 is a valid time.
    for (const auto& [key, value] : envelope.Members()) {
      const float number = value.Number(0.0F, kMaxSeconds);
      if (key == "sustain" && number > 1.0F) value.Fail("wants a level from 0 to 1");
      if (key != "attack" && key != "decay" && key != "sustain" && key != "release") {
        value.Fail("is not an envelope setting");
      }
    }
  }
  return {note, at};
}

SoundRecipe ReadRecipe(const std::string& name, const DataNode& node) {
  SoundRecipe recipe;
  recipe.name = name;
  recipe.seconds = node["seconds"].Number(0.001F, kMaxSeconds);
  if (node.Has("looped")) recipe.looped = node["looped"].Bool();
  if (node.Has("peak")) recipe.peak = node["peak"].Number(0.01F, 1.0F);
  if (node.Has("lowPass")) recipe.lowPassHz = node["lowPass"].Number(0.0F, kMaxHz);
  if (node.Has("highPass")) recipe.highPassHz = node["highPass"].Number(0.0F, kMaxHz);
  for (const DataNode& note : node["notes"].Items()) recipe.notes.push_back(ReadNote(note));
  return recipe;
}

}  // namespace

const SoundRecipe* SoundRecipes::Find(std::string_view name) const {
  const auto found =
      std::find_if(sounds.begin(), sounds.end(), [name](const SoundRecipe& r) { return r.name == name; });
  // The pointer leads into the sounds vector, so it is valid only until that vector changes or
  // goes away.
  return found == sounds.end() ? nullptr : &*found;
}

std::optional<engine::DataError> LoadSoundRecipes(const std::string& path, const std::string& displayName,
                                                  SoundRecipes& out) {
  // Filled apart from the caller's object and moved into it only without an error, so a half-read
  // file never shows in `out`.
  SoundRecipes recipes;
  auto error = engine::ReadDataFile(path, displayName, [&recipes, &displayName](const DataNode& root) {
    recipes.sampleRate = root["sampleRate"].Integer(8000, 96000);
    const DataNode sounds = root["sounds"];
    for (const auto& [name, recipe] : sounds.Members()) recipes.sounds.push_back(ReadRecipe(name, recipe));
    // Runs after all recipes are read, since Find looks through the finished list. Recipes with
    // names outside kSoundNames are accepted too.
    for (const std::string_view name : kSoundNames) {
      if (recipes.Find(name) == nullptr) {
        throw engine::DataFileError{{displayName, fmt::format("sounds.{}", name), "is missing"}};
      }
    }
  });
  if (!error) out = std::move(recipes);
  return error;
}

std::vector<engine::AudioClipPtr> BuildSoundBank(const SoundRecipes& recipes) {
  std::vector<engine::AudioClipPtr> bank;
  bank.reserve(recipes.sounds.size());
  for (const SoundRecipe& recipe : recipes.sounds) {
    engine::synth::Track track(recipes.sampleRate, recipe.seconds, recipe.looped);
    for (const auto& [note, at] : recipe.notes) track.Add(note, at);
    if (recipe.lowPassHz > 0.0F) track.LowPass(recipe.lowPassHz);
    if (recipe.highPassHz > 0.0F) track.HighPass(recipe.highPassHz);
    // Scaling comes last because mixing and filtering both change the loudest level; done earlier,
    // the clip would no longer match its `peak`.
    track.Normalize(recipe.peak);
    bank.push_back(track.ToClip(recipe.name));
  }
  return bank;
}

}  // namespace brikora
