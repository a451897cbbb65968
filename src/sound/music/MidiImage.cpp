// Walks the chunks and track events of a Standard MIDI File image, keeping only what is asked.
#include "MidiImage.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

#include "ByteOrder.h"

namespace {

// The channel messages the tune's sound depends on, in the order of the tracks and of their
// ticks.
struct ChannelEvent {
    enum Kind : std::uint8_t { Program, Bank, NoteOn, NoteOff };
    std::uint32_t tick = 0;
    Kind kind = NoteOn;
    std::uint8_t channel = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};
using Events = std::vector<ChannelEvent>;

// Reads one track's events; fails on anything that runs past the track's end.
class TrackReader {
  public:
    TrackReader(std::span<const std::uint8_t> track, Events* events)
        : track_(track), events_(events) {}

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
        const bool oneDataByte = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0;
        if (!Skip(oneDataByte ? 1 : 2)) return false;
        if (events_) Gather(status, track_[pos_ - (oneDataByte ? 1 : 2)], track_[pos_ - 1]);
        return true;
    }

    void Gather(std::uint8_t status, std::uint8_t first, std::uint8_t second) {
        const auto channel = static_cast<std::uint8_t>(status & 0x0F);
        const auto add = [&](ChannelEvent::Kind kind) {
            events_->push_back({now_, kind, channel, first, second});
        };
        switch (status & 0xF0) {
            case 0xC0:
                add(ChannelEvent::Program);
                break;
            case 0xB0:
                if (first == 0 || first == 32) add(ChannelEvent::Bank);
                break;
            case 0x90:
                add(second > 0 ? ChannelEvent::NoteOn : ChannelEvent::NoteOff);
                break;
            case 0x80:
                add(ChannelEvent::NoteOff);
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
    Events* events_;
    std::uint32_t now_ = 0;
    std::size_t pos_ = 0;
    std::uint8_t running_ = 0;
    bool ended_ = false;
};

// Walks the whole image, gathering its channel events when asked for, merged over the tracks by
// their ticks: at one tick the player sends the first track's events before the next one's, each
// in its order, as a stable sort by tick leaves them.
bool ReadImage(std::span<const std::uint8_t> image, Events* events,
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
            if (!TrackReader(image.subspan(pos, length), events).ReadAll()) return false;
            ++found;
        }
        pos += length;
    }
    if (events)
        std::stable_sort(events->begin(), events->end(),
                         [](const auto& a, const auto& b) { return a.tick < b.tick; });
    return true;
}

// Its channel events, for a playable image; none for another.
Events EventsOf(std::span<const std::uint8_t> image) {
    Events events;
    if (!ReadImage(image, &events)) events.clear();
    return events;
}

}  // namespace

MidiCheck CheckMidiImage(std::span<const std::uint8_t> image) {
    if (ReadImage(image, nullptr)) return MidiCheck::Playable;
    return ReadImage(image, nullptr, 0xFFFF) ? MidiCheck::TooManyTracks : MidiCheck::NotMidi;
}

std::uint32_t MidiTrackCount(std::span<const std::uint8_t> image) {
    return image.size() < 14 ? 0 : BigEndian(image.subspan(10, 2));
}

ProgramSet MidiPrograms(std::span<const std::uint8_t> image) {
    ProgramSet programs;
    programs.set(0);  // every channel's program until the tune changes it, and the drums' fall-back
    for (const ChannelEvent& event : EventsOf(image))
        if (event.kind == ChannelEvent::Program) programs.set(event.data1);
    return programs;
}

std::vector<HeldNote> NotesHeldAt(std::span<const std::uint8_t> image, std::uint32_t tick) {
    // A note struck before the tick is down until a later release; one struck at the tick or
    // after it is the player's to strike.
    std::vector<HeldNote> down;
    for (const ChannelEvent& event : EventsOf(image)) {
        if (event.tick > tick) break;
        if (event.kind != ChannelEvent::NoteOn && event.kind != ChannelEvent::NoteOff) continue;
        std::erase_if(down, [&](const HeldNote& note) {
            return note.channel == event.channel && note.key == event.data1;
        });
        if (event.kind == ChannelEvent::NoteOn && event.tick < tick)
            down.push_back({event.channel, event.data1, event.data2});
    }
    return down;
}

TuneNotes MidiNotes(std::span<const std::uint8_t> image) {
    std::array<Events, 16> channels;
    for (const ChannelEvent& event : EventsOf(image)) channels[event.channel].push_back(event);
    TuneNotes notes;
    for (std::size_t channel = 0; channel < channels.size(); ++channel) {
        const Events& events = channels[channel];
        // Channel 10 plays the drum bank, falling back to its kit at program 0; a bank select
        // may take any channel to either kind of bank.
        const bool banked = std::any_of(events.begin(), events.end(),
                                        [](const auto& e) { return e.kind == ChannelEvent::Bank; });
        const bool drums = channel == 9 || banked, melodic = channel != 9 || banked;
        std::size_t program = 0;  // every channel's until it changes
        for (const ChannelEvent& event : events) {
            if (event.kind == ChannelEvent::Program) program = event.data1;
            if (event.kind != ChannelEvent::NoteOn) continue;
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
