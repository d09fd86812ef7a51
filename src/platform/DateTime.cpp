/*
 * Converts calendar fields, Unix seconds and time zone shifts to a single tick count and back.
 * FromParts goes from a date to a day number and then to ticks, and the field getters divide the
 * ticks up again. Additions stop at the ends of the range instead of wrapping. Conversions between
 * UTC and local look up the system's offset, apply it and then relabel the kind.
 */
#include "platform/DateTime.h"

#include <ctime>

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace platform {
namespace {

// Days from 0001-01-01 to y-m-d in the proleptic Gregorian calendar (Howard Hinnant's algorithm,
// shifted from the Unix epoch).
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // Years start in March here, so a leap day comes last and one formula gives the month starts.
  // For 0001-01-01, y becomes 0 and doy 306, so unixDays is 306 - 719468 = -719162, and adding the
  // 719162 days before 1970 gives 0.
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t unixDays = era * 146097 + static_cast<std::int64_t>(doe) - 719468;
  return unixDays + DateTime::kUnixEpochTicks / DateTime::kTicksPerDay;
}

void CivilFromDays(std::int64_t days, int& year, int& month, int& day) {
  const std::int64_t z = days - DateTime::kUnixEpochTicks / DateTime::kTicksPerDay + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Leap days are taken out before dividing by 365, so the last day of a leap year does not spill
  // into the next.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Needs month already set: January and February belong to the March-based year before, hence the
  // added one.
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2 ? 1 : 0));
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

std::int64_t ClampTicks(std::int64_t ticks) {
  return std::clamp<std::int64_t>(ticks, 0, DateTime::kMaxTicks);
}

// Offset of local time from UTC, in seconds, at the UTC instant `unixSeconds`.
std::int64_t OffsetAtUtc(std::int64_t unixSeconds) {
  const auto t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (localtime_r(&t, &local) == nullptr) return 0;
  return local.tm_gmtoff;
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            std::int64_t fractionTicks, DateTimeKind kind) {
  // Month is tested before DaysInMonth runs, because that indexes its table with month - 1.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || fractionTicks < 0 ||
      fractionTicks >= kTicksPerSecond) {
    return std::nullopt;
  }
  const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
  const std::int64_t seconds = days * 86400 + std::int64_t{hour} * 3600 + std::int64_t{minute} * 60 + second;
  return DateTime(seconds * kTicksPerSecond + fractionTicks, kind);
}

DateTime DateTime::FromUnixSeconds(double seconds, DateTimeKind kind) {
  const double ticks = seconds * static_cast<double>(kTicksPerSecond) + static_cast<double>(kUnixEpochTicks);
  // The negated test also sends NaN to the minimum, which a cast to an integer could not handle.
  if (!(ticks > 0)) return DateTime(0, kind);
  if (ticks >= static_cast<double>(kMaxTicks)) return DateTime(kMaxTicks, kind);
  return DateTime(static_cast<std::int64_t>(ticks), kind);
}

// The kind is not consulted: a local value yields its wall time counted from 1970, so convert with
// ToUniversal first for real Unix time.
double DateTime::ToUnixSeconds() const {
  return static_cast<double>(m_ticks - kUnixEpochTicks) / static_cast<double>(kTicksPerSecond);
}

void DateTime::Civil(int& year, int& month, int& day) const {
  CivilFromDays(m_ticks / kTicksPerDay, year, month, day);
}

int DateTime::Year() const {
  int y = 0, m = 0, d = 0;
  Civil(y, m, d);
  return y;
}
int DateTime::Month() const {
  int y = 0, m = 0, d = 0;
  Civil(y, m, d);
  return m;
}
int DateTime::Day() const {
  int y = 0, m = 0, d = 0;
  Civil(y, m, d);
  return d;
}
int DateTime::Hour() const { return static_cast<int>((m_ticks / kTicksPerSecond / 3600) % 24); }
int DateTime::Minute() const { return static_cast<int>((m_ticks / kTicksPerSecond / 60) % 60); }
int DateTime::Second() const { return static_cast<int>((m_ticks / kTicksPerSecond) % 60); }

DateTime DateTime::AddSeconds(double seconds) const {
  const double delta = seconds * static_cast<double>(kTicksPerSecond);
  const double target = static_cast<double>(m_ticks) + delta;
  if (!(target > 0)) return DateTime(0, m_kind);
  if (target >= static_cast<double>(kMaxTicks)) return DateTime(kMaxTicks, m_kind);
  // The double above only decides saturation. The sum is done in integers because a double near
  // present-day tick counts moves in steps of 128 and would blur the fraction.
  return DateTime(ClampTicks(m_ticks + static_cast<std::int64_t>(std::llround(delta))), m_kind);
}

DateTime DateTime::Add(TimeSpan span) const {
  const std::int64_t ticks = span.Ticks();
  // Compares with the room left rather than with the sum, which could overflow.
  if (ticks > 0 && m_ticks > kMaxTicks - ticks) return DateTime(kMaxTicks, m_kind);
  if (ticks < 0 && m_ticks < -ticks) return DateTime(0, m_kind);
  return DateTime(ClampTicks(m_ticks + ticks), m_kind);
}

TimeSpan DateTime::LocalOffset() const {
  const std::int64_t unixSeconds = (m_ticks - kUnixEpochTicks) / kTicksPerSecond;
  if (m_kind == DateTimeKind::Utc) return TimeSpan(OffsetAtUtc(unixSeconds) * kTicksPerSecond);
  // A local wall time: find the offset whose UTC instant maps back to this wall time.
  std::int64_t offset = OffsetAtUtc(unixSeconds);
  // Say the zone goes from +1 to +2 at 01:00 UTC. Wall time 01:30 that day is first looked up as
  // 01:30 UTC, giving +2; the second lookup, at 23:30 UTC, gives the correct +1.
  offset = OffsetAtUtc(unixSeconds - offset);
  return TimeSpan(offset * kTicksPerSecond);
}

DateTime DateTime::ToUniversal() const {
  if (m_kind == DateTimeKind::Utc) return *this;
  // Add keeps the Local kind, so the shifted value must be relabelled.
  return DateTime(m_ticks, DateTimeKind::Local).Add(-LocalOffset()).WithKind(DateTimeKind::Utc);
}

DateTime DateTime::ToLocal() const {
  if (m_kind == DateTimeKind::Local) return *this;
  // Labelled Utc first so that LocalOffset does not read an unspecified value as wall time.
  const DateTime utc(m_ticks, DateTimeKind::Utc);
  return utc.Add(utc.LocalOffset()).WithKind(DateTimeKind::Local);
}

std::string DateTime::ToDebugString() const {
  int y = 0, m = 0, d = 0;
  Civil(y, m, d);
  return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", y, m, d, Hour(), Minute(), Second());
}

}  // namespace platform
