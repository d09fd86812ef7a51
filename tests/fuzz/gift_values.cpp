// The gift's stored values (how many gifts were given, the last gift's date, whether the gift
// screen was opened, the gift waiting to be taken) as the gift screen reads them, in any kind
// of value a store file may hold; and the two date texts the game stores.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <variant>

#include <fuzzer/FuzzedDataProvider.h>

#include "core/DataManager.h"
#include "core/DateText.h"
#include "engine/log/Log.h"
#include "fuzz/RawStore.h"
#include "screens/GiftCanvas.h"

namespace {

using brikora::GiftCanvas;

// Fills a raw store with input-made values under the gift's keys, reads them through the
// DataManager and aborts when a result differs from a second, independent reckoning. Integer reads
// are held against ExpectedInt, which works from the raw value, and are repeated to show that a
// mended value stays put. Dates are parsed, formatted and parsed again, first from the store and
// then from the leftover input bytes.
[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "gift values: %s: %.200s\n", what, detail.c_str());
  std::abort();
}

engine::Log& QuietLog() {
  static engine::Log log(engine::Log::Options{.toStderr = false, .filePath = {}, .capture = false});
  return log;
}

// What a checked int read should give for `raw`.
std::int32_t ExpectedInt(const std::optional<engine::PrefStore::RawValue>& raw, std::int32_t fallback,
                         std::int32_t min, std::int32_t max) {
  if (!raw) return fallback;
  std::optional<std::int64_t> number;
  if (const auto* integer = std::get_if<std::int64_t>(&*raw)) {
    number = *integer;
  } else if (const auto* real = std::get_if<double>(&*raw)) {
    // Only a whole, finite number counts: 3.0 gives 3, while 3.5 and NaN give the fallback. The
    // 9.0e18 bound lies below 2^63 (about 9.22e18), so the cast below cannot overflow, which would
    // be undefined.
    if (std::isfinite(*real) && std::trunc(*real) == *real && std::fabs(*real) < 9.0e18) {
      number = static_cast<std::int64_t>(*real);
    }
  } else {
    const std::string& text = std::get<std::string>(*raw);
    std::int64_t parsed = 0;
    const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    // The whole text must be the number: "12" gives 12, but "12x", " 12", an empty text or one too
    // large for 64 bits leaves the fallback.
    if (!text.empty() && ec == std::errc() && ptr == text.data() + text.size()) number = parsed;
  }
  if (!number) return fallback;
  // Clamped while still 64 bits wide, so 5000000000 becomes max instead of wrapping in the
  // narrowing cast. A number out of range gives the nearer bound, not the fallback.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(*number, min, max));
}

void CheckInt(fuzz::RawStore& store, brikora::DataManager& data, std::string_view key, std::int32_t fallback,
              std::int32_t min, std::int32_t max) {
  // Taken before the checked read, since that read may replace what is stored.
  const auto raw = store.GetRaw(key);
  const std::int32_t expected = ExpectedInt(raw, fallback, min, max);
  const std::int32_t value = data.GetCheckedInt(key, fallback, min, max, QuietLog());
  if (value != expected) Fail("checked int", std::string(key) + " gave " + std::to_string(value));
  // A mended value is written back, and the text that was there kept aside.
  const std::int32_t again = data.GetCheckedInt(key, fallback, min, max, QuietLog());
  if (again != value) Fail("checked int read twice", std::string(key));
  // The variant comparison also sees a change of kind, such as text "7" replaced by the integer 7.
  // With nothing stored at first, no write-back is asked for.
  if (raw && store.GetRaw(key) != raw) {
    if (store.GetInt(key) != value) Fail("mended int not written back", std::string(key));
    if (const auto* text = std::get_if<std::string>(&*raw);
        text != nullptr && store.GetString(std::string(key) + ".corrupt") != *text) {
      Fail("mended text not kept", std::string(key));
    }
  }
}

void CheckDates(const std::string& text) {
  if (const auto general = brikora::ParseGeneralDate(text)) {
    if (brikora::FormatGeneralDate(*general) != text) Fail("general date round trip", text);
  }
  if (const auto xml = brikora::ParseXmlDate(text)) {
    // Compared by ticks and kind, not by text, so another spelling of the same date passes; the
    // general form above must give back its exact text.
    const std::string written = brikora::FormatXmlDate(*xml);
    const auto back = brikora::ParseXmlDate(written);
    if (!back || back->Ticks() != xml->Ticks() || back->Kind() != xml->Kind()) {
      Fail("record date round trip", text);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider input(bytes, size);
  fuzz::RawStore store;
  // Each fill consumes input, so changing the order of the keys changes what a saved input means.
  for (std::string_view key : {GiftCanvas::kGivenGiftCountKey, GiftCanvas::kLastGivenGiftDateKey,
                               GiftCanvas::kGiftCanvasOpenedKey, GiftCanvas::kPendingGiftIndexKey}) {
    store.FillFrom(input, key);
  }
  brikora::DataManager data(store);
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  CheckInt(store, data, GiftCanvas::kGivenGiftCountKey, 0, kMin, kMax);
  CheckInt(store, data, GiftCanvas::kPendingGiftIndexKey, -1, kMin, kMax);
  // The same read over a narrower range, as other counters use it.
  const auto low = input.ConsumeIntegral<std::int32_t>();
  // Drawn from low upwards, so low <= high holds, as std::clamp requires; low is also the
  // fallback, which therefore lies in the range.
  const auto high = input.ConsumeIntegralInRange<std::int32_t>(low, kMax);
  CheckInt(store, data, GiftCanvas::kGiftCanvasOpenedKey, low, low, high);

  const platform::DateTime date = data.GetDate(GiftCanvas::kLastGivenGiftDateKey);
  if (date != platform::DateTime::MinValue()) {
    const auto back = brikora::ParseGeneralDate(brikora::FormatGeneralDate(date));
    if (!back || *back != date) Fail("stored date round trip", brikora::FormatGeneralDate(date));
  }
  (void)data.GetBool(GiftCanvas::kGiftCanvasOpenedKey, false);
  if (const auto text = store.GetString(GiftCanvas::kLastGivenGiftDateKey)) CheckDates(*text);
  // Stays last, because it uses up all the input that is left.
  CheckDates(input.ConsumeRemainingBytesAsString());
  return 0;
}
