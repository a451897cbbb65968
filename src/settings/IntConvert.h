// The one text-to-number conversion used for stored scores, truth values and pair counts.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

// Raised where a number is required and the text is not one.
class ConvertError : public std::runtime_error {
  public:
    explicit ConvertError(const QString& text);
};

// Accepted: leading spaces, then either an optional sign and decimal digits within the signed
// 32-bit range, or 1.. hex digits after "$", "x", "X", "0x" or "0X". A hex value is taken as a
// 32-bit pattern, so anything up to FFFFFFFF fits ("$FFFFFFFF" is -1). Nothing may follow the
// digits, not even a blank.
std::optional<int32_t> TryStrToInt(const QString& text);
int32_t StrToInt(const QString& text);
int32_t StrToIntDef(const QString& text, int32_t fallback);
