// The text-to-number conversion against an independent model of its rules, on any UTF-16 text.
#include <QString>

#include "FuzzTarget.h"
#include "IntConvert.h"
#include "ReferenceStrToInt.h"

QUELVARA_FUZZ_TARGET(FuzzIntConvert) {
    // Odd-length inputs read as Latin-1, so short ASCII-like texts are found quickly; the rest
    // as UTF-16, so digits and blanks from other scripts are tried too.
    const QString text =
        size % 2 == 1 ? QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size))
                      : QString(reinterpret_cast<const QChar*>(data), qsizetype(size / 2));
    const std::optional<int32_t> expected = fuzz::ReferenceStrToInt(text.toStdU16String());
    const std::optional<int32_t> actual = TryStrToInt(text);
    FUZZ_CHECK(actual == expected);
    FUZZ_CHECK(StrToIntDef(text, 12345) == expected.value_or(12345));
    try {
        FUZZ_CHECK(StrToInt(text) == expected);
    } catch (const ConvertError& e) {
        FUZZ_CHECK(!expected);
        // The message is a C string: it can only be whole for text without NULs that UTF-8 holds.
        const bool printable = !text.contains(QChar(0)) && QString::fromUtf8(text.toUtf8()) == text;
        if (printable)
            FUZZ_CHECK(QString::fromUtf8(e.what()) ==
                       "'" + text + "' is not a valid integer value");
    }
    if (expected) FUZZ_CHECK(TryStrToInt(QString::number(*expected)) == expected);
    return 0;
}
