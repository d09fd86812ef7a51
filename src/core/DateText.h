#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/DateTime.h"

namespace brikora {

// The preference form of a date: the invariant culture's general pattern "MM/dd/yyyy HH:mm:ss".
// The kind is not written; the fraction of a second is dropped.
std::string FormatGeneralDate(const platform::DateTime& value);
// Exactly that pattern, nothing around it; a parsed value has kind Unspecified.
std::optional<platform::DateTime> ParseGeneralDate(std::string_view text);

// The record form "yyyy-MM-ddTHH:mm:ss.FFFFFFFK": fraction digits only as needed (no point when
// there is none), then "Z" for a UTC value, the local offset "+hh:mm" or "-hh:mm" for a local
// value, nothing for an unspecified one.
std::string FormatXmlDate(const platform::DateTime& value);
// Reads the three kinds back: "Z" gives a UTC value, no zone an unspecified one, and an offset
// the same instant converted to this machine's local time, kind Local. Surrounding XML white
// space is allowed; one to seven fraction digits.
std::optional<platform::DateTime> ParseXmlDate(std::string_view text);

}  // namespace brikora
