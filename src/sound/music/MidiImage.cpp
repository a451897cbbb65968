// Walks the chunks and track events of a Standard MIDI File image, keeping only what is asked.
#include "MidiImage.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "ByteOrder.h"

namespace {

// The notes held down at one tick, gathered over the tracks: each with the tick it was struck.
struct HeldNotes {
    std::uint32_t at = 0;
    std::vector<std::pair<std::uint32_t, HeldNote>> down;
};

// Reads one track's events; fails on anything that runs past the track's end.
class TrackReader {
  public:
    TrackReader(std::span<const std::uint8_t> track, ProgramSet* programs, HeldNotes* held)
        : track_(track), programs_(programs), held_(held) {}

    bool ReadAll() {
        while (pos_ < track_.size()) {
            if (!Delta() || !Event()) return false;
            if (ended_) break;
        }
        return true;
    }

  private:
    std::optional<std::uint8_t> Byte() {
        if (pos_ >= track_.size()) return std::nullopt;
        return track_[pos_++];
    }

    // A variable-length quantity of at most four bytes, as FluidSynth reads it.
    std::optional<std::uint32_t> Quantity() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const auto b = Byte();
            if (!b) return std::nullopt;
            value = value << 7 | (*b & 0x7Fu);
            if (!(*b & 0x80)) return value;
        }
        return std::nullopt;
    }

    bool Skip(std::uint32_t count) {
        if (count > track_.size() - pos_) return false;
        pos_ += count;
        return true;
    }

    bool Delta() {
        const auto delta = Quantity();
        if (delta) now_ += *delta;
        return delta.has_value();
    }

    // A note struck before the tick is down until a later release; one struck at the tick or
    // after it is the player's to strike.
    void Note(std::uint8_t status, std::uint8_t key, std::uint8_t velocity) {
        if (!held_) return;
        const std::uint8_t channel = status & 0x0F;
        const bool on = (status & 0xF0) == 0x90 && velocity > 0;
        auto& down = held_->down;
        const auto same = std::find_if(down.begin(), down.end(), [&](const auto& note) {
            return note.second.channel == channel && note.second.key == key;
        });
        if (now_ <= held_->at && same != down.end()) down.erase(same);
        if (on && now_ < held_->at) down.push_back({now_, HeldNote{channel, key, velocity}});
    }

    bool Event() {
        const auto first = Byte();
        if (!first) return false;
        std::uint8_t status = *first;
        if (!(status & 0x80)) {
            if (!(running_ & 0x80)) return false;
            status = running_;
            --pos_;  // the byte read was the first data byte
        }
        running_ = status;
        if (status == 0xF0 || status == 0xF7) {
            const auto length = Quantity();
            return length && Skip(*length);
        }
        if (status == 0xFF) return Meta();
        if (status >= 0xF0) return false;  // no system common or real-time message in a file
        const bool program = (status & 0xF0) == 0xC0;
        if (program && programs_ && pos_ < track_.size()) programs_->set(track_[pos_]);
        const bool oneDataByte = program || (status & 0xF0) == 0xD0;
        const bool note = (status & 0xF0) == 0x80 || (status & 0xF0) == 0x90;
        if (note && pos_ + 1 < track_.size()) Note(status, track_[pos_], track_[pos_ + 1]);
        return Skip(oneDataByte ? 1 : 2);
    }

    bool Meta() {
        const auto type = Byte();
        const auto length = type ? Quantity() : std::nullopt;
        if (!length || !Skip(*length)) return false;
        // FluidSynth drops the whole file over these events at another length.
        switch (*type) {
            case 0x2F:
                ended_ = true;
                return *length == 0;
            case 0x51:
                return *length == 3;
            case 0x54:
                return *length == 5;
            case 0x58:
                return *length == 4;
            case 0x59:
                return *length == 2;
            default:
                return true;
        }
    }

    std::span<const std::uint8_t> track_;
    ProgramSet* programs_;
    HeldNotes* held_;
    std::uint32_t now_ = 0;
    std::size_t pos_ = 0;
    std::uint8_t running_ = 0;
    bool ended_ = false;
};

// Walks the whole image, gathering the programs of its tracks into `programs` and the notes held
// at a tick into `held` when given.
bool ReadImage(std::span<const std::uint8_t> image, ProgramSet* programs, HeldNotes* held) {
    constexpr std::size_t kChunkHead = 8;
    if (image.size() < kChunkHead + 6) return false;
    if (BigEndian(image.subspan(0, 4)) != 0x4D546864u /* MThd */) return false;
    if (BigEndian(image.subspan(4, 4)) != 6) return false;
    const std::uint32_t format = BigEndian(image.subspan(8, 2));
    const std::uint32_t tracks = BigEndian(image.subspan(10, 2));
    const std::uint32_t division = BigEndian(image.subspan(12, 2));
    // SMPTE time (top bit set) is not played by FluidSynth; no ticks a beat means no time.
    if (format > 2 || tracks == 0 || division == 0 || (division & 0x8000)) return false;

    std::size_t pos = kChunkHead + 6;
    std::uint32_t found = 0;
    while (found < tracks) {
        if (image.size() - pos < kChunkHead) return false;
        const auto tag = image.subspan(pos, 4);
        for (const std::uint8_t c : tag)
            if (c < 0x20 || c > 0x7E) return false;
        const std::uint32_t length = BigEndian(image.subspan(pos + 4, 4));
        pos += kChunkHead;
        if (length > image.size() - pos) return false;
        if (BigEndian(tag) == 0x4D54726Bu /* MTrk */) {
            if (!TrackReader(image.subspan(pos, length), programs, held).ReadAll()) return false;
            ++found;
        }
        pos += length;
    }
    return true;
}

}  // namespace

bool IsPlayableMidiImage(std::span<const std::uint8_t> image) {
    return ReadImage(image, nullptr, nullptr);
}

ProgramSet MidiPrograms(std::span<const std::uint8_t> image) {
    ProgramSet programs;
    programs.set(0);  // every channel's program until the tune changes it, and the drums' fall-back
    ReadImage(image, &programs, nullptr);
    return programs;
}

std::vector<HeldNote> NotesHeldAt(std::span<const std::uint8_t> image, std::uint32_t tick) {
    HeldNotes held{tick, {}};
    ReadImage(image, nullptr, &held);
    std::stable_sort(held.down.begin(), held.down.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<HeldNote> notes;
    for (const auto& [struck, note] : held.down) notes.push_back(note);
    return notes;
}
