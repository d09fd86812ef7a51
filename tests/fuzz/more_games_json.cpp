// The games server's more-games answer (JSON). An answer that is read caches as a list that
// reads back the same.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataManager.h"
#include "core/DataPack.h"
#include "core/Helpers.h"
#include "core/RecordStore.h"
#include "core/VortanyGameData.h"
#include "engine/log/Log.h"
#include "engine/prefs/MemoryPrefStore.h"

namespace {

// Parses the input as a server answer, stores the resulting list in an in-memory store and loads
// it again. The loaded list must match the sent one, both in length and in its XML text, once the
// sent strings are cut the way storing cuts them. A refused answer ends the run early, but has to
// come with a reason.
[[noreturn]] void Fail(const char* what, std::string_view detail) {
  std::fprintf(stderr, "more-games answer: %s: %.300s\n", what, std::string(detail).c_str());
  std::abort();
}

// A record text cannot hold a NUL character: a string is stored up to its first one.
void CutAtNul(std::optional<std::string>& text) {
  // Without a NUL, find gives npos, the largest size, so min keeps the full length.
  if (text) text->resize(std::min(text->size(), text->find('\0')));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto pack = brikora::DataPack::FromJson(text, error);
  if (!pack) {
    if (error.empty()) Fail("refused without a reason", text);
    return 0;
  }
  static engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false});
  engine::MemoryPrefStore store;
  brikora::DataManager cache(store);
  brikora::StoreRecord(cache, brikora::DataManager::kServerDataCacheKey, pack->List);
  brikora::RecordSource source{};
  const auto list = brikora::LoadRecord<std::vector<brikora::VortanyGameData>>(
      cache, brikora::DataManager::kServerDataCacheKey, log, &source);
  // A copy is cut, because otherwise a name holding a NUL would count as a difference.
  std::vector<brikora::VortanyGameData> sent = pack->List;
  for (auto& game : sent) {
    for (auto* text : {&game.ID, &game.Name, &game.Platform, &game.ImageUrl, &game.MarketUrl}) {
      CutAtNul(*text);
    }
  }
  const std::string written = brikora::Helpers::XmlSerializeObject(sent);
  if (list.size() != pack->List.size() || brikora::Helpers::XmlSerializeObject(list) != written) {
    Fail("the cached list reads back otherwise", written);
  }
  // The store began empty, so a ".corrupt" key can only come from the write or read above.
  if (store.HasKey(std::string(brikora::DataManager::kServerDataCacheKey) + ".corrupt")) {
    Fail("the game's own cache text needed mending", written);
  }
  return 0;
}
