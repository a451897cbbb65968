// Reads a SoundFont 2's tables, keeps what the tune's programs reach and lays out the cut file.
#include "SoundFontCut.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <string_view>

#include "ByteOrder.h"

namespace {

// Far beyond any real file's: a General MIDI font's tables take a few hundred kilobytes.
constexpr std::uint64_t kMaxInfoBytes = 1u << 20;
constexpr std::uint64_t kMaxTableBytes = 64u << 20;
// Points kept after a sample's end: the zeros a SoundFont puts there, which interpolation may
// read. Where the source's data runs out first, the cut adds zeros.
constexpr std::uint64_t kGuardPoints = 46;

constexpr std::uint16_t kKeyRangeGenerator = 43;
constexpr std::uint16_t kVelocityRangeGenerator = 44;
constexpr std::uint16_t kInstrumentGenerator = 41;
constexpr std::uint16_t kSampleGenerator = 53;
constexpr std::uint16_t kLinkedTypes = 2 | 4 | 8;  // right, left, linked
constexpr std::uint16_t kCompressedType = 0x10;
constexpr std::uint16_t kRomType = 0x8000;

std::uint32_t Le(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
    return LittleEndian(bytes.subspan(at, width));
}

void PutLe(std::span<std::uint8_t> bytes, std::size_t at, std::size_t width, std::uint32_t value) {
    PutLittleEndian(bytes.subspan(at, width), value);
}

bool IsTag(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag.data(), 4) == 0;
}

// One table of fixed-size records, the last of them the terminal record.
struct Table {
    std::span<const std::uint8_t> bytes;
    std::size_t width = 0;

    std::size_t Count() const { return bytes.size() / width; }
    std::span<const std::uint8_t> Record(std::size_t i) const {
        return bytes.subspan(i * width, width);
    }
    std::uint32_t Field(std::size_t i, std::size_t at, std::size_t size) const {
        return Le(Record(i), at, size);
    }
};

// The nine tables of the preset data, in the order the format fixes.
constexpr std::array<std::pair<std::string_view, std::size_t>, 9> kTableLayout{{
    {"phdr", 38},
    {"pbag", 4},
    {"pmod", 10},
    {"pgen", 4},
    {"inst", 22},
    {"ibag", 4},
    {"imod", 10},
    {"igen", 4},
    {"shdr", 46},
}};
enum TableIndex { Phdr, Pbag, Pmod, Pgen, Inst, Ibag, Imod, Igen, Shdr };

struct Source {
    std::uint64_t size = 0;
    const SourceRead& read;

    std::optional<std::vector<std::uint8_t>> Bytes(std::uint64_t offset,
                                                   std::uint64_t count) const {
        if (offset > size || count > size - offset) return std::nullopt;
        std::vector<std::uint8_t> bytes(count);
        if (!read(offset, bytes)) return std::nullopt;
        return bytes;
    }
};

struct ChunkHead {
    std::array<std::uint8_t, 4> tag{};
    std::uint64_t data = 0;  // where its data starts
    std::uint64_t size = 0;
};

std::optional<ChunkHead> ReadHead(const Source& source, std::uint64_t at, std::uint64_t end) {
    if (at > end || end - at < 8) return std::nullopt;
    const auto bytes = source.Bytes(at, 8);
    if (!bytes) return std::nullopt;
    ChunkHead head;
    std::copy_n(bytes->begin(), 4, head.tag.begin());
    head.data = at + 8;
    head.size = Le(*bytes, 4, 4);
    // Odd sizes would need pad bytes, which FluidSynth does not read either.
    if (head.size > end - head.data || head.size % 2) return std::nullopt;
    return head;
}

bool HasTag(const ChunkHead& head, std::string_view tag) {
    return std::memcmp(head.tag.data(), tag.data(), 4) == 0;
}

// A LIST chunk of the given type, at `at`.
std::optional<ChunkHead> ReadList(const Source& source, std::uint64_t at, std::uint64_t end,
                                  std::string_view type) {
    const auto head = ReadHead(source, at, end);
    if (!head || !HasTag(*head, "LIST") || head->size < 4) return std::nullopt;
    const auto kind = source.Bytes(head->data, 4);
    if (!kind || !IsTag(*kind, 0, type)) return std::nullopt;
    return head;
}

// Where a font's sample data stands.
struct SampleData {
    std::uint64_t smpl = 0;  // offset of the 16-bit points
    std::uint64_t points = 0;
    std::optional<std::uint64_t> sm24;  // offset of the low bytes, when usable
};

std::optional<SampleData> ReadSampleData(const Source& source, const ChunkHead& list) {
    const std::uint64_t end = list.data + list.size;
    const auto smpl = ReadHead(source, list.data + 4, end);
    if (!smpl || !HasTag(*smpl, "smpl")) return std::nullopt;
    SampleData data{smpl->data, smpl->size / 2, std::nullopt};
    std::uint64_t at = smpl->data + smpl->size;
    if (at < end) {
        const auto sm24 = ReadHead(source, at, end);
        if (!sm24 || !HasTag(*sm24, "sm24")) return std::nullopt;
        // One low byte a point; otherwise FluidSynth ignores them, and so does the cut.
        if (sm24->size == data.points + data.points % 2) data.sm24 = sm24->data;
        at = sm24->data + sm24->size;
    }
    if (at != end) return std::nullopt;
    return data;
}

struct PresetData {
    std::vector<std::uint8_t> bytes;
    std::array<Table, 9> tables;
};

std::optional<PresetData> ReadPresetData(const Source& source, const ChunkHead& list) {
    if (list.size > kMaxTableBytes) return std::nullopt;
    auto bytes = source.Bytes(list.data, list.size);
    if (!bytes) return std::nullopt;
    PresetData data{std::move(*bytes), {}};
    const std::span<const std::uint8_t> all = data.bytes;
    std::size_t at = 4;
    for (std::size_t i = 0; i < kTableLayout.size(); ++i) {
        const auto& [tag, width] = kTableLayout[i];
        if (all.size() - at < 8 || !IsTag(all, at, tag)) return std::nullopt;
        const std::size_t size = Le(all, at + 4, 4);
        at += 8;
        if (size > all.size() - at || size % width || size == 0) return std::nullopt;
        data.tables[i] = Table{all.subspan(at, size), width};
        at += size;
    }
    if (at != all.size()) return std::nullopt;
    return data;
}

// The source's records to keep, and the new index of each kept one.
using Keep = std::map<std::size_t, std::size_t>;

Keep Numbered(const std::set<std::size_t>& kept) {
    Keep numbered;
    for (const std::size_t old : kept) numbered.emplace(old, numbered.size());
    return numbered;
}

// One level of the hierarchy (presets or instruments): headers, bags, modulators, generators.
// Copies the kept headers' zones, with the index generator `linkGenerator` pointing into the
// next level renumbered by `next`.
class LevelWriter {
  public:
    LevelWriter(const Table& heads, std::size_t bagField, const Table& bags, const Table& mods,
                const Table& gens)
        : heads_(heads),
          bagField_(bagField),
          bags_(bags),
          mods_(mods),
          gens_(gens),
          keptBags_(bags.Count(), true) {}

    // A zone left out of what Linked finds and Write copies.
    void DropBag(std::size_t bag) { keptBags_[bag] = false; }

    // The notes a zone is played for: the bits of its key and velocity ranges (the whole square
    // where it gives neither); and the next level's record it links to through `linkGenerator`,
    // none for a global zone.
    std::pair<NoteSet, std::optional<std::size_t>> ZoneOf(std::size_t bag,
                                                          std::uint16_t linkGenerator) const {
        std::array<std::uint32_t, 4> range{0, 127, 0, 127};  // keys, then velocities
        std::optional<std::size_t> link;
        for (std::size_t g = bags_.Field(bag, 0, 2); g < bags_.Field(bag + 1, 0, 2); ++g) {
            const std::uint32_t oper = gens_.Field(g, 0, 2);
            const std::size_t at = oper == kKeyRangeGenerator ? 0 : 2;
            if (oper == kKeyRangeGenerator || oper == kVelocityRangeGenerator) {
                range[at] = gens_.Field(g, 2, 1);
                range[at + 1] = std::min<std::uint32_t>(gens_.Field(g, 3, 1), 127);
            } else if (oper == linkGenerator) {
                link = gens_.Field(g, 2, 2);
            }
        }
        NoteSet notes;
        for (std::uint32_t key = range[0]; key <= range[1]; ++key)
            for (std::uint32_t velocity = range[2]; velocity <= range[3]; ++velocity)
                notes.set(key * 128 + velocity);
        return {notes, link};
    }

    // The bags of a header, checked to stay inside the tables; nullopt when they do not.
    std::optional<std::pair<std::size_t, std::size_t>> Bags(std::size_t head) const {
        const std::size_t first = heads_.Field(head, bagField_, 2);
        const std::size_t last = heads_.Field(head + 1, bagField_, 2);
        if (first > last || last >= bags_.Count()) return std::nullopt;
        for (std::size_t b = first; b < last; ++b) {
            if (bags_.Field(b, 0, 2) > bags_.Field(b + 1, 0, 2) ||
                bags_.Field(b + 1, 0, 2) >= gens_.Count() ||
                bags_.Field(b, 2, 2) > bags_.Field(b + 1, 2, 2) ||
                bags_.Field(b + 1, 2, 2) >= mods_.Count())
                return std::nullopt;
        }
        return std::make_pair(first, last);
    }

    // The next level's records the kept headers name through `linkGenerator`; nullopt when one
    // is out of range.
    std::optional<std::set<std::size_t>> Linked(const Keep& heads, std::uint16_t linkGenerator,
                                                std::size_t nextCount) const {
        std::set<std::size_t> linked;
        for (const auto& [head, unused] : heads) {
            const auto bags = Bags(head);
            if (!bags) return std::nullopt;
            for (std::size_t b = bags->first; b < bags->second; ++b) {
                if (!keptBags_[b]) continue;
                for (std::size_t g = bags_.Field(b, 0, 2); g < bags_.Field(b + 1, 0, 2); ++g) {
                    if (gens_.Field(g, 0, 2) != linkGenerator) continue;
                    const std::size_t target = gens_.Field(g, 2, 2);
                    if (target + 1 >= nextCount) return std::nullopt;  // the last is the terminal
                    linked.insert(target);
                }
            }
        }
        return linked;
    }

    // Appends the kept headers and their zones to the four output tables.
    void Write(const Keep& heads, std::uint16_t linkGenerator, const Keep& next,
               std::array<std::vector<std::uint8_t>, 4>& out) const {
        auto& [headsOut, bagsOut, modsOut, gensOut] = out;
        std::size_t bagCount = 0;
        for (const auto& [head, unused] : heads) {
            const auto bags = *Bags(head);
            Append(headsOut, heads_.Record(head), bagField_, bagCount);
            for (std::size_t b = bags.first; b < bags.second; ++b) {
                if (!keptBags_[b]) continue;
                AppendBag(bagsOut, gensOut, modsOut);
                ++bagCount;
                for (std::size_t g = bags_.Field(b, 0, 2); g < bags_.Field(b + 1, 0, 2); ++g) {
                    const auto gen = gens_.Record(g);
                    if (Le(gen, 0, 2) == linkGenerator)
                        Append(gensOut, gen, 2, next.at(Le(gen, 2, 2)));
                    else
                        gensOut.insert(gensOut.end(), gen.begin(), gen.end());
                }
                const auto mods = mods_.bytes.subspan(
                    bags_.Field(b, 2, 2) * mods_.width,
                    (bags_.Field(b + 1, 2, 2) - bags_.Field(b, 2, 2)) * mods_.width);
                modsOut.insert(modsOut.end(), mods.begin(), mods.end());
            }
        }
        // The terminal records, as the source has them, pointing past what was kept.
        Append(headsOut, heads_.Record(heads_.Count() - 1), bagField_, bagCount);
        AppendBag(bagsOut, gensOut, modsOut);
        const auto lastMod = mods_.Record(mods_.Count() - 1);
        modsOut.insert(modsOut.end(), lastMod.begin(), lastMod.end());
        const auto lastGen = gens_.Record(gens_.Count() - 1);
        gensOut.insert(gensOut.end(), lastGen.begin(), lastGen.end());
    }

  private:
    // A record with one 16-bit field replaced.
    static void Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> record,
                       std::size_t field, std::size_t value) {
        const std::size_t at = out.size();
        out.insert(out.end(), record.begin(), record.end());
        PutLe(std::span(out).subspan(at), field, 2, static_cast<std::uint32_t>(value));
    }

    void AppendBag(std::vector<std::uint8_t>& bags, const std::vector<std::uint8_t>& gens,
                   const std::vector<std::uint8_t>& mods) const {
        const std::size_t at = bags.size();
        bags.resize(at + 4);
        PutLe(std::span(bags).subspan(at), 0, 2, static_cast<std::uint32_t>(gens.size() / 4));
        PutLe(std::span(bags).subspan(at), 2, 2,
              static_cast<std::uint32_t>(mods.size() / mods_.width));
    }

    const Table& heads_;
    std::size_t bagField_;
    const Table& bags_;
    const Table& mods_;
    const Table& gens_;
    std::vector<bool> keptBags_;
};

// Drops the zones of the kept headers that none of their notes fall in; gives the notes that
// reach each record of the next level through what is kept.
std::map<std::size_t, NoteSet> DropUnplayedZones(LevelWriter& level, const Keep& heads,
                                                 const std::map<std::size_t, NoteSet>& played,
                                                 std::uint16_t linkGenerator) {
    std::map<std::size_t, NoteSet> reached;
    for (const auto& [head, unused] : heads) {
        const auto found = played.find(head);
        const NoteSet none;
        const NoteSet& notes = found == played.end() ? none : found->second;
        const auto bags = *level.Bags(head);
        for (std::size_t b = bags.first; b < bags.second; ++b) {
            const auto [zone, link] = level.ZoneOf(b, linkGenerator);
            if (!link) continue;  // a global zone applies to every zone of its header
            const NoteSet here = notes & zone;
            if (here.none())
                level.DropBag(b);
            else
                reached[*link] |= here;
        }
    }
    return reached;
}

// A kept sample's stretch of points in the source, and the zeros that complete its guard.
struct SampleSpan {
    std::uint64_t from = 0;
    std::uint64_t count = 0;
    std::uint64_t zeros = 0;
};

}  // namespace

class SoundFontImageBuilder {
  public:
    explicit SoundFontImageBuilder(SourceRead source) { image_.source_ = std::move(source); }

    void Memory(std::span<const std::uint8_t> bytes) {
        Add(bytes.size(), true, image_.memory_.size());
        image_.memory_.insert(image_.memory_.end(), bytes.begin(), bytes.end());
    }

    void FromSource(std::uint64_t offset, std::uint64_t length) {
        auto& pieces = image_.pieces_;
        if (!pieces.empty() && !pieces.back().inMemory &&
            pieces.back().from + pieces.back().length == offset) {
            pieces.back().length += length;
            image_.size_ += length;
            return;
        }
        Add(length, false, offset);
    }

    // A chunk header, or a LIST header with its type.
    void Head(std::string_view tag, std::uint64_t size, std::string_view type = {}) {
        std::vector<std::uint8_t> head(8);
        std::memcpy(head.data(), tag.data(), 4);
        PutLe(head, 4, 4, static_cast<std::uint32_t>(size + type.size()));
        head.insert(head.end(), type.begin(), type.end());
        Memory(head);
    }

    SoundFontImage Take() { return std::move(image_); }

  private:
    void Add(std::uint64_t length, bool inMemory, std::uint64_t from) {
        if (length == 0) return;
        image_.pieces_.push_back({image_.size_, length, inMemory, from});
        image_.size_ += length;
    }

    SoundFontImage image_;
};

bool SoundFontImage::Read(std::uint64_t offset, std::span<std::uint8_t> into) const {
    if (offset > size_ || into.size() > size_ - offset) return false;
    // The piece that holds `offset`: the last one starting at or before it.
    auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                  [](std::uint64_t at, const Piece& p) { return at < p.at; }) -
                 1;
    for (; !into.empty(); ++piece) {
        const std::uint64_t within = offset - piece->at;
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(piece->length - within, into.size()));
        if (piece->inMemory)
            std::memcpy(into.data(), memory_.data() + piece->from + within, count);
        else if (!source_(piece->from + within, into.first(count)))
            return false;
        into = into.subspan(count);
        offset += count;
    }
    return true;
}

std::optional<SoundFontImage> CutSoundFont(std::uint64_t sourceSize, SourceRead read,
                                           const ProgramSet& programs, const TuneNotes* notes) {
    const Source source{sourceSize, read};
    const auto riff = source.Bytes(0, 12);
    // FluidSynth refuses a file whose RIFF size is not the file's.
    if (!riff || !IsTag(*riff, 0, "RIFF") || !IsTag(*riff, 8, "sfbk") ||
        Le(*riff, 4, 4) != sourceSize - 8)
        return std::nullopt;
    const auto info = ReadList(source, 12, sourceSize, "INFO");
    if (!info || info->size > kMaxInfoBytes) return std::nullopt;
    const std::uint64_t infoSize = 8 + info->size;
    const auto infoBytes = source.Bytes(12, infoSize);
    if (!infoBytes) return std::nullopt;
    const auto sdta = ReadList(source, info->data + info->size, sourceSize, "sdta");
    if (!sdta) return std::nullopt;
    const auto pdta = ReadList(source, sdta->data + sdta->size, sourceSize, "pdta");
    if (!pdta || pdta->data + pdta->size != sourceSize) return std::nullopt;
    const auto samples = ReadSampleData(source, *sdta);
    const auto presets = ReadPresetData(source, *pdta);
    if (!samples || !presets) return std::nullopt;
    const auto& t = presets->tables;

    LevelWriter presetLevel(t[Phdr], 24, t[Pbag], t[Pmod], t[Pgen]);
    LevelWriter instrumentLevel(t[Inst], 20, t[Ibag], t[Imod], t[Igen]);
    std::set<std::size_t> keptPresets;
    for (std::size_t p = 0; p + 1 < t[Phdr].Count(); ++p)
        if (const std::size_t program = t[Phdr].Field(p, 20, 2);
            program < programs.size() && programs[program])
            keptPresets.insert(p);
    const Keep presetKeep = Numbered(keptPresets);
    std::map<std::size_t, NoteSet> instrumentNotes;
    if (notes) {
        constexpr std::size_t kDrumBank = 128;
        // FluidSynth's fall-back for a melodic program with no preset in bank 0 is the piano.
        NoteSet fallBack;
        for (const auto& [program, played] : notes->melodic) {
            bool inBankZero = false;
            for (std::size_t p = 0; p + 1 < t[Phdr].Count(); ++p)
                inBankZero |= t[Phdr].Field(p, 22, 2) == 0 && t[Phdr].Field(p, 20, 2) == program;
            if (!inBankZero) fallBack |= played;
        }
        std::map<std::size_t, NoteSet> presetNotes;
        for (const auto& [p, unused] : presetKeep) {
            if (!presetLevel.Bags(p)) return std::nullopt;
            const std::size_t program = t[Phdr].Field(p, 20, 2), bank = t[Phdr].Field(p, 22, 2);
            const ProgramNotes& played = bank == kDrumBank ? notes->drums : notes->melodic;
            if (const auto found = played.find(program); found != played.end())
                presetNotes[p] = found->second;
            if (bank == 0 && program == 0) presetNotes[p] |= fallBack;
        }
        instrumentNotes =
            DropUnplayedZones(presetLevel, presetKeep, presetNotes, kInstrumentGenerator);
    }
    const auto instruments = presetLevel.Linked(presetKeep, kInstrumentGenerator, t[Inst].Count());
    if (!instruments) return std::nullopt;
    const Keep instrumentKeep = Numbered(*instruments);
    if (notes) {
        for (const auto& [i, unused] : instrumentKeep)
            if (!instrumentLevel.Bags(i)) return std::nullopt;
        DropUnplayedZones(instrumentLevel, instrumentKeep, instrumentNotes, kSampleGenerator);
    }
    auto sampleSet = instrumentLevel.Linked(instrumentKeep, kSampleGenerator, t[Shdr].Count());
    if (!sampleSet) return std::nullopt;
    // A stereo sample brings its other half.
    for (const std::size_t s : std::set(*sampleSet)) {
        const std::size_t link = t[Shdr].Field(s, 42, 2);
        if ((t[Shdr].Field(s, 44, 2) & kLinkedTypes) && link + 1 < t[Shdr].Count())
            sampleSet->insert(link);
    }
    const Keep sampleKeep = Numbered(*sampleSet);

    // Each kept sample's points, with its loop and the guard points after it.
    std::vector<std::uint8_t> shdr;
    std::vector<SampleSpan> spans;
    std::uint64_t points = 0;
    for (const auto& [s, unused] : sampleKeep) {
        const auto record = t[Shdr].Record(s);
        const std::uint32_t type = Le(record, 44, 2);
        const std::uint64_t start = Le(record, 20, 4), end = Le(record, 24, 4);
        const std::uint64_t loopStart = Le(record, 28, 4), loopEnd = Le(record, 32, 4);
        // Loop points outside the data are left to FluidSynth's own mending, on the whole file.
        if ((type & (kRomType | kCompressedType)) || start > end ||
            std::max({end, loopStart, loopEnd}) > samples->points)
            return std::nullopt;
        const std::uint64_t from = std::min({start, loopStart, loopEnd});
        const std::uint64_t to = std::max({end, loopStart, loopEnd}) + kGuardPoints;
        const std::uint64_t copied = std::min(to, samples->points) - from;
        const std::size_t at = shdr.size();
        shdr.insert(shdr.end(), record.begin(), record.end());
        for (const std::size_t field : {20, 24, 28, 32}) {
            const std::uint64_t moved = Le(record, field, 4) - from + points;
            if (moved > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
            PutLe(std::span(shdr).subspan(at), field, 4, static_cast<std::uint32_t>(moved));
        }
        const std::size_t link = Le(record, 42, 2);
        if ((type & kLinkedTypes) && sampleKeep.contains(link))
            PutLe(std::span(shdr).subspan(at), 42, 2,
                  static_cast<std::uint32_t>(sampleKeep.at(link)));
        spans.push_back({from, copied, to - from - copied});
        points += to - from;
    }
    const auto terminal = t[Shdr].Record(t[Shdr].Count() - 1);
    shdr.insert(shdr.end(), terminal.begin(), terminal.end());

    std::array<std::vector<std::uint8_t>, 4> presetTables, instrumentTables;
    presetLevel.Write(presetKeep, kInstrumentGenerator, instrumentKeep, presetTables);
    instrumentLevel.Write(instrumentKeep, kSampleGenerator, sampleKeep, instrumentTables);
    std::array<const std::vector<std::uint8_t>*, 9> tables{
        &presetTables[0],     &presetTables[1],     &presetTables[2],
        &presetTables[3],     &instrumentTables[0], &instrumentTables[1],
        &instrumentTables[2], &instrumentTables[3], &shdr};
    std::uint64_t pdtaSize = 0;
    for (const auto* table : tables) pdtaSize += 8 + table->size();

    const bool wide = samples->sm24.has_value();
    const std::uint64_t lowBytes = points + points % 2;
    const std::uint64_t sdtaSize = 8 + 2 * points + (wide ? 8 + lowBytes : 0);
    const std::uint64_t total = 4 + infoSize + (12 + sdtaSize) + (12 + pdtaSize);
    if (total > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;

    SoundFontImageBuilder image(std::move(read));
    image.Head("RIFF", total - 4, "sfbk");
    image.Memory(*infoBytes);
    image.Head("LIST", sdtaSize, "sdta");
    image.Head("smpl", 2 * points);
    for (const SampleSpan& span : spans) {
        image.FromSource(samples->smpl + 2 * span.from, 2 * span.count);
        image.Memory(std::vector<std::uint8_t>(2 * span.zeros));
    }
    if (wide) {
        image.Head("sm24", lowBytes);
        for (const SampleSpan& span : spans) {
            image.FromSource(*samples->sm24 + span.from, span.count);
            image.Memory(std::vector<std::uint8_t>(span.zeros));
        }
        if (points % 2) image.Memory(std::array<std::uint8_t, 1>{0});
    }
    image.Head("LIST", pdtaSize, "pdta");
    for (std::size_t i = 0; i < tables.size(); ++i) {
        image.Head(kTableLayout[i].first, tables[i]->size());
        image.Memory(*tables[i]);
    }
    return image.Take();
}
