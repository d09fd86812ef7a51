#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace engine {

// The key/value store that outlives the process: string keys holding a 32-bit integer, a float or
// a string. A key holds one value of one kind; setting another kind replaces it.
//
// Implementations guarantee that a setter that has returned is on persistent storage (if the
// backend has any) and that a value is never seen half-written.
class PrefStore {
 public:
  PrefStore() = default;
  virtual ~PrefStore() = default;
  PrefStore(const PrefStore&) = delete;
  PrefStore& operator=(const PrefStore&) = delete;

  virtual void SetInt(std::string_view key, std::int32_t value) = 0;
  virtual void SetFloat(std::string_view key, float value) = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;

  struct IntWrite {
    std::string_view key;
    std::int32_t value = 0;
  };
  // Sets every key in one durable step: whatever happens, the store afterwards holds all of
  // these values or none of them.
  virtual void SetInts(std::span<const IntWrite> writes) = 0;

  // Absent when the key is missing or holds a value of another kind.
  virtual std::optional<std::int32_t> GetInt(std::string_view key) const = 0;
  virtual std::optional<float> GetFloat(std::string_view key) const = 0;
  virtual std::optional<std::string> GetString(std::string_view key) const = 0;

  // What the store holds under `key`, as it is, for checks of a value that may not be what the
  // game wrote: an integer of any width the backend can hold, a float, or a text. Nothing when
  // the key is missing. The default goes through the typed getters.
  using RawValue = std::variant<std::int64_t, double, std::string>;
  virtual std::optional<RawValue> GetRaw(std::string_view key) const {
    if (auto value = GetInt(key)) return RawValue(std::int64_t{*value});
    if (auto value = GetFloat(key)) return RawValue(static_cast<double>(*value));
    if (auto value = GetString(key)) return RawValue(std::move(*value));
    return std::nullopt;
  }

  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
  virtual void DeleteAll() = 0;
  // Every write is already durable when it returns; Flush only lets a backend tidy up (and
  // write again what a passing failure held back).
  virtual void Flush() = 0;

  // False when the values will not outlive the process: no file could be used. The player must
  // be told that progress will not be saved.
  virtual bool Saves() const { return true; }
  // True once after the backend had to start a new file during play (the old one was damaged):
  // only what could still be read was carried over, so the owner should write again everything
  // it holds in memory.
  virtual bool TakeReplaced() { return false; }
};

}  // namespace engine
