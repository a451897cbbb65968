// Walks the chunks and track events of a Standard MIDI File image, keeping only what is asked.
#include "MidiImage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "ByteOrder.h"

namespace {

// The notes held down at one tick, gathered over the tracks: each with the tick it was struck.
struct HeldNotes {
    std::uint32_t at = 0;
    std::vector<std::pair<std::uint32_t, HeldNote>> down;
};

// A channel's program changes, bank selects and struck notes, in the order of their ticks.
struct ChannelEvent {
    enum Kind : std::uint8_t { Program, Bank, Note };
    std::uint32_t tick = 0;
    Kind kind = Note;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};
using ChannelEvents = std::array<std::vector<ChannelEvent>, 16>;

// What a walk over the image gathers; each part only when asked for.
struct Gathered {
    ProgramSet* programs = nullptr;
    HeldNotes* held = nullptr;
    ChannelEvents* events = nullptr;
};

// Reads one track's events; fails on anything that runs past the track's end.
class TrackReader {
  public:
    TrackReader(std::span<const std::uint8_t> track, const Gathered& gathered)
        : track_(track),
          programs_(gathered.programs),
          held_(gathered.held),
          events_(gathered.events) {}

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
        // FluidSynth takes no escaped sequence (0xF7): it drops the whole file over one.
        if (status == 0xF0) {
            const auto length = Quantity();
            return length && Skip(*length);
        }
        if (status == 0xFF) return Meta();
        if (status >= 0xF0) return false;  // no system common or real-time message in a file
        const bool program = (status & 0xF0) == 0xC0;
        if (program && programs_ && pos_ < track_.size()) programs_->set(track_[pos_]);
        if (events_ && pos_ < track_.size()) Gather(status);
        const bool oneDataByte = program || (status & 0xF0) == 0xD0;
        const bool note = (status & 0xF0) == 0x80 || (status & 0xF0) == 0x90;
        if (note && pos_ + 1 < track_.size()) Note(status, track_[pos_], track_[pos_ + 1]);
        return Skip(oneDataByte ? 1 : 2);
    }

    void Gather(std::uint8_t status) {
        auto& events = (*events_)[status & 0x0F];
        const std::uint8_t first = track_[pos_];
        const std::uint8_t second = pos_ + 1 < track_.size() ? track_[pos_ + 1] : 0;
        switch (status & 0xF0) {
            case 0xC0:
                events.push_back({now_, ChannelEvent::Program, first, 0});
                break;
            case 0xB0:
                if (first == 0 || first == 32) events.push_back({now_, ChannelEvent::Bank, 0, 0});
                break;
            case 0x90:
                if (second > 0 && pos_ + 1 < track_.size())
                    events.push_back({now_, ChannelEvent::Note, first, second});
                break;
            default:
                break;
        }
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
    ChannelEvents* events_;
    std::uint32_t now_ = 0;
    std::size_t pos_ = 0;
    std::uint8_t running_ = 0;
    bool ended_ = false;
};

// Walks the whole image, gathering what is asked for.
bool ReadImage(std::span<const std::uint8_t> image, const Gathered& gathered,
               std::uint32_t mostTracks = kMostTracks) {
    constexpr std::size_t kChunkHead = 8;
    if (image.size() < kChunkHead + 6) return false;
    if (BigEndian(image.subspan(0, 4)) != 0x4D546864u /* MThd */) return false;
    if (BigEndian(image.subspan(4, 4)) != 6) return false;
    const std::uint32_t format = BigEndian(image.subspan(8, 2));
    const std::uint32_t tracks = BigEndian(image.subspan(10, 2));
    const std::uint32_t division = BigEndian(image.subspan(12, 2));
    // SMPTE time (top bit set) is not played by FluidSynth; no ticks a beat means no time.
    if (format > 2 || tracks == 0 || tracks > mostTracks || division == 0 || (division & 0x8000))
        return false;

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
            if (!TrackReader(image.subspan(pos, length), gathered).ReadAll()) return false;
            ++found;
        }
        pos += length;
    }
    return true;
}

}  // namespace

MidiCheck CheckMidiImage(std::span<const std::uint8_t> image) {
    if (ReadImage(image, {})) return MidiCheck::Playable;
    return ReadImage(image, {}, 0xFFFF) ? MidiCheck::TooManyTracks : MidiCheck::NotMidi;
}

std::uint32_t MidiTrackCount(std::span<const std::uint8_t> image) {
    return image.size() < 14 ? 0 : BigEndian(image.subspan(10, 2));
}

ProgramSet MidiPrograms(std::span<const std::uint8_t> image) {
    ProgramSet programs;
    programs.set(0);  // every channel's program until the tune changes it, and the drums' fall-back
    ReadImage(image, {&programs, nullptr, nullptr});
    return programs;
}

std::vector<HeldNote> NotesHeldAt(std::span<const std::uint8_t> image, std::uint32_t tick) {
    HeldNotes held{tick, {}};
    ReadImage(image, {nullptr, &held, nullptr});
    std::stable_sort(held.down.begin(), held.down.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<HeldNote> notes;
    for (const auto& [struck, note] : held.down) notes.push_back(note);
    return notes;
}

TuneNotes MidiNotes(std::span<const std::uint8_t> image) {
    ChannelEvents channels;
    TuneNotes notes;
    if (!ReadImage(image, {nullptr, nullptr, &channels})) return notes;
    for (std::size_t channel = 0; channel < channels.size(); ++channel) {
        auto& events = channels[channel];
        // The tracks' events merge by tick; at one tick the player sends the first track's
        // events before the next one's, each in its order, as a stable sort by tick leaves them.
        std::stable_sort(events.begin(), events.end(),
                         [](const auto& a, const auto& b) { return a.tick < b.tick; });
        // Channel 10 plays the drum bank, falling back to its kit at program 0; a bank select
        // may take any channel to either kind of bank.
        const bool banked = std::any_of(events.begin(), events.end(),
                                        [](const auto& e) { return e.kind == ChannelEvent::Bank; });
        const bool drums = channel == 9 || banked, melodic = channel != 9 || banked;
        std::size_t program = 0;  // every channel's until it changes
        for (const ChannelEvent& event : events) {
            if (event.kind == ChannelEvent::Program) program = event.data1;
            if (event.kind != ChannelEvent::Note) continue;
            const std::size_t note = std::size_t(event.data1 & 0x7F) * 128 + (event.data2 & 0x7F);
            if (melodic) notes.melodic[program].set(note);
            if (drums) {
                notes.drums[program].set(note);
                notes.drums[0].set(note);
            }
        }
    }
    return notes;
}
