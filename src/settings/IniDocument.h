// A private-profile text held in memory: read with the profile rules, changed line by line.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "IniEncoding.h"

// Sections and keys match without regard to case, and only the first section of a name and the
// first key of a name in it count. A change replaces its key's line in place, keeping the file's
// spelling of the key; a new key goes after the last key of its section and a new section at
// the end. Every line that no change touches comes back byte for byte, with its own line end.
//
// Line ends: a replaced line keeps the end it had. A new line, and a last line that had none,
// takes the text's first line end, CR LF when it has none; so a file of one kind of line end stays
// so, and in a mixed one the first line, usually a section header, sets what the file's writer
// used. Each line is read in its own code (see IniEncoding.h).
//
// Memory grows with the text's bytes, whatever it holds: the text is kept as it came, with where
// each section header stands, and only a section that is asked for is read into keys.
class IniDocument {
  public:
    // The text in the form DecodeIniText gives for the encoding.
    explicit IniDocument(QByteArray text = {}, IniEncoding encoding = IniEncoding::Utf8);

    // The raw text after the first "=" of the key's line.
    std::optional<QString> Value(const QString& section, const QString& key) const;
    void SetValue(const QString& section, const QString& key, const QString& value);

    // The whole text with every change applied, in the same form.
    QByteArray Text() const;

  private:
    struct Span {
        qsizetype begin = 0;
        qsizetype end = 0;
    };
    struct Key {
        Span name;  // as the file spells it
        Span value;
        Span line;  // with its line end
        LineCode code = LineCode::Utf8;
        std::optional<QString> changed;
    };
    struct Section {
        QByteArray header;      // for a section the text did not have
        std::vector<Key> keys;  // as the text has them
        QHash<QString, size_t> keyIndex;
        qsizetype insertAt = -1;  // where new keys go; -1 for a section the text did not have
        std::vector<std::pair<QString, QString>> added;  // new keys and their values, in order
        QHash<QString, size_t> addedIndex;
    };
    // A header line of the text, and the hash of its section's folded name.
    struct Header {
        qsizetype line = 0;
        size_t name = 0;
    };

    void FindHeaders();
    // The section's place in sections_, read from the text when first asked for; none when the
    // text has no such section.
    std::optional<size_t> Find(const QString& folded) const;
    std::optional<QString> SectionName(QByteArrayView line) const;
    Section ReadSection(size_t header) const;
    QByteArrayView View(Span span) const;
    QByteArray Encoded(const QString& text) const;
    QByteArray KeyLine(const Key& key) const;

    QByteArray source_;
    IniEncoding encoding_;
    QByteArray lineEnd_;  // for new lines
    std::vector<Header> headers_;
    // The sections asked for or added so far, in the order they were, and by folded name; a name
    // the text does not have maps to none until it is added.
    mutable std::vector<Section> sections_;
    mutable QHash<QString, std::optional<size_t>> sectionIndex_;
};
