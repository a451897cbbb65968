// The one text-to-number conversion used for stored scores, truth values and pair counts.
#include "IntConvert.h"

namespace {

// Only ASCII digits and letters count; a digit of another script gives -1, which makes ParseHex
// refuse the whole text.
int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// Length of a hex prefix at pos, 0 when there is none.
qsizetype HexPrefix(const QString& text, qsizetype pos) {
    // Reads without a bounds check, so pos must lie inside the text; TryStrToInt makes sure of
    // that first.
    const QChar c = text[pos];
    if (c == u'$' || c == u'x' || c == u'X') return 1;
    // A zero counts as a prefix only with an x after it, so "0" and "012" go on to ParseDecimal,
    // the latter as 12.
    if (c == u'0' && pos + 1 < text.size() && (text[pos + 1] == u'x' || text[pos + 1] == u'X'))
        return 2;
    return 0;
}

std::optional<int32_t> ParseHex(const QString& text, qsizetype pos) {
    // A bare prefix such as "$" or "0x" ends here: at least one digit is required.
    if (pos >= text.size()) return std::nullopt;
    uint64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const int d = HexDigit(text[pos]);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<uint64_t>(d);
        // Tested after each digit, so the value is at most 0xFFFFFFFF before the next
        // multiplication and 64 bits hold it however long the text is. Leading zeros cost nothing.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

std::optional<int32_t> ParseDecimal(const QString& text, qsizetype pos) {
    bool negative = false;
    if (pos < text.size() && (text[pos] == u'+' || text[pos] == u'-')) {
        negative = text[pos] == u'-';
        ++pos;
    }
    if (pos >= text.size()) return std::nullopt;
    // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not. The
    // magnitude stays in 64 bits until the sign is applied, so negating it cannot overflow.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const char16_t u = text[pos].unicode();
        if (u < u'0' || u > u'9') return std::nullopt;
        value = value * 10 + (u - u'0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

ConvertError::ConvertError(const QString& text)
    : std::runtime_error(
          QStringLiteral("'%1' is not a valid integer value").arg(text).toStdString()) {}

std::optional<int32_t> TryStrToInt(const QString& text) {
    qsizetype pos = 0;
    while (pos < text.size() && text[pos] == u' ') ++pos;
    if (pos >= text.size()) return std::nullopt;
    // The prefix is looked for before any sign, so "-$10" goes to ParseDecimal, which takes the
    // minus and then refuses the "$".
    const qsizetype prefix = HexPrefix(text, pos);
    return prefix > 0 ? ParseHex(text, pos + prefix) : ParseDecimal(text, pos);
}

int32_t StrToInt(const QString& text) {
    const std::optional<int32_t> value = TryStrToInt(text);
    if (!value) throw ConvertError(text);
    return *value;
}

int32_t StrToIntDef(const QString& text, int32_t fallback) {
    return TryStrToInt(text).value_or(fallback);
}
