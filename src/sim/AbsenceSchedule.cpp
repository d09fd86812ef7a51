/*
 * Turns a text of daily periods into seconds of the day and answers when the player is away. Each
 * query adds the start's second of day to the elapsed time and reduces the sum to one day, so the
 * same periods repeat for ever. Starts belong to a period and ends do not. A period whose end is
 * not above its start runs over midnight, and IsAway and EndOf must test it in the same way.
 */
#include "sim/AbsenceSchedule.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include <fmt/format.h>

namespace brikora::sim {
namespace {

constexpr int kDaySeconds = 86400;

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// "HH:MM" with 00 <= HH <= 23 (24:00 allowed as the end of the day), two digits each.
std::optional<int> ParseTimeOfDay(std::string_view text, bool end) {
  // The length is checked first, which makes the fixed indices below valid. "07:30" gives 7 * 3600
  // + 30 * 60 = 27000.
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  for (const std::size_t i : {0U, 1U, 3U, 4U}) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
  }
  const int hours = (text[0] - '0') * 10 + (text[1] - '0');
  const int minutes = (text[3] - '0') * 10 + (text[4] - '0');
  if (minutes > 59) return std::nullopt;
  if (hours > 23 && !(end && hours == 24 && minutes == 0)) return std::nullopt;
  return hours * 3600 + minutes * 60;
}

// C++'s % keeps the sign of the dividend, so a negative difference needs the second step: -1800
// over a day gives 84600.
long long FloorMod(long long value, long long divisor) { return ((value % divisor) + divisor) % divisor; }

}  // namespace

std::optional<AbsenceSchedule> AbsenceSchedule::Parse(std::string_view text, std::string& error) {
  AbsenceSchedule schedule;
  if (Trim(text).empty()) return schedule;
  std::size_t begin = 0;
  // The bound is inclusive so that a trailing comma yields an empty last item, which is rejected.
  // After the last item begin is one past the size and the loop ends.
  while (begin <= text.size()) {
    const std::size_t comma = std::min(text.find(',', begin), text.size());
    const std::string_view item = Trim(text.substr(begin, comma - begin));
    begin = comma + 1;
    const std::size_t space = item.find(' ');
    const std::string_view span = item.substr(0, space);
    // substr throws when its start is past the end, so an item without a space must not reach it.
    const std::string_view kind = space == std::string_view::npos ? "" : Trim(item.substr(space));
    const std::size_t dash = span.find('-');
    const auto start =
        dash == std::string_view::npos ? std::nullopt : ParseTimeOfDay(span.substr(0, dash), false);
    const auto stop =
        dash == std::string_view::npos ? std::nullopt : ParseTimeOfDay(span.substr(dash + 1), true);
    if (!start || !stop || kind != "daily") {
      error = fmt::format("an absence is \"HH:MM-HH:MM daily\", not \"{}\"", item);
      return std::nullopt;
    }
    // An end of 24:00 is stored as 0: "23:00-24:00" becomes 82800 to 0 and runs over midnight,
    // while "00:00-24:00" counts as having no length.
    if (*start == *stop % kDaySeconds) {
      error = fmt::format("the absence \"{}\" has no length", item);
      return std::nullopt;
    }
    schedule.m_periods.push_back({*start, *stop % kDaySeconds});
  }
  return schedule;
}

bool AbsenceSchedule::IsAway(long long t, int startSecondOfDay) const {
  const long long second = FloorMod(t + startSecondOfDay, kDaySeconds);
  // For 23:00-07:00 (82800 to 25200), 01:00 is second 3600 and passes by the second half of the
  // "or".
  return std::any_of(m_periods.begin(), m_periods.end(), [second](const Period& p) {
    return p.startSecond < p.endSecond ? second >= p.startSecond && second < p.endSecond
                                       : second >= p.startSecond || second < p.endSecond;
  });
}

std::optional<long long> AbsenceSchedule::NextStart(long long t, int startSecondOfDay) const {
  if (m_periods.empty()) return std::nullopt;
  if (IsAway(t, startSecondOfDay)) return t;
  const long long second = FloorMod(t + startSecondOfDay, kDaySeconds);
  long long best = -1;
  for (const Period& p : m_periods) {
    // The wait wraps to the next day: at 13:00 a 12:30 start is 84600 seconds off. The -1 in best
    // means no period has been looked at yet.
    const long long wait = FloorMod(p.startSecond - second, kDaySeconds);
    if (best < 0 || wait < best) best = wait;
  }
  return t + best;
}

long long AbsenceSchedule::EndOf(long long t, int startSecondOfDay) const {
  // Step to the end of each period that holds the moment, until none does; at most one step a
  // period, since each step leaves one behind.
  long long end = t;
  // The guard ends the loop when the periods together cover the whole day and no moment lies
  // outside them.
  for (std::size_t guard = 0; guard <= m_periods.size() && IsAway(end, startSecondOfDay); ++guard) {
    const long long second = FloorMod(end + startSecondOfDay, kDaySeconds);
    long long furthest = 0;
    for (const Period& p : m_periods) {
      const bool inside = p.startSecond < p.endSecond ? second >= p.startSecond && second < p.endSecond
                                                      : second >= p.startSecond || second < p.endSecond;
      // With 23:00-07:00 and 06:00-08:00 at 06:30, the later end wins and the step is 5400
      // seconds. Ends are exclusive, so a step is never 0.
      if (inside) furthest = std::max(furthest, FloorMod(p.endSecond - second, kDaySeconds));
    }
    end += furthest;
  }
  return end;
}

std::string AbsenceSchedule::ToString() const {
  std::string text;
  for (const Period& p : m_periods) {
    if (!text.empty()) text += ',';
    // An end given as 24:00 comes out as 00:00, which Parse reads back to the same second.
    text += fmt::format("{:02}:{:02}-{:02}:{:02} daily", p.startSecond / 3600, p.startSecond / 60 % 60,
                        p.endSecond / 3600, p.endSecond / 60 % 60);
  }
  return text;
}

}  // namespace brikora::sim
