// The settings file's text as the model knows it, written again from the rules of the format: CR
// LF lines, sections and keys found without regard to case (the first of a name counts), a value
// the text after the first "=", a change made in place, a new key after the last key of its
// section, a new section at the end.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

class IniText {
  public:
    explicit IniText(const QByteArray& bytes = {});

    std::optional<QString> Value(const QString& section, const QString& key) const;
    void Set(const QString& section, const QString& key, const QString& value);
    QByteArray Bytes() const;

  private:
    // Where a section's keys stand: its header line and the line after which a new key goes.
    struct Found {
        std::optional<size_t> header;
        std::optional<size_t> key;
        size_t lastKey = 0;
    };
    Found Find(const QString& section, const QString& key) const;

    std::vector<QByteArray> lines_;
};

// Text to number as the game reads stored numbers: blanks, then a sign and decimal digits or "$",
// "x", "X", "0x", "0X" and hexadecimal digits, within 32 bits; nothing else.
std::optional<int32_t> ModelNumber(const QString& text);
