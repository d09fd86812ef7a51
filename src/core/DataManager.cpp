#include "core/DataManager.h"

#include <cctype>

#include "core/DateText.h"
#include "core/XmlRecord.h"
#include "engine/prefs/PrefStore.h"

namespace brikora {
namespace {

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

}  // namespace

DataManager::DataManager(engine::PrefStore& store) : m_store(store) {}

void DataManager::Start() {
  if (HasCachedMoreGames()) IsMoreGamesDataReady = true;
}

bool DataManager::HasCachedMoreGames() const {
  const std::string text = GetString(kServerDataCacheKey);
  if (text.empty()) return false;
  // Only the item count matters here, so the items are counted, not read; a text that is not a
  // list counts as empty.
  pugi::xml_document doc;
  try {
    const pugi::xml_node root = xml::ParseDocument(doc, text, "ArrayOfVortanyGameData");
    return static_cast<bool>(root.child("VortanyGameData"));
  } catch (const XmlRecordError&) {
    return false;
  }
}

void DataManager::SetInt(std::string_view key, std::int32_t value, bool instantly) {
  if (key.empty()) return;
  m_store.SetInt(key, value);
  if (instantly) Save();
}

void DataManager::SetFloat(std::string_view key, float value, bool instantly) {
  if (key.empty()) return;
  m_store.SetFloat(key, value);
  if (instantly) Save();
}

void DataManager::SetString(std::string_view key, std::string_view value, bool instantly) {
  if (key.empty()) return;
  m_store.SetString(key, value);
  if (instantly) Save();
}

void DataManager::SetBool(std::string_view key, bool value, bool instantly) {
  SetString(key, value ? "True" : "False", instantly);
}

void DataManager::SetDate(std::string_view key, const platform::DateTime& value, bool instantly) {
  SetString(key, FormatGeneralDate(value), instantly);
}

std::int32_t DataManager::GetInt(std::string_view key, std::int32_t defaultValue) const {
  if (key.empty()) return defaultValue;
  return m_store.GetInt(key).value_or(defaultValue);
}

float DataManager::GetFloat(std::string_view key, float defaultValue) const {
  if (key.empty()) return defaultValue;
  return m_store.GetFloat(key).value_or(defaultValue);
}

std::string DataManager::GetString(std::string_view key, std::string_view defaultValue) const {
  if (key.empty()) return std::string(defaultValue);
  if (auto value = m_store.GetString(key)) return std::move(*value);
  return std::string(defaultValue);
}

bool DataManager::GetBool(std::string_view key, bool defaultValue) const {
  if (key.empty()) return defaultValue;
  const auto stored = m_store.GetString(key);
  if (!stored) return defaultValue;
  std::string_view text = *stored;
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  if (EqualsIgnoringCase(text, "true")) return true;
  if (EqualsIgnoringCase(text, "false")) return false;
  return defaultValue;
}

platform::DateTime DataManager::GetDate(std::string_view key, platform::DateTime defaultValue) const {
  if (key.empty()) return defaultValue;
  const auto stored = m_store.GetString(key);
  if (!stored) return defaultValue;
  return ParseGeneralDate(*stored).value_or(defaultValue);
}

bool DataManager::HasKey(std::string_view key) const { return !key.empty() && m_store.HasKey(key); }

void DataManager::DeleteKey(std::string_view key) {
  if (!key.empty()) m_store.DeleteKey(key);
}

void DataManager::DeleteAll() { m_store.DeleteAll(); }

void DataManager::Save() { m_store.Flush(); }

}  // namespace brikora
