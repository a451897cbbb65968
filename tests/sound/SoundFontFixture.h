// A small SoundFont 2 made in memory, with presets in several banks, a stereo pair, global
// zones and modulators: the shapes a cut must carry over.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace soundtest {

namespace sf2 {

using Bytes = std::vector<std::uint8_t>;

// Little-endian; widths past four bytes are zero-filled.
inline void Put(Bytes& b, std::uint32_t v, int width) {
    // Shifting a 32-bit value by 32 or more is undefined, so bytes past the fourth are plain
    // zeros. A width of 12 can thus blank several fields at once.
    for (int i = 0; i < width; ++i) b.push_back(i < 4 ? static_cast<std::uint8_t>(v >> 8 * i) : 0);
}

inline void PutName(Bytes& b, const std::string& name) {
    // Always 20 bytes: a shorter name is filled with zeros, and a longer one is cut off and has no
    // closing zero.
    for (std::size_t i = 0; i < 20; ++i) b.push_back(i < name.size() ? name[i] : 0);
}

// A type such as INFO stands before the body and counts in the size: a 10-byte body with a type
// gets size 14 and takes 18 bytes. No pad byte is added, so bodies must have an even length, which
// is why the INAM text ends in two zeros.
inline Bytes Chunk(const char* tag, const Bytes& body, const char* type = nullptr) {
    Bytes b(tag, tag + 4);
    Put(b, static_cast<std::uint32_t>(body.size() + (type ? 4 : 0)), 4);
    if (type) b.insert(b.end(), type, type + 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Generators are written in the order given. A key range belongs first and the instrument or
// sample last; a first zone without that last one is global.
struct Zone {
    std::vector<std::pair<std::uint16_t, std::uint16_t>> generators;
    // A count only: Level makes up the modulators themselves.
    int modulators = 0;
};

struct Header {  // a preset or an instrument
    std::string name;
    // Program and bank are written for presets only; instruments leave them at 0.
    std::uint16_t program = 0;
    std::uint16_t bank = 0;
    std::vector<Zone> zones;
};

// Type 4 is the left half of a stereo pair and 2 the right; each half gives the other's index in
// the sample list as its link.
struct Sample {
    std::string name;
    std::uint32_t points = 400;
    std::uint16_t type = 1;  // mono
    std::uint16_t link = 0;
};

constexpr std::uint16_t KeyRange = 43, Instrument = 41, SampleId = 53, SampleModes = 54,
                        Attenuation = 48, Pan = 17;

// The bags, modulators and generators of one level, and the headers pointing into them.
inline void Level(const std::vector<Header>& heads, bool presets, Bytes& h, Bytes& bag, Bytes& mod,
                  Bytes& gen) {
    // Running totals that serve as indexes. A header stores how many bags came before it, and a
    // bag how many generators and modulators did, so a record's entries end where those of the
    // next record begin.
    std::uint32_t bags = 0, mods = 0, gens = 0;
    auto head = [&](const Header& x) {
        PutName(h, x.name);
        if (presets) {
            Put(h, x.program, 2);
            Put(h, x.bank, 2);
        }
        Put(h, bags, 2);
        // Brings a preset header to 20 + 2 + 2 + 2 + 12 = 38 bytes; an instrument header ends at
        // 22.
        if (presets) Put(h, 0, 12);
    };
    for (const Header& x : heads) {
        head(x);
        for (const Zone& z : x.zones) {
            Put(bag, gens, 2);
            Put(bag, mods, 2);
            ++bags;
            for (int m = 0; m < z.modulators; ++m) {
                Put(mod, 0x0502, 2);  // velocity, negative
                Put(mod, Attenuation, 2);
                Put(mod, static_cast<std::uint32_t>(100 + m), 2);
                Put(mod, 0, 4);
                ++mods;
            }
            for (const auto& [op, amount] : z.generators) {
                Put(gen, op, 2);
                Put(gen, amount, 2);
                ++gens;
            }
        }
    }
    // The closing header, bag, modulator and generator are needed because a range ends at the next
    // record's index. Without them the last instrument or preset would have no end.
    head(Header{presets ? "EOP" : "EOI", 0, 0, {}});
    Put(bag, gens, 2);
    Put(bag, mods, 2);
    Put(mod, 0, 10);
    Put(gen, 0, 4);
}

// The whole file: the INFO list's chunks, the samples, and the nine hydra chunks in their order.
inline Bytes FontFile(const Bytes& info, const Bytes& smpl, const std::array<Bytes, 9>& hydra) {
    static constexpr const char* kTags[] = {"phdr", "pbag", "pmod", "pgen", "inst",
                                            "ibag", "imod", "igen", "shdr"};
    Bytes pdta;
    for (size_t i = 0; i < hydra.size(); ++i) {
        const Bytes c = Chunk(kTags[i], hydra[i]);
        pdta.insert(pdta.end(), c.begin(), c.end());
    }
    Bytes body;
    for (const Bytes& c : {Chunk("LIST", info, "INFO"), Chunk("LIST", Chunk("smpl", smpl), "sdta"),
                           Chunk("LIST", pdta, "pdta")})
        body.insert(body.end(), c.begin(), c.end());
    return Chunk("RIFF", body, "sfbk");
}

inline Bytes SoundFont(const std::vector<Header>& presets, const std::vector<Header>& instruments,
                       const std::vector<Sample>& samples) {
    Bytes smpl, shdr;
    int index = 0;
    for (const Sample& s : samples) {
        const auto start = static_cast<std::uint32_t>(smpl.size() / 2);
        for (std::uint32_t i = 0; i < s.points + 46; ++i) {
            const double wave =
                i < s.points ? 9000 * std::sin(6.283185307 * i * (index + 1) / 50.0) : 0;
            Put(smpl, static_cast<std::uint16_t>(static_cast<std::int16_t>(wave)), 2);
        }
        PutName(shdr, s.name);
        for (const std::uint32_t at : {start, start + s.points, start + 8, start + s.points - 8})
            Put(shdr, at, 4);
        Put(shdr, 22050, 4);
        shdr.push_back(60);
        shdr.push_back(0);
        Put(shdr, s.link, 2);
        Put(shdr, s.type, 2);
        ++index;
    }
    PutName(shdr, "EOS");
    Put(shdr, 0, 26);

    Bytes phdr, pbag, pmod, pgen, inst, ibag, imod, igen;
    Level(presets, true, phdr, pbag, pmod, pgen);
    Level(instruments, false, inst, ibag, imod, igen);
    Bytes info = Chunk("ifil", {2, 0, 1, 0});
    for (const Bytes& c : {Chunk("isng", Bytes{'E', 'M', 'U', '8', '0', '0', '0', 0}),
                           Chunk("INAM", Bytes{'T', 'i', 'n', 'y', 0, 0})})
        info.insert(info.end(), c.begin(), c.end());
    return FontFile(info, smpl, {phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr});
}

// A font whose `kept` presets of program 0 all claim the same `zones` zones: each lies before a
// preset of another program whose zones start at the end, so the bags go back and forth, as no
// writer of SoundFonts puts them and FluidSynth refuses. Each zone plays the one instrument.
inline Bytes SharedZonesSoundFont(int kept, std::uint32_t zones) {
    Bytes phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr, smpl;
    for (int i = 0; i < 2 * kept; ++i) {
        PutName(phdr, i % 2 ? "Other" : "Piano");
        Put(phdr, i % 2 ? 99 : 0, 2);
        Put(phdr, 0, 2);
        Put(phdr, i % 2 ? zones : 0, 2);
        Put(phdr, 0, 12);
    }
    PutName(phdr, "EOP");
    Put(phdr, 0, 4);
    Put(phdr, zones, 2);
    Put(phdr, 0, 12);
    for (std::uint32_t z = 0; z <= zones; ++z) {
        Put(pbag, z, 2);
        Put(pbag, 0, 2);
        Put(pgen, z < zones ? Instrument : 0, 2);
        Put(pgen, 0, 2);
    }
    Put(pmod, 0, 10);
    PutName(inst, "PianoI");
    Put(inst, 0, 2);
    PutName(inst, "EOI");
    Put(inst, 1, 2);
    for (const std::uint32_t g : {0u, 1u}) {
        Put(ibag, g, 2);
        Put(ibag, 0, 2);
    }
    Put(imod, 0, 10);
    for (const std::uint32_t v : {std::uint32_t(SampleId), 0u, 0u, 0u}) Put(igen, v, 2);
    for (int i = 0; i < 446; ++i) Put(smpl, i < 400 ? (i * 97) % 9000 : 0, 2);
    PutName(shdr, "Piano");
    for (const std::uint32_t at : {0u, 400u, 8u, 392u, 22050u}) Put(shdr, at, 4);
    for (const std::uint32_t b : {60u, 0u}) shdr.push_back(static_cast<std::uint8_t>(b));
    Put(shdr, 0, 2);
    Put(shdr, 1, 2);
    PutName(shdr, "EOS");
    Put(shdr, 0, 26);
    return FontFile(Chunk("ifil", {2, 0, 1, 0}), smpl,
                    {phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr});
}

}  // namespace sf2

// Presets 0:0 piano, 0:5 keys (a stereo pair under a global zone), 8:5 pad, 128:0 kit (two
// drums by key range), 0:33 bass; six samples. Modulators in the keys' zones.
inline sf2::Bytes TinySoundFont() {
    using namespace sf2;
    const std::uint16_t looped = 1;
    // KeysI opens with a zone that names no sample, which makes it the global one for the two
    // after it. A key range packs its low key in the low byte and its high key above: 35 | 40 << 8
    // covers keys 35 to 40.
    const std::vector<Header> instruments{
        {"PianoI", 0, 0, {{{{SampleModes, looped}, {SampleId, 0}}}}},
        {"KeysI",
         0,
         0,
         {{{{Attenuation, 20}}, 1},
          {{{Pan, 0xFE0C /* -500 */}, {SampleModes, looped}, {SampleId, 1}}, 1},
          {{{Pan, 500}, {SampleModes, looped}, {SampleId, 2}}}}},
        {"KitI",
         0,
         0,
         {{{{KeyRange, 35 | 40 << 8}, {SampleId, 3}}},
          {{{KeyRange, 41 | 60 << 8}, {SampleId, 4}}}}},
        {"BassI", 0, 0, {{{{SampleModes, looped}, {SampleId, 5}}}}},
    };
    // Keys and Pad share instrument 1, so it is needed as long as either preset is kept.
    const std::vector<Header> presets{
        {"Piano", 0, 0, {{{{Instrument, 0}}}}},
        {"Keys", 5, 0, {{{{Attenuation, 10}}, 1}, {{{Instrument, 1}}}}},
        {"Pad", 5, 8, {{{{KeyRange, 0 | 127 << 8}, {Instrument, 1}}}}},
        {"Kit", 0, 128, {{{{Instrument, 2}}}}},
        {"Bass", 33, 0, {{{{Instrument, 3}}}}},
    };
    const std::vector<Sample> samples{
        {"Piano", 400}, {"KeysL", 300, 4, 2}, {"KeysR", 300, 2, 1},
        {"Kick", 200},  {"Snare", 250},       {"Bass", 500},
    };
    return SoundFont(presets, instruments, samples);
}

}  // namespace soundtest
