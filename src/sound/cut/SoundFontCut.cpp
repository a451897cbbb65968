// Reads a SoundFont 2's tables, keeps what the tune's programs reach and lays out the cut file.
#include "SoundFontCut.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <set>
#include <string_view>

#include "ByteOrder.h"

namespace {

// Far beyond any real file's: a General MIDI font's tables take a few hundred kilobytes.
constexpr std::uint64_t kMaxInfoBytes = 1u << 20;
// The whole pdta list is read into memory in one go, so a larger one ends the cut before that
// read.
constexpr std::uint64_t kMaxTableBytes = 64u << 20;
// Points kept after a sample's end: the zeros a SoundFont puts there, which interpolation may
// read. Where the source's data runs out first, the cut adds zeros.
constexpr std::uint64_t kGuardPoints = 46;

// Where the fields the cut reads stand in their records, as the SoundFont 2 format lays them out.
namespace field {
constexpr std::size_t kPresetProgram = 20, kPresetBank = 22, kPresetBag = 24;     // phdr
constexpr std::size_t kInstrumentBag = 20;                                        // inst
constexpr std::size_t kBagGenerator = 0, kBagModulator = 2;                       // pbag, ibag
constexpr std::size_t kOperator = 0, kAmount = 2, kRangeLow = 2, kRangeHigh = 3;  // pgen, igen
constexpr std::size_t kSampleStart = 20, kSampleEnd = 24, kLoopStart = 28, kLoopEnd = 32,
                      kSampleLink = 42, kSampleType = 44;  // shdr
}  // namespace field

constexpr std::uint16_t kKeyRangeGenerator = 43;
constexpr std::uint16_t kVelocityRangeGenerator = 44;
constexpr std::uint16_t kInstrumentGenerator = 41;
constexpr std::uint16_t kSampleGenerator = 53;
constexpr std::uint16_t kLinkedTypes = 2 | 4 | 8;  // right, left, linked
constexpr std::uint16_t kCompressedType = 0x10;
constexpr std::uint16_t kRomType = 0x8000;
constexpr std::size_t kDrumBank = 128;

// Thrown inside, to give up the cut with its reason.
struct Refused {
    SoundFontFault fault;
};

[[noreturn]] void Refuse(SoundFontFault fault) {
    throw Refused{fault};
}

void Require(bool holds, SoundFontFault fault) {
    if (!holds) Refuse(fault);
}

// `at + width` must lie inside `bytes`, as subspan does not check it; callers test sizes first. A
// width of up to 4 fits the result.
std::uint32_t Le(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t width) {
    return LittleEndian(bytes.subspan(at, width));
}

// Keeps just the low `width` bytes: with width 2, 0x12345 would be stored as 45 23.
void PutLe(std::span<std::uint8_t> bytes, std::size_t at, std::size_t width, std::uint32_t value) {
    PutLittleEndian(bytes.subspan(at, width), value);
}

// A span too short to hold the tag gives false instead of reading past its end. `tag` itself must
// have at least four characters.
bool IsTag(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view tag) {
    return bytes.size() >= at + 4 && std::memcmp(bytes.data() + at, tag.data(), 4) == 0;
}

// One table of fixed-size records, the last of them the terminal record.
struct Table {
    // A view into the bytes PresetData owns, so a Table must not outlive them.
    std::span<const std::uint8_t> bytes;
    std::size_t width = 0;

    // Counts the terminal record too, so the real records are 0 to Count() - 2. Loops and range
    // checks below therefore compare index + 1 with Count().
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
// Must keep the order of kTableLayout, because ReadPresetData fills the tables by position and
// CutSoundFont looks them up by these names.
enum TableIndex { Phdr, Pbag, Pmod, Pgen, Inst, Ibag, Imod, Igen, Shdr };

struct Source {
    std::uint64_t size = 0;
    const SourceRead& read;

    std::vector<std::uint8_t> Bytes(std::uint64_t offset, std::uint64_t count) const {
        Require(offset <= size && count <= size - offset, SoundFontFault::BadLayout);
        std::vector<std::uint8_t> bytes(count);
        Require(read(offset, bytes), SoundFontFault::Unreadable);
        return bytes;
    }
};

struct ChunkHead {
    std::array<std::uint8_t, 4> tag{};
    std::uint64_t data = 0;  // where its data starts
    std::uint64_t size = 0;
};

ChunkHead ReadHead(const Source& source, std::uint64_t at, std::uint64_t end,
                   std::string_view tag) {
    Require(at <= end && end - at >= 8, SoundFontFault::BadLayout);
    const auto bytes = source.Bytes(at, 8);
    ChunkHead head;
    std::copy_n(bytes.begin(), 4, head.tag.begin());
    head.data = at + 8;
    head.size = Le(bytes, 4, 4);
    // Odd sizes would need pad bytes, which FluidSynth does not read either.
    Require(IsTag(bytes, 0, tag) && head.size <= end - head.data && head.size % 2 == 0,
            SoundFontFault::BadLayout);
    return head;
}

// A LIST chunk of the given type, at `at`.
ChunkHead ReadList(const Source& source, std::uint64_t at, std::uint64_t end,
                   std::string_view type) {
    const ChunkHead head = ReadHead(source, at, end, "LIST");
    Require(head.size >= 4 && IsTag(source.Bytes(head.data, 4), 0, type),
            SoundFontFault::BadLayout);
    return head;
}

// Where a font's sample data stands.
struct SampleData {
    std::uint64_t smpl = 0;  // offset of the 16-bit points
    std::uint64_t points = 0;
    std::optional<std::uint64_t> sm24;  // offset of the low bytes, when usable
};

SampleData ReadSampleData(const Source& source, const ChunkHead& list) {
    const std::uint64_t end = list.data + list.size;
    const ChunkHead smpl = ReadHead(source, list.data + 4, end, "smpl");
    SampleData data{smpl.data, smpl.size / 2, std::nullopt};
    std::uint64_t at = smpl.data + smpl.size;
    if (at < end) {
        const ChunkHead sm24 = ReadHead(source, at, end, "sm24");
        // One low byte a point; otherwise FluidSynth ignores them, and so does the cut.
        if (sm24.size == data.points + data.points % 2) data.sm24 = sm24.data;
        at = sm24.data + sm24.size;
    }
    Require(at == end, SoundFontFault::BadLayout);
    return data;
}

// The tables view `bytes`. Moving the struct keeps them valid, since a moved vector hands over its
// buffer; a copy's tables would still point into the original.
struct PresetData {
    std::vector<std::uint8_t> bytes;
    std::array<Table, 9> tables;
};

PresetData ReadPresetData(const Source& source, const ChunkHead& list) {
    Require(list.size <= kMaxTableBytes, SoundFontFault::Unsupported);
    PresetData data{source.Bytes(list.data, list.size), {}};
    const std::span<const std::uint8_t> all = data.bytes;
    std::size_t at = 4;
    for (std::size_t i = 0; i < kTableLayout.size(); ++i) {
        const auto& [tag, width] = kTableLayout[i];
        Require(all.size() - at >= 8 && IsTag(all, at, tag), SoundFontFault::BadLayout);
        const std::size_t size = Le(all, at + 4, 4);
        at += 8;
        Require(size <= all.size() - at && size % width == 0, SoundFontFault::BadLayout);
        // At least the terminal record.
        Require(size >= width, SoundFontFault::BadTables);
        data.tables[i] = Table{all.subspan(at, size), width};
        at += size;
    }
    Require(at == all.size(), SoundFontFault::BadLayout);
    return data;
}

// The whole file's parts, checked as FluidSynth checks them.
struct Layout {
    std::vector<std::uint8_t> info;  // the INFO list, head and all
    SampleData samples;
    PresetData presets;
};

Layout ReadLayout(const Source& source) {
    Require(source.size >= 12, SoundFontFault::NotRiff);
    const auto riff = source.Bytes(0, 12);
    Require(IsTag(riff, 0, "RIFF"), SoundFontFault::NotRiff);
    Require(IsTag(riff, 8, "sfbk"), SoundFontFault::NotSoundFont);
    // FluidSynth refuses a file whose RIFF size is not the file's.
    Require(Le(riff, 4, 4) == source.size - 8, SoundFontFault::WrongSize);
    const ChunkHead info = ReadList(source, 12, source.size, "INFO");
    Require(info.size <= kMaxInfoBytes, SoundFontFault::Unsupported);
    const ChunkHead sdta = ReadList(source, info.data + info.size, source.size, "sdta");
    const ChunkHead pdta = ReadList(source, sdta.data + sdta.size, source.size, "pdta");
    Require(pdta.data + pdta.size == source.size, SoundFontFault::BadLayout);
    return {source.Bytes(12, 8 + info.size), ReadSampleData(source, sdta),
            ReadPresetData(source, pdta)};
}

// The notes of keys `keyLow` to `keyHigh` struck at velocities `low` to `high`.
NoteSet Square(std::uint32_t keyLow, std::uint32_t keyHigh, std::uint32_t low, std::uint32_t high) {
    if (keyLow > keyHigh || low > high) return {};
    // The velocities of key 0, then of every key, then only the keys asked for.
    NoteSet velocities = ~NoteSet() >> (128 * 128 - (high - low + 1)) << low;
    for (std::size_t keys = 1; keys < 128; keys *= 2) velocities |= velocities << (128 * keys);
    const NoteSet keys = ~NoteSet() >> (128 * (128 - (keyHigh - keyLow + 1))) << (128 * keyLow);
    return velocities & keys;
}

// A zone as FluidSynth reads it: a key range counts only as its first generator, a velocity
// range only as its first or after the key range, and its link to the next level (an instrument,
// a sample) is its last: what follows is dropped. A global zone has no link.
struct Zone {
    NoteSet notes;
    std::optional<std::size_t> link;
    std::optional<std::size_t> linkAt;  // the generator that links
};

// One level of the hierarchy (presets or instruments): headers, bags, modulators, generators.
class Level {
  public:
    Level(const Table& heads, std::size_t bagField, const Table& bags, const Table& mods,
          const Table& gens, std::uint16_t linkGenerator)
        : heads_(heads),
          bagField_(bagField),
          bags_(bags),
          mods_(mods),
          gens_(gens),
          linkGenerator_(linkGenerator),
          keptBags_(bags.Count(), true) {
        CheckOrder();
    }

    std::pair<std::size_t, std::size_t> Bags(std::size_t head) const {
        return {heads_.Field(head, bagField_, 2), heads_.Field(head + 1, bagField_, 2)};
    }

    // The zone's link, and with `notes` the notes it is played for.
    Zone ZoneOf(std::size_t bag, bool notes = false) const {
        std::array<std::uint32_t, 4> range{0, 127, 0, 127};  // keys, then velocities
        int level = 0;
        Zone zone;
        for (std::size_t g = Gens(bag).first; g < Gens(bag).second && !zone.link; ++g) {
            const std::uint32_t oper = gens_.Field(g, field::kOperator, 2);
            const bool keys = oper == kKeyRangeGenerator && level == 0;
            if (keys || (oper == kVelocityRangeGenerator && level <= 1)) {
                const std::size_t at = keys ? 0 : 2;
                range[at] = gens_.Field(g, field::kRangeLow, 1);
                range[at + 1] = std::min<std::uint32_t>(gens_.Field(g, field::kRangeHigh, 1), 127);
                level = keys ? 1 : 2;
            } else if (oper == linkGenerator_) {
                zone.link = gens_.Field(g, field::kAmount, 2);
                zone.linkAt = g;
            } else if (oper != kKeyRangeGenerator && oper != kVelocityRangeGenerator) {
                level = 2;
            }
        }
        if (notes) zone.notes = Square(range[0], range[1], range[2], range[3]);
        return zone;
    }

    // A zone left out of what Linked finds and Write copies.
    void DropBag(std::size_t bag) { keptBags_[bag] = false; }

    // The next level's records the kept headers' zones link to; the terminal record and what
    // lies past it are no records.
    std::set<std::size_t> Linked(const std::map<std::size_t, std::size_t>& heads,
                                 std::size_t nextCount) const {
        std::set<std::size_t> linked;
        for (const auto& [head, unused] : heads) {
            for (std::size_t b = Bags(head).first; b < Bags(head).second; ++b) {
                if (!keptBags_[b]) continue;
                const std::optional<std::size_t> link = ZoneOf(b).link;
                if (!link) continue;
                Require(*link + 1 < nextCount, SoundFontFault::BadTables);
                linked.insert(*link);
            }
        }
        return linked;
    }

    // Appends the kept headers and their zones to the four output tables, each zone's link
    // renumbered by `next`.
    void Write(const std::map<std::size_t, std::size_t>& heads,
               const std::map<std::size_t, std::size_t>& next,
               std::array<std::vector<std::uint8_t>, 4>& out) const {
        auto& [headsOut, bagsOut, modsOut, gensOut] = out;
        std::size_t bagCount = 0;
        for (const auto& [head, unused] : heads) {
            Append(headsOut, heads_.Record(head), bagField_, bagCount);
            for (std::size_t b = Bags(head).first; b < Bags(head).second; ++b) {
                if (!keptBags_[b]) continue;
                AppendBag(bagsOut, gensOut, modsOut);
                ++bagCount;
                const std::optional<std::size_t> linkAt = ZoneOf(b).linkAt;
                for (std::size_t g = Gens(b).first; g < Gens(b).second; ++g) {
                    const auto gen = gens_.Record(g);
                    if (g == linkAt)
                        Append(gensOut, gen, field::kAmount, next.at(Le(gen, field::kAmount, 2)));
                    else
                        gensOut.insert(gensOut.end(), gen.begin(), gen.end());
                }
                const auto mods = mods_.bytes.subspan(
                    Mods(b).first * mods_.width, (Mods(b).second - Mods(b).first) * mods_.width);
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
    std::pair<std::size_t, std::size_t> Gens(std::size_t bag) const {
        return {bags_.Field(bag, field::kBagGenerator, 2),
                bags_.Field(bag + 1, field::kBagGenerator, 2)};
    }
    std::pair<std::size_t, std::size_t> Mods(std::size_t bag) const {
        return {bags_.Field(bag, field::kBagModulator, 2),
                bags_.Field(bag + 1, field::kBagModulator, 2)};
    }

    // As FluidSynth requires: every header's zones, and every zone's generators and modulators,
    // in order and inside their tables, the terminal records' included. So no two headers share
    // a zone, and the cut reads each zone once.
    void CheckOrder() const {
        for (std::size_t h = 0; h + 1 < heads_.Count(); ++h)
            Require(Bags(h).first <= Bags(h).second, SoundFontFault::BadTables);
        Require(heads_.Field(heads_.Count() - 1, bagField_, 2) < bags_.Count(),
                SoundFontFault::BadTables);
        for (std::size_t b = 0; b + 1 < bags_.Count(); ++b)
            Require(Gens(b).first <= Gens(b).second && Mods(b).first <= Mods(b).second,
                    SoundFontFault::BadTables);
        const std::size_t last = bags_.Count() - 1;
        Require(bags_.Field(last, field::kBagGenerator, 2) < gens_.Count() &&
                    bags_.Field(last, field::kBagModulator, 2) < mods_.Count(),
                SoundFontFault::BadTables);
    }

    // A record with one 16-bit index replaced. The cut keeps a part of tables whose indices are
    // in order and inside them (CheckOrder), so every index it writes fits in 16 bits as theirs do.
    static void Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> record,
                       std::size_t field, std::size_t index) {
        const std::size_t at = out.size();
        out.insert(out.end(), record.begin(), record.end());
        PutLe(std::span(out).subspan(at), field, 2, static_cast<std::uint32_t>(index));
    }

    // A bag pointing at the ends of the generators and modulators written so far.
    void AppendBag(std::vector<std::uint8_t>& bags, const std::vector<std::uint8_t>& gens,
                   const std::vector<std::uint8_t>& mods) const {
        const std::size_t gensSoFar = gens.size() / gens_.width;
        const std::size_t modsSoFar = mods.size() / mods_.width;
        bags.resize(bags.size() + bags_.width);
        const std::span<std::uint8_t> bag = std::span(bags).last(bags_.width);
        PutLe(bag, field::kBagGenerator, 2, static_cast<std::uint32_t>(gensSoFar));
        PutLe(bag, field::kBagModulator, 2, static_cast<std::uint32_t>(modsSoFar));
    }

    const Table& heads_;
    const std::size_t bagField_;
    const Table& bags_;
    const Table& mods_;
    const Table& gens_;
    const std::uint16_t linkGenerator_;
    std::vector<bool> keptBags_;
};

// The source's records to keep, and the new index of each kept one.
using Keep = std::map<std::size_t, std::size_t>;

Keep Numbered(const std::set<std::size_t>& kept) {
    Keep numbered;
    // The set is walked in ascending order and the size is taken before the insertion, so {3, 7,
    // 9} becomes 3 to 0, 7 to 1 and 9 to 2. Kept records thus stay in their source order.
    for (const std::size_t old : kept) numbered.emplace(old, numbered.size());
    return numbered;
}

Keep PresetsOfPrograms(const Table& phdr, const ProgramSet& programs) {
    std::set<std::size_t> kept;
    for (std::size_t p = 0; p + 1 < phdr.Count(); ++p)
        if (const std::size_t program = phdr.Field(p, field::kPresetProgram, 2);
            program < programs.size() && programs[program])
            kept.insert(p);
    return Numbered(kept);
}

// The notes each kept preset is struck with: its program's in its kind of bank; and for the
// piano, the melodic notes of every program with no preset in bank 0, which FluidSynth plays on it.
std::map<std::size_t, NoteSet> PresetNotes(const Table& phdr, const Keep& presets,
                                           const TuneNotes& notes) {
    std::set<std::size_t> inBankZero;
    for (std::size_t p = 0; p + 1 < phdr.Count(); ++p)
        if (phdr.Field(p, field::kPresetBank, 2) == 0)
            inBankZero.insert(phdr.Field(p, field::kPresetProgram, 2));
    NoteSet fallBack;
    for (const auto& [program, played] : notes.melodic)
        if (!inBankZero.contains(program)) fallBack |= played;
    std::map<std::size_t, NoteSet> struck;
    for (const auto& [p, unused] : presets) {
        const std::size_t program = phdr.Field(p, field::kPresetProgram, 2);
        const std::size_t bank = phdr.Field(p, field::kPresetBank, 2);
        const ProgramNotes& played = bank == kDrumBank ? notes.drums : notes.melodic;
        if (const auto found = played.find(program); found != played.end())
            struck[p] = found->second;
        if (bank == 0 && program == 0) struck[p] |= fallBack;
    }
    return struck;
}

// Drops the zones of the kept headers that none of their notes fall in; gives the notes that
// reach each record of the next level through what is kept.
std::map<std::size_t, NoteSet> DropUnplayedZones(Level& level, const Keep& heads,
                                                 const std::map<std::size_t, NoteSet>& played) {
    std::map<std::size_t, NoteSet> reached;
    const NoteSet none;
    for (const auto& [head, unused] : heads) {
        const auto found = played.find(head);
        const NoteSet& notes = found == played.end() ? none : found->second;
        for (std::size_t b = level.Bags(head).first; b < level.Bags(head).second; ++b) {
            const Zone zone = level.ZoneOf(b, true);
            if (!zone.link) continue;  // a global zone applies to every zone of its header
            const NoteSet here = notes & zone.notes;
            if (here.none())
                level.DropBag(b);
            else
                reached[*zone.link] |= here;
        }
    }
    return reached;
}

// A stereo sample brings its other half.
void AddPartners(const Table& shdr, std::set<std::size_t>& samples) {
    for (const std::size_t s : std::set(samples)) {
        const std::size_t link = shdr.Field(s, field::kSampleLink, 2);
        if ((shdr.Field(s, field::kSampleType, 2) & kLinkedTypes) && link + 1 < shdr.Count())
            samples.insert(link);
    }
}

// A kept sample's stretch of points in the source, and the zeros that complete its guard.
struct SampleSpan {
    std::uint64_t from = 0;
    std::uint64_t count = 0;
    std::uint64_t zeros = 0;
};

// Each kept sample's points, with its loop and the guard points after it, one after another;
// and their headers, moved to match.
struct SampleLayout {
    std::vector<std::uint8_t> shdr;
    std::vector<SampleSpan> spans;
    std::uint64_t points = 0;
};

SampleLayout LaySamples(const Table& table, const Keep& kept, const SampleData& data) {
    SampleLayout layout;
    for (const auto& [s, unused] : kept) {
        const auto record = table.Record(s);
        const std::uint32_t type = Le(record, field::kSampleType, 2);
        const std::uint64_t start = Le(record, field::kSampleStart, 4);
        const std::uint64_t end = Le(record, field::kSampleEnd, 4);
        const std::uint64_t loopStart = Le(record, field::kLoopStart, 4);
        const std::uint64_t loopEnd = Le(record, field::kLoopEnd, 4);
        // Loop points outside the data are left to FluidSynth's own mending, on the whole file.
        Require(!(type & (kRomType | kCompressedType)) && start <= end &&
                    std::max({end, loopStart, loopEnd}) <= data.points,
                SoundFontFault::Unsupported);
        const std::uint64_t from = std::min({start, loopStart, loopEnd});
        const std::uint64_t to = std::max({end, loopStart, loopEnd}) + kGuardPoints;
        const std::uint64_t copied = std::min(to, data.points) - from;
        const std::size_t at = layout.shdr.size();
        layout.shdr.insert(layout.shdr.end(), record.begin(), record.end());
        const std::span<std::uint8_t> moved = std::span(layout.shdr).subspan(at);
        for (const std::size_t point :
             {field::kSampleStart, field::kSampleEnd, field::kLoopStart, field::kLoopEnd}) {
            const std::uint64_t value = Le(record, point, 4) - from + layout.points;
            Require(value <= std::numeric_limits<std::uint32_t>::max(),
                    SoundFontFault::Unsupported);
            PutLe(moved, point, 4, static_cast<std::uint32_t>(value));
        }
        const std::size_t link = Le(record, field::kSampleLink, 2);
        if ((type & kLinkedTypes) && kept.contains(link))
            PutLe(moved, field::kSampleLink, 2, static_cast<std::uint32_t>(kept.at(link)));
        layout.spans.push_back({from, copied, to - from - copied});
        layout.points += to - from;
    }
    const auto terminal = table.Record(table.Count() - 1);
    layout.shdr.insert(layout.shdr.end(), terminal.begin(), terminal.end());
    return layout;
}

}  // namespace

// Builds the cut file from front to back as a list of pieces, each either bytes held in memory or
// a range of the source. Sample data thus stays in the source until Read asks for it, and the
// order of the calls is the layout of the file.
class SoundFontImageBuilder {
  public:
    explicit SoundFontImageBuilder(SourceRead source) { image_.source_ = std::move(source); }

    void Memory(std::span<const std::uint8_t> bytes) {
        // The piece is noted before its bytes are appended, so the current length of the memory
        // block is where they will start.
        Add(bytes.size(), true, image_.memory_.size());
        image_.memory_.insert(image_.memory_.end(), bytes.begin(), bytes.end());
    }

    void FromSource(std::uint64_t offset, std::uint64_t length) {
        auto& pieces = image_.pieces_;
        // A range that continues the previous one extends it: 100 bytes from 500 followed by 40
        // from 600 become one piece of 140. This happens when a kept sample starts where the guard
        // points of the one before it end.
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
        // The size field leaves out the eight header bytes but includes the list type, so callers
        // pass the size of the contents without the type.
        PutLe(head, 4, 4, static_cast<std::uint32_t>(size + type.size()));
        head.insert(head.end(), type.begin(), type.end());
        Memory(head);
    }

    // Moves the image out, so it must be the last call on the builder.
    SoundFontImage Take() { return std::move(image_); }

  private:
    void Add(std::uint64_t length, bool inMemory, std::uint64_t from) {
        // Empty pieces are dropped, which keeps the starts strictly rising for the search in Read.
        // Callers may therefore pass empty runs of guard zeros.
        if (length == 0) return;
        image_.pieces_.push_back({image_.size_, length, inMemory, from});
        image_.size_ += length;
    }

    SoundFontImage image_;
};

bool SoundFontImage::Read(std::uint64_t offset, std::span<std::uint8_t> into) const {
    // The request must fit completely; there are no short reads. The subtraction cannot wrap
    // because the offset has been compared first.
    if (offset > size_ || into.size() > size_ - offset) return false;
    // The piece that holds `offset`: the last one starting at or before it.
    auto piece = std::upper_bound(pieces_.begin(), pieces_.end(), offset,
                                  [](std::uint64_t at, const Piece& p) { return at < p.at; }) -
                 1;
    for (; !into.empty(); ++piece) {
        const std::uint64_t within = offset - piece->at;
        // Takes what this piece still holds, then goes on with the next. With pieces at 0 to 99
        // and 100 to 149, reading 30 bytes from 90 takes 10 from the first and 20 from the second.
        // If the source fails, `into` may be partly filled.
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

namespace {

// The cut file: the source's INFO, the kept samples' points (and their low bytes), the tables.
SoundFontImage Build(SourceRead read, const Layout& layout, const SampleLayout& samples,
                     const std::array<const std::vector<std::uint8_t>*, 9>& tables) {
    std::uint64_t pdtaSize = 0;
    for (const auto* table : tables) pdtaSize += 8 + table->size();
    const bool wide = layout.samples.sm24.has_value();
    const std::uint64_t points = samples.points;
    const std::uint64_t lowBytes = points + points % 2;
    const std::uint64_t sdtaSize = 8 + 2 * points + (wide ? 8 + lowBytes : 0);
    const std::uint64_t total = 4 + layout.info.size() + (12 + sdtaSize) + (12 + pdtaSize);
    Require(total <= std::numeric_limits<std::uint32_t>::max(), SoundFontFault::Unsupported);

    SoundFontImageBuilder image(std::move(read));
    image.Head("RIFF", total - 4, "sfbk");
    image.Memory(layout.info);
    image.Head("LIST", sdtaSize, "sdta");
    image.Head("smpl", 2 * points);
    for (const SampleSpan& span : samples.spans) {
        image.FromSource(layout.samples.smpl + 2 * span.from, 2 * span.count);
        image.Memory(std::vector<std::uint8_t>(2 * span.zeros));
    }
    if (wide) {
        image.Head("sm24", lowBytes);
        for (const SampleSpan& span : samples.spans) {
            image.FromSource(*layout.samples.sm24 + span.from, span.count);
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

SoundFontImage Cut(std::uint64_t sourceSize, SourceRead read, const ProgramSet& programs,
                   const TuneNotes* notes) {
    const Layout layout = ReadLayout(Source{sourceSize, read});
    const auto& t = layout.presets.tables;
    Level presetLevel(t[Phdr], field::kPresetBag, t[Pbag], t[Pmod], t[Pgen], kInstrumentGenerator);
    Level instrumentLevel(t[Inst], field::kInstrumentBag, t[Ibag], t[Imod], t[Igen],
                          kSampleGenerator);

    const Keep presets = PresetsOfPrograms(t[Phdr], programs);
    std::map<std::size_t, NoteSet> instrumentNotes;
    if (notes)
        instrumentNotes =
            DropUnplayedZones(presetLevel, presets, PresetNotes(t[Phdr], presets, *notes));
    const Keep instruments = Numbered(presetLevel.Linked(presets, t[Inst].Count()));
    if (notes) DropUnplayedZones(instrumentLevel, instruments, instrumentNotes);
    std::set<std::size_t> sampleSet = instrumentLevel.Linked(instruments, t[Shdr].Count());
    AddPartners(t[Shdr], sampleSet);
    const Keep samples = Numbered(sampleSet);

    const SampleLayout laid = LaySamples(t[Shdr], samples, layout.samples);
    std::array<std::vector<std::uint8_t>, 4> presetTables, instrumentTables;
    presetLevel.Write(presets, instruments, presetTables);
    instrumentLevel.Write(instruments, samples, instrumentTables);
    return Build(std::move(read), layout, laid,
                 {&presetTables[0], &presetTables[1], &presetTables[2], &presetTables[3],
                  &instrumentTables[0], &instrumentTables[1], &instrumentTables[2],
                  &instrumentTables[3], &laid.shdr});
}

}  // namespace

std::optional<SoundFontImage> CutSoundFont(std::uint64_t sourceSize, SourceRead read,
                                           const ProgramSet& programs, const TuneNotes* notes,
                                           SoundFontFault* fault) {
    try {
        SoundFontImage image = Cut(sourceSize, std::move(read), programs, notes);
        if (fault) *fault = SoundFontFault::None;
        return image;
    } catch (const Refused& refused) {
        if (fault) *fault = refused.fault;
        return std::nullopt;
    }
}
