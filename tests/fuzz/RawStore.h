/*
 * Keeps preference values in a map in memory, each tagged with the kind it was stored as. The
 * typed getters answer only when that kind matches and otherwise report nothing, while GetRaw
 * hands out the value whatever it is. SetRaw and FillFrom put in values that the typed setters
 * cannot, so that a reader can be tried against mismatched kinds and oversized integers.
 */
#pragma once

// A preference store holding whatever kinds of values a file may hold: integers wider than 32
// bits, floats, texts, as the SQLite store reports them, without the file.
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include <fuzzer/FuzzedDataProvider.h>

#include "engine/prefs/PrefStore.h"

namespace fuzz {

class RawStore final : public engine::PrefStore {
 public:
  void SetInt(std::string_view key, std::int32_t value) override {
    // Widened to 64 bits, the one integer kind GetInt looks for; floats are likewise held as
    // double.
    m_values[std::string(key)] = std::int64_t{value};
  }
  void SetFloat(std::string_view key, float value) override { m_values[std::string(key)] = double{value}; }
  void SetString(std::string_view key, std::string_view value) override {
    m_values[std::string(key)] = std::string(value);
  }
  void SetInts(std::span<const IntWrite> writes) override {
    for (const IntWrite& write : writes) SetInt(write.key, write.value);
  }
  std::optional<std::int32_t> GetInt(std::string_view key) const override {
    const RawValue* raw = Find(key);
    const auto* value = raw != nullptr ? std::get_if<std::int64_t>(raw) : nullptr;
    // An integer outside 32 bits counts as absent instead of being cut down: 2147483648 gives
    // nothing here, yet HasKey stays true and GetRaw still returns it.
    if (value == nullptr || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max()) {
      return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
  }
  std::optional<float> GetFloat(std::string_view key) const override {
    const RawValue* raw = Find(key);
    // No conversion between kinds: a key holding the integer 3 has no float value.
    const auto* value = raw != nullptr ? std::get_if<double>(raw) : nullptr;
    if (value == nullptr) return std::nullopt;
    return static_cast<float>(*value);
  }
  std::optional<std::string> GetString(std::string_view key) const override {
    const RawValue* raw = Find(key);
    const auto* value = raw != nullptr ? std::get_if<std::string>(raw) : nullptr;
    if (value == nullptr) return std::nullopt;
    return *value;
  }
  std::optional<RawValue> GetRaw(std::string_view key) const override {
    const RawValue* raw = Find(key);
    if (raw == nullptr) return std::nullopt;
    return *raw;
  }
  bool HasKey(std::string_view key) const override { return Find(key) != nullptr; }
  void DeleteKey(std::string_view key) override { m_values.erase(std::string(key)); }
  void DeleteAll() override { m_values.clear(); }
  void Flush() override {}

  void SetRaw(std::string_view key, RawValue value) { m_values[std::string(key)] = std::move(value); }

  // A value of a kind the input picks under `key`, or none.
  void FillFrom(FuzzedDataProvider& input, std::string_view key) {
    // Once the input is used up this yields 0, which stores nothing and leaves an earlier value
    // under the key in place.
    switch (input.ConsumeIntegralInRange<int>(0, 3)) {
      case 1:
        SetRaw(key, input.ConsumeIntegral<std::int64_t>());
        break;
      case 2:
        SetRaw(key, input.ConsumeFloatingPoint<double>());
        break;
      case 3:
        // At most 64 characters, with any bytes, so the text need not be printable.
        SetRaw(key, input.ConsumeRandomLengthString(64));
        break;
      default:
        break;
    }
  }

 private:
  // The pointer leads into the map and holds until that entry is erased, so the getters copy the
  // value out before returning.
  const RawValue* Find(std::string_view key) const {
    const auto it = m_values.find(std::string(key));
    return it == m_values.end() ? nullptr : &it->second;
  }

  std::map<std::string, RawValue> m_values;
};

}  // namespace fuzz
