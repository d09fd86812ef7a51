// The cached more-games list ("VortanyGamesServerData") as the store's owner reads it.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "core/DataManager.h"
#include "core/VortanyGameData.h"
#include "fuzz/RecordFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using List = std::vector<brikora::VortanyGameData>;
  fuzz::ReadStoredRecord<List>(
      brikora::DataManager::kServerDataCacheKey, std::string_view(reinterpret_cast<const char*>(data), size),
      {}, [](brikora::StoredRecord<List>&) {}, [](List&) {});
  return 0;
}
