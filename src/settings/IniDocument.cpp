// A private-profile text held in memory: read with the profile rules, changed line by line.
#include "IniDocument.h"

#include <algorithm>

#include "IniEncoding.h"

namespace {

const QByteArray kDefaultLineEnd = "\r\n";

QString Folded(const QString& name) {
    return name.toCaseFolded();
}

// A line break inside a name or value would split its line and corrupt the file's structure.
QString OneLine(QString text) {
    return text.replace(u'\r', u' ').replace(u'\n', u' ');
}

bool EndsWithLineBreak(const QByteArray& text) {
    return text.endsWith('\n') || text.endsWith('\r');
}

// A line that had no break (the text's last) needs one before another line can follow it.
void BreakLine(QByteArray& out, const QByteArray& lineEnd) {
    if (!out.isEmpty() && !EndsWithLineBreak(out)) out += lineEnd;
}

QByteArray FirstLineEnd(QByteArrayView text) {
    const auto at =
        std::find_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; });
    if (at == text.end()) return kDefaultLineEnd;
    if (*at == '\r' && at + 1 != text.end() && at[1] == '\n') return "\r\n";
    return QByteArray(1, *at);
}

// Where the line starting at `begin` ends, before its break, and where the next one starts.
std::pair<qsizetype, qsizetype> LineAt(const QByteArray& text, qsizetype begin) {
    const qsizetype size = text.size();
    const char* data = text.constData();
    qsizetype end = begin;
    while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
    qsizetype next = end;
    if (next < size)
        next += (data[next] == '\r' && next + 1 < size && data[next + 1] == '\n') ? 2 : 1;
    return {end, next};
}

}  // namespace

IniDocument::IniDocument(QByteArray text, IniEncoding encoding)
    : source_(std::move(text)), encoding_(encoding), lineEnd_(FirstLineEnd(source_)) {
    FindHeaders();
}

QByteArrayView IniDocument::View(Span span) const {
    return QByteArrayView(source_).sliced(span.begin, span.end - span.begin);
}

QByteArray IniDocument::Encoded(const QString& text) const {
    return LinePartOfText(text, encoding_);
}

// The file's spelling of the key and the line's own end; a line read in the code page is written
// in the text's own form, as everything the program writes is.
QByteArray IniDocument::KeyLine(const Key& key) const {
    const QByteArrayView name = View(key.name);
    QByteArray line = key.code == LineCode::Windows1252 ? Encoded(TextOfLinePart(name, key.code))
                                                        : name.toByteArray();
    line += '=' + Encoded(OneLine(*key.changed));
    const QByteArrayView end = View({key.value.end, key.line.end});
    return end.isEmpty() ? line + lineEnd_ : line.append(end);
}

// The folded name between the brackets of a header line; none for a line that is no header.
std::optional<QString> IniDocument::SectionName(QByteArrayView line) const {
    const QByteArrayView trimmed = line.trimmed();
    if (!trimmed.startsWith('[')) return std::nullopt;
    const qsizetype close = trimmed.indexOf(']');
    const QByteArrayView name =
        (close < 0 ? trimmed.sliced(1) : trimmed.sliced(1, close - 1)).trimmed();
    return Folded(TextOfLinePart(name, CodeOfLine(line, encoding_)));
}

void IniDocument::FindHeaders() {
    for (qsizetype begin = 0; begin < source_.size();) {
        const auto [end, next] = LineAt(source_, begin);
        if (const std::optional<QString> name = SectionName(View({begin, end})))
            headers_.push_back({begin, qHash(*name)});
        begin = next;
    }
}

IniDocument::Section IniDocument::ReadSection(size_t header) const {
    Section section;
    const qsizetype from = LineAt(source_, headers_[header].line).second;
    const qsizetype to = header + 1 < headers_.size() ? headers_[header + 1].line : source_.size();
    section.insertAt = from;
    for (qsizetype begin = from; begin < to;) {
        const auto [end, next] = LineAt(source_, begin);
        const QByteArrayView text = View({begin, end});
        if (const qsizetype eq = text.indexOf('='); eq >= 0 && !text.trimmed().startsWith(';')) {
            const QByteArrayView name = text.first(eq).trimmed();
            const qsizetype nameBegin = name.data() - source_.constData();
            section.insertAt = next;
            const LineCode code = CodeOfLine(text, encoding_);
            const QString folded = Folded(TextOfLinePart(name, code));
            if (!section.keyIndex.contains(folded)) {
                section.keyIndex.insert(folded, section.keys.size());
                section.keys.push_back({{nameBegin, nameBegin + name.size()},
                                        {begin + eq + 1, end},
                                        {begin, next},
                                        code,
                                        std::nullopt});
            }
        }
        begin = next;
    }
    return section;
}

std::optional<size_t> IniDocument::Find(const QString& folded) const {
    if (const auto known = sectionIndex_.constFind(folded); known != sectionIndex_.cend())
        return *known;
    // Keys under a second header of a name already seen belong to no section: the first counts.
    std::optional<size_t> found;
    const size_t hash = qHash(folded);
    for (size_t h = 0; h < headers_.size() && !found; ++h) {
        if (headers_[h].name != hash) continue;
        const qsizetype line = headers_[h].line;
        if (SectionName(View({line, LineAt(source_, line).first})) != folded) continue;
        found = sections_.size();
        sections_.push_back(ReadSection(h));
    }
    sectionIndex_.insert(folded, found);
    return found;
}

std::optional<QString> IniDocument::Value(const QString& section, const QString& key) const {
    const std::optional<size_t> s = Find(Folded(section));
    if (!s) return std::nullopt;
    const Section& found = sections_[*s];
    const QString folded = Folded(key);
    if (const auto k = found.keyIndex.constFind(folded); k != found.keyIndex.cend()) {
        const Key& at = found.keys[*k];
        return at.changed ? *at.changed : TextOfLinePart(View(at.value), at.code);
    }
    if (const auto k = found.addedIndex.constFind(folded); k != found.addedIndex.cend())
        return found.added[*k].second;
    return std::nullopt;
}

void IniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    const QString sectionName = Folded(section);
    std::optional<size_t> s = Find(sectionName);
    if (!s) {
        s = sections_.size();
        sectionIndex_.insert(sectionName, s);
        sections_.emplace_back().header = '[' + Encoded(OneLine(section)) + ']' + lineEnd_;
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
        for (const auto& [key, value] : section.added)
            added += Encoded(OneLine(key)) + '=' + Encoded(OneLine(value)) + lineEnd_;
        if (section.insertAt < 0) {
            newSections += section.header + added;
            continue;
        }
        for (const Key& key : section.keys)
            if (key.changed) edits.push_back({key.line.begin, key.line.end, KeyLine(key)});
        if (!added.isEmpty()) edits.push_back({section.insertAt, section.insertAt, added});
    }
    // An insertion belongs after the line that ends where it stands, so it goes first.
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) {
        return a.begin != b.begin ? a.begin < b.begin : a.end < b.end;
    });

    QByteArray out;
    out.reserve(source_.size() + newSections.size() + 64);
    qsizetype copied = 0;
    for (const Edit& edit : edits) {
        out += QByteArrayView(source_).sliced(copied, edit.begin - copied);
        if (edit.begin == edit.end) BreakLine(out, lineEnd_);
        out += edit.lines;
        copied = edit.end;
        // A new line's lone CR before a blank line of a lone LF would make one CR LF of the two.
        if (out.endsWith('\r') && source_.size() > copied && source_[copied] == '\n') out += '\n';
    }
    out += QByteArrayView(source_).sliced(copied);
    if (!newSections.isEmpty()) {
        BreakLine(out, lineEnd_);
        out += newSections;
    }
    return out;
}
