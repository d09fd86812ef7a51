// The skins' stored values (the chosen skin, each skin's bought flag) in any kind of value a
// store file may hold.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <variant>

#include <fuzzer/FuzzedDataProvider.h>

#include "core/DataManager.h"
#include "fuzz/RawStore.h"
#include "screens/CostumeManager.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "skin values: %s: %.200s\n", what, detail.c_str());
  std::abort();
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// "true" or "false" in any case, white space around ignored; the default otherwise.
bool ExpectedBool(const std::optional<std::string>& text, bool fallback) {
  if (!text) return fallback;
  std::string_view t = *text;
  while (!t.empty() && IsSpace(t.front())) t.remove_prefix(1);
  while (!t.empty() && IsSpace(t.back())) t.remove_suffix(1);
  std::string lower(t);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (lower == "true") return true;
  if (lower == "false") return false;
  return fallback;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider input(bytes, size);
  fuzz::RawStore store;
  store.FillFrom(input, brikora::CostumeManager::kPlayerCostumeKey);
  const int skin = input.ConsumeIntegralInRange<int>(-2, 40);
  const std::string statusKey = brikora::CostumeManager::CostumeStatusKey(skin);
  store.FillFrom(input, statusKey);
  brikora::DataManager data(store);

  const std::int32_t choice = data.GetInt(brikora::CostumeManager::kPlayerCostumeKey, 1);
  const auto stored = store.GetInt(brikora::CostumeManager::kPlayerCostumeKey);
  if (choice != stored.value_or(1)) Fail("chosen skin", std::to_string(choice));
  for (bool fallback : {false, true}) {
    const bool owned = data.GetBool(statusKey, fallback);
    if (owned != ExpectedBool(store.GetString(statusKey), fallback)) Fail("bought flag", statusKey);
  }
  // The stored choice as the other kinds, which must give their defaults.
  (void)data.GetFloat(brikora::CostumeManager::kPlayerCostumeKey, -1.0F);
  (void)data.GetString(brikora::CostumeManager::kPlayerCostumeKey);
  (void)data.GetDate(brikora::CostumeManager::kPlayerCostumeKey);
  return 0;
}
