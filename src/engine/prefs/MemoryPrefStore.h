#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <variant>

#include "engine/prefs/PrefStore.h"

namespace engine {

// A store that lives as long as the object: for tests, and the fallback when no file can be used.
class MemoryPrefStore final : public PrefStore {
 public:
  enum class Role {
    Memory,    // a store that is meant to live in memory (tests, a run without a data folder)
    StandsIn,  // in place of a file that cannot be used: Saves() is false
  };
  explicit MemoryPrefStore(Role role = Role::Memory) : m_role(role) {}

  void SetInt(std::string_view key, std::int32_t value) override;
  void SetFloat(std::string_view key, float value) override;
  void SetString(std::string_view key, std::string_view value) override;
  void SetInts(std::span<const IntWrite> writes) override;
  std::optional<std::int32_t> GetInt(std::string_view key) const override;
  std::optional<float> GetFloat(std::string_view key) const override;
  std::optional<std::string> GetString(std::string_view key) const override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;
  void DeleteAll() override;
  void Flush() override {}
  bool Saves() const override { return m_role == Role::Memory; }

  std::size_t Size() const { return m_values.size(); }

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  template <class T>
  std::optional<T> Get(std::string_view key) const;
  void Set(std::string_view key, Value value);

  std::map<std::string, Value, std::less<>> m_values;
  Role m_role;
};

}  // namespace engine
