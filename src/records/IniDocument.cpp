// A private-profile text held in memory: read with the profile rules, changed line by line.
#include "IniDocument.h"

#include <algorithm>

#include "IniEncoding.h"

namespace {

// Parses the text once into sections and keys that hold byte offsets into source_, and keeps
// changes beside them instead of editing the source. Value looks at those changes before the
// source bytes. SetValue records a new value on an existing key, or lists a new key or section.
// Text then merges the changes into a copy of the source, so comments, blank lines and unknown
// lines come out byte for byte. Offsets stay valid because source_ keeps its contents after Parse.
const QByteArray kLineEnd = "\r\n";

QString Folded(QByteArrayView name) {
    // Decoded before folding, so names from the file and names from callers meet in the same form,
    // letters beyond ASCII included.
    return TextOfUtf8(name).toCaseFolded();
}

QString Folded(const QString& name) {
    return name.toCaseFolded();
}

// A line break inside a name or value would split its line and corrupt the file's structure.
QByteArray OneLine(const QString& text) {
    QString flat = text;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    return flat.toUtf8();
}

bool EndsWithLineBreak(const QByteArray& text) {
    return text.endsWith('\n') || text.endsWith('\r');
}

// A line that had no break (the text's last) needs one before another line can follow it.
void BreakLine(QByteArray& out) {
    if (!out.isEmpty() && !EndsWithLineBreak(out)) out += kLineEnd;
}

// The name must already be free of line breaks: callers pass either a span from within one source
// line or the result of OneLine.
QByteArray KeyLine(QByteArrayView name, const QString& value) {
    return name.toByteArray() + '=' + OneLine(value) + kLineEnd;
}

}  // namespace

IniDocument::IniDocument(QByteArray utf8) : source_(std::move(utf8)) {
    Parse();
}

QByteArrayView IniDocument::View(Span span) const {
    return QByteArrayView(source_).sliced(span.begin, span.end - span.begin);
}

void IniDocument::Parse() {
    const qsizetype size = source_.size();
    const char* data = source_.constData();
    Section* current = nullptr;
    for (qsizetype begin = 0; begin < size;) {
        qsizetype end = begin;
        while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
        // A line ends at CR LF, a lone CR or a lone LF; next is past the break, or at the end of
        // the text when the last line has none.
        qsizetype next = end;
        if (next < size)
            next += (data[next] == '\r' && next + 1 < size && data[next + 1] == '\n') ? 2 : 1;

        const QByteArrayView text(data + begin, end - begin);
        const QByteArrayView trimmed = text.trimmed();
        if (trimmed.startsWith('[')) {
            // Keys under a second header of a name already seen belong to no section.
            const qsizetype close = trimmed.indexOf(']');
            // Without a closing bracket the rest of the line is the name, and text after a bracket
            // is ignored: "[Game" and "[ game ] x" both give "game".
            const QString name =
                Folded((close < 0 ? trimmed.sliced(1) : trimmed.sliced(1, close - 1)).trimmed());
            current = nullptr;
            if (!sectionIndex_.contains(name)) {
                sectionIndex_.insert(name, sections_.size());
                // The pointer is replaced whenever sections_ grows, so it does not outlive a move
                // of the elements.
                current = &sections_.emplace_back();
                current->insertAt = next;
            }
        } else if (const qsizetype eq = text.indexOf('=');
                   current && eq >= 0 && !trimmed.startsWith(';')) {
            const QByteArrayView name = text.first(eq).trimmed();
            // The trimmed view still points into the source, so the difference of the pointers is
            // the name's offset.
            const qsizetype nameBegin = name.data() - data;
            // Moves past repeated keys too, so additions land after the section's last key line
            // and ahead of any blank lines or comments that follow it.
            current->insertAt = next;
            const QString folded = Folded(name);
            // The first of several equal keys counts; later ones stay in the text but are not
            // indexed. The value's span runs from just after "=" to the line's end, spaces
            // included.
            if (!current->keyIndex.contains(folded)) {
                current->keyIndex.insert(folded, current->keys.size());
                current->keys.push_back({{nameBegin, nameBegin + name.size()},
                                         {begin + eq + 1, end},
                                         {begin, next},
                                         std::nullopt});
            }
        }
        begin = next;
    }
}

// An empty result means the key is absent; a key with nothing after "=" gives an empty string
// instead.
std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
    const auto s = sectionIndex_.constFind(Folded(section));
    if (s == sectionIndex_.cend()) return std::nullopt;
    const Section& found = sections_[*s];
    const QString folded = Folded(key);
    if (const auto k = found.keyIndex.constFind(folded); k != found.keyIndex.cend()) {
        const Key& at = found.keys[*k];
        return at.changed ? *at.changed : TextOfUtf8(View(at.value));
    }
    if (const auto k = found.addedIndex.constFind(folded); k != found.addedIndex.cend())
        return found.added[*k].second;
    return std::nullopt;
}

void IniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    const QString sectionName = Folded(section);
    auto s = sectionIndex_.find(sectionName);
    if (s == sectionIndex_.end()) {
        // The index is the size before the append, so it names the section added next. That
        // section's insertAt stays negative, which is how Text knows it has no place in the
        // source.
        s = sectionIndex_.insert(sectionName, sections_.size());
        sections_.emplace_back().header = '[' + OneLine(section) + ']' + kLineEnd;
    }
    Section& target = sections_[*s];
    const QString keyName = Folded(key);
    if (const auto k = target.keyIndex.constFind(keyName); k != target.keyIndex.cend()) {
        target.keys[*k].changed = value;
    } else if (const auto a = target.addedIndex.constFind(keyName); a != target.addedIndex.cend()) {
        target.added[*a].second = value;
    } else {
        target.addedIndex.insert(keyName, target.added.size());
        target.added.emplace_back(key, value);
    }
}

QByteArray IniDocument::Text() const {
    struct Edit {
        qsizetype begin, end;  // the source bytes it replaces; none for an insertion
        QByteArray lines;
    };
    std::vector<Edit> edits;
    QByteArray newSections;
    for (const Section& section : sections_) {
        QByteArray added;
        for (const auto& [key, value] : section.added) added += KeyLine(OneLine(key), value);
        if (section.insertAt < 0) {
            newSections += section.header + added;
            continue;
        }
        // A changed line keeps the file's spelling of its name, but loses any indent and spaces
        // around "=", and ends in CR LF.
        for (const Key& key : section.keys)
            if (key.changed)
                edits.push_back(
                    {key.line.begin, key.line.end, KeyLine(View(key.name), *key.changed)});
        if (!added.isEmpty()) edits.push_back({section.insertAt, section.insertAt, added});
    }
    // An insertion belongs after the line that ends where it stands, so it goes first.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        // With an insertion at 10 and a replacement of 10 to 15, the insertion must come first;
        // the other way round, copied would be 15 and the next slice would have length -5.
        return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
    });

    QByteArray out;
    out.reserve(source_.size() + newSections.size() + 64);
    qsizetype copied = 0;
    for (const Edit& edit : edits) {
        out += QByteArrayView(source_).sliced(copied, edit.begin - copied);
        // Matters when the insertion point is the end of an unbroken last line: adding y=2 after a
        // final "x=1" would otherwise give "x=1y=2". A replacement starts at a line's start and
        // needs no break.
        if (edit.begin == edit.end) BreakLine(out);
        out += edit.lines;
        copied = edit.end;
    }
    out += QByteArrayView(source_).sliced(copied);
    if (!newSections.isEmpty()) {
        BreakLine(out);
        out += newSections;
    }
    return out;
}
