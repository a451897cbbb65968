// A SoundFont cut down to the presets a tune can reach. FluidSynth keeps every preset, instrument
// and zone of the file it loads, whatever the tune plays; the cut keeps them out of memory.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <vector>

// Reads bytes of the source file at an offset; false when they cannot all be read.
using SourceRead = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> into)>;

// The cut file, made of pieces: its header and tables in memory, each kept sample's data read
// from the source when asked for, so the samples are not held twice. Immutable once made, and
// read from any thread.
class SoundFontImage {
  public:
    std::uint64_t Size() const { return size_; }
    // Copies the image's bytes from `offset` on; false past its end or when the source fails.
    bool Read(std::uint64_t offset, std::span<std::uint8_t> into) const;

  private:
    friend class SoundFontImageBuilder;

    struct Piece {
        std::uint64_t at = 0;  // where it starts in the image
        std::uint64_t length = 0;
        bool inMemory = false;
        std::uint64_t from = 0;  // offset in memory_, or in the source
    };

    std::vector<std::uint8_t> memory_;
    std::vector<Piece> pieces_;
    SourceRead source_;
    std::uint64_t size_ = 0;
};

// The program numbers a tune asks for, as the bytes of its program changes (0 to 255).
using ProgramSet = std::bitset<256>;

// The keys and velocities a tune strikes with each program: one bit a note, at key * 128 +
// velocity; for the melodic banks' presets and for the drum bank's (128) apart.
using NoteSet = std::bitset<128 * 128>;
using ProgramNotes = std::map<std::size_t, NoteSet>;
struct TuneNotes {
    ProgramNotes melodic;
    ProgramNotes drums;
};

// Why a file was not cut: a fault of the file, which FluidSynth refuses as well, or a SoundFont
// the cut does not read (FluidSynth may).
enum class SoundFontFault {
    None,
    Unreadable,    // a read of the file failed
    NotRiff,       // not a RIFF file at all
    NotSoundFont,  // a RIFF file of another kind
    WrongSize,     // not the size its header gives: cut short, or more after it
    BadLayout,     // its parts (INFO, sdta, pdta and their chunks) are not as the format has them
    BadTables,     // its tables point outside themselves, or out of order
    Unsupported,   // compressed or ROM samples, tables larger than any real file's
};

// Keeps every preset whose program number is in `programs`, in any bank and in the source's
// order, with the instruments and samples those presets use, every byte of them as the source
// has it. Whatever bank a tune selects, FluidSynth's lookup of one of those programs, and its
// fall-backs to bank 0 or to the drum kit's program 0 (keep 0 in the set), finds exactly what
// it finds in the whole file. Gives nothing for a file it does not wholly understand, with the
// reason in `fault`; such a file is loaded whole, as FluidSynth reads it.
// With `notes`, a kept preset keeps only the zones one of its program's notes falls in (by their
// key and velocity ranges, read as FluidSynth reads them), and an instrument only the zones a
// note reaching it through those falls in, with the samples of what is kept: FluidSynth picks a
// note's zones by its key and velocity alone, so the tune's every note sounds as it does from the
// whole file, while a General MIDI piano's or drum kit's dozens of unplayed samples stay out of
// memory. Global zones are always kept. The piano (bank 0, program 0) also keeps what the melodic
// notes of a program with no preset in bank 0 reach, as FluidSynth falls back to it for them.
// Its time grows with the file's tables, whatever they hold.
std::optional<SoundFontImage> CutSoundFont(std::uint64_t sourceSize, SourceRead source,
                                           const ProgramSet& programs,
                                           const TuneNotes* notes = nullptr,
                                           SoundFontFault* fault = nullptr);
