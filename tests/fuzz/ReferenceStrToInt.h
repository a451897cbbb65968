// A second, deliberately plain reading of the text-to-number rules, to check the real one against.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace fuzz {

// Leading spaces; then "$", "x", "X", "0x" or "0X" and one or more hex digits whose value fits
// in 32 bits (taken as a bit pattern); or an optional sign and one or more decimal digits within
// the signed 32-bit range. Nothing else anywhere, trailing blanks included.
inline std::optional<std::int32_t> ReferenceStrToInt(const std::u16string& text) {
    std::size_t i = text.find_first_not_of(u' ');
    if (i == std::u16string::npos) return std::nullopt;
    const std::u16string rest = text.substr(i);
    std::u16string digits;
    bool hex = false;
    for (const std::u16string prefix : {u"0x", u"0X", u"$", u"x", u"X"}) {
        if (rest.starts_with(prefix)) {
            hex = true;
            digits = rest.substr(prefix.size());
            break;
        }
    }
    bool negative = false;
    if (!hex) {
        negative = rest.starts_with(u"-");
        digits = rest.starts_with(u"-") || rest.starts_with(u"+") ? rest.substr(1) : rest;
    }
    if (digits.empty()) return std::nullopt;
    const std::u16string allowed = hex ? u"0123456789abcdefABCDEF" : u"0123456789";
    if (digits.find_first_not_of(allowed) != std::u16string::npos) return std::nullopt;

    // Leading zeros never change the value, so drop them before judging the size.
    const std::size_t first = digits.find_first_not_of(u'0');
    digits = first == std::u16string::npos ? u"0" : digits.substr(first);
    if (digits.size() > (hex ? 8u : 10u)) return std::nullopt;
    const std::string narrow(digits.begin(), digits.end());
    const std::int64_t magnitude = std::stoll(narrow, nullptr, hex ? 16 : 10);
    if (hex) return static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace fuzz
