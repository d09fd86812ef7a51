// The economy record ("EcoPack") as the economy reads it at a start.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "economy/EconomyManager.h"
#include "economy/EconomyPack.h"
#include "fuzz/RecordFuzz.h"

// The input bytes are the stored text itself, without any framing. The check below runs twice, on
// the record read from them and on the one read back after storing.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using brikora::EconomyPack;
  fuzz::ReadStoredRecord<EconomyPack>(
      brikora::EconomyManager::kEcoPackKey, std::string_view(reinterpret_cast<const char*>(data), size), {},
      [](brikora::StoredRecord<EconomyPack>& stored) {
        // Must come first, since the checks below look at the rebuilt amounts; what it mends is
        // noted in the same repair that decides whether the text is kept aside.
        stored.record.RebuildAmounts(stored.repair);
        // Sizes are settled before the loop and damages[0] index into the arrays.
        if (stored.record.damages.size() != EconomyPack::kItemCount ||
            stored.record.updateCosts.size() != EconomyPack::kItemCount) {
          fuzz::Fail("the item arrays are not whole", stored.text);
        }
        for (std::size_t i = 0; i < EconomyPack::kItemCount; ++i) {
          if (stored.record.damages[i].Sign() < 0 || stored.record.updateCosts[i].Sign() < 0) {
            fuzz::Fail("a negative amount came through", stored.text);
          }
        }
        if (stored.record.damages[0].IsZero()) fuzz::Fail("the tap does no damage", stored.text);
        if (stored.record.BankMoney.Sign() < 0 || stored.record.CollectibleMoney.Sign() < 0 ||
            stored.record.IdleMoney.Sign() < 0) {
          fuzz::Fail("negative money came through", stored.text);
        }
      },
      [](EconomyPack& pack) { pack.WriteMirrors(); });
  return 0;
}
