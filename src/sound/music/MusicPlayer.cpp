// FluidSynth session management for the background tune.
#include "MusicPlayer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "FluidApi.h"
#include "FluidLog.h"
#include "MidiImage.h"
#include "MusicOutput.h"
#include "PathState.h"
#include "PulseStream.h"
#include "SdlApi.h"
#include "SoundErrors.h"
#include "SoundFontLoader.h"
#include "TuneFile.h"

namespace {

template <auto Deleter>
struct Delete {
    template <typename T>
    void operator()(T* p) const {
        (Fluid().*Deleter)(p);
    }
};

using SettingsPtr = std::unique_ptr<fluid_settings_t, Delete<&FluidApi::delete_fluid_settings>>;
using SynthPtr = std::unique_ptr<fluid_synth_t, Delete<&FluidApi::delete_fluid_synth>>;
using PlayerPtr = std::unique_ptr<fluid_player_t, Delete<&FluidApi::delete_fluid_player>>;

const char* const kNoDevice = "No MCI device open";

// The synthesiser's own text for what it just refused, or the device's when it is the output
// that did not open.
std::string FluidErrorText() {
    const std::string text = FluidLog::LastError();
    return text.empty() ? "Unknown error code" : text;
}

[[noreturn]] void FailWithFluidError() {
    throw SynthError(FluidErrorText());
}

void CheckSoundFont(const std::string& soundFont) {
    if (!RegularFileAt(soundFont))
        throw MusicDeviceError("Falta a SoundFont General MIDI " + soundFont +
                               " (instala timgm6mb-soundfont ou fluid-soundfont-gm)");
}

// Why the tune has no output, in the player's words.
std::string OutputFailureText(OutputFailure failure) {
    switch (failure) {
        case OutputFailure::NoServer:
            return "Não há servidor de som nem dispositivo de áudio para a música";
        case OutputFailure::ServerStalled:
            return "O servidor de som não responde";
        case OutputFailure::NoDevice:
            return "O servidor de som não abriu nenhum dispositivo de áudio para a música";
        case OutputFailure::None:
        case OutputFailure::Unknown:
            break;
    }
    return FluidErrorText();
}

std::vector<std::uint8_t> ReadTune(const std::string& fileName) {
    std::vector<std::uint8_t> tune = ReadTuneFile(fileName);
    // FluidSynth takes a cut-short or trackless file and then plays nothing, with no error.
    switch (CheckMidiImage(tune)) {
        case MidiCheck::Playable:
            break;
        case MidiCheck::NotMidi:
            throw MusicDeviceError(TuneRefusal(fileName, "não é um ficheiro MIDI"));
        case MidiCheck::TooManyTracks:
            throw MusicDeviceError(
                TuneRefusal(fileName, "tem " + std::to_string(MidiTrackCount(tune)) +
                                          " pistas, mais do que as " + std::to_string(kMostTracks) +
                                          " que o sintetizador toca"));
    }
    return tune;
}

StreamShape ShapeOf(const MusicPlayerOptions& options) {
    return {options.sampleRate, options.periodSize, options.periodsAhead, options.fadeOutSeconds};
}

OpenedStream OpenOutput(const MusicPlayerOptions& options, const std::vector<std::string>& drivers,
                        FadingRender& render, SdlAudio& sdl) {
    if (options.outputs) return options.outputs->Open(drivers, render, sdl, ShapeOf(options));
    return MusicStream::OpenFirst(drivers, render, sdl, ShapeOf(options));
}

SettingsPtr MakeSettings(const MusicPlayerOptions& options) {
    SettingsPtr settings(Fluid().new_fluid_settings());
    if (!settings) FailWithFluidError();
    Fluid().fluid_settings_setnum(settings.get(), "synth.sample-rate", options.sampleRate);
    Fluid().fluid_settings_setint(settings.get(), "audio.period-size", options.periodSize);
    Fluid().fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading",
                                  options.dynamicSampleLoading ? 1 : 0);
    // The player follows the synthesised samples, so a stopped or slow output never makes it skip.
    Fluid().fluid_settings_setstr(settings.get(), "player.timing-source", "sample");
    // At FluidSynth's default gain of 0.2 the tune peaks near -23 dBFS, some 20 dB under the
    // effects; 0.8 keeps it a background (peaks near -10 dBFS) without clipping.
    Fluid().fluid_settings_setnum(settings.get(), "synth.gain", 0.8);
    // The tune sounds up to about 70 voices at once; FluidSynth's 256 hold 2 MB more for nothing.
    Fluid().fluid_settings_setint(settings.get(), "synth.polyphony", 128);
    // FluidSynth pins the sample data in memory by default, which a background tune has no need
    // of and which counts against the player's locked-memory limit.
    Fluid().fluid_settings_setint(settings.get(), "synth.lock-memory", 0);
    // Chorus adds little to a background tune but costs time on every period.
    Fluid().fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    return settings;
}

}  // namespace

// Member order is teardown order, reversed: the stream stops pulling sound first.
struct MusicPlayer::Session {
    SdlAudio sdl;
    SettingsPtr settings;
    std::unique_ptr<SoundFontLoader> soundFont;  // read by the synthesiser until it goes
    SynthPtr synth;
    PlayerPtr player;
    std::unique_ptr<FadingRender> render;
    // The audio stream, made with the driver that worked at Open. Made and shut on the stream
    // worker, and set or taken there under the player's lock.
    std::unique_ptr<MusicStream> stream;
    std::string driverName;
    // A stream is open or on its way; under the player's lock.
    bool streaming = false;
    // Set when Play starts the tune over; until the synthesiser has moved back to the start the
    // old position still reads as the end, and must not read as stopped.
    bool restarting = false;
    // The tune, for the notes held where a stop left it; those are struck again as the tune
    // resumes (set and taken under the player's lock).
    std::vector<std::uint8_t> tune;
    std::vector<HeldNote> resumeNotes;
};

MusicPlayer::MusicPlayer(MusicPlayerOptions options)
    // SDL keeps per-thread data (its error text) for threads it did not start.
    : streams_(ForgetSdlThreadData), options_(std::move(options)) {}

MusicPlayer::~MusicPlayer() {
    streams_.Drain();  // an open on its way lands first, to be closed with the rest
    Close();
    streams_.Drain();  // its jobs use the members below it
}

void MusicPlayer::SetFileName(const std::string& fileName) {
    std::lock_guard lock(mutex_);
    fileName_ = fileName;
}

std::string MusicPlayer::FileName() const {
    std::lock_guard lock(mutex_);
    return fileName_;
}

std::unique_ptr<MusicPlayer::Session> MusicPlayer::CreateSession(
    const std::string& fileName) const {
    FluidLog::Install();  // opens FluidSynth, on the thread that opens the tune
    FluidLog::ClearLastError();
    CheckSoundFont(options_.soundFont);
    const std::vector<std::uint8_t> tune = ReadTune(fileName);

    auto session = std::make_unique<Session>();
    session->settings = MakeSettings(options_);
    const TuneNotes notes = MidiNotes(tune);
    session->soundFont = std::make_unique<SoundFontLoader>(options_.soundFont, MidiPrograms(tune),
                                                           &notes, options_.cutSoundFont);
    session->synth.reset(Fluid().new_fluid_synth(session->settings.get()));
    if (!session->synth ||
        session->soundFont->LoadInto(session->settings.get(), session->synth.get()) == FLUID_FAILED)
        FailWithFluidError();
    session->tune = tune;
    session->player.reset(Fluid().new_fluid_player(session->synth.get()));
    // FluidSynth keeps a copy and reads the tune from it at every start.
    if (!session->player ||
        Fluid().fluid_player_add_mem(session->player.get(), tune.data(), tune.size()) != FLUID_OK)
        FailWithFluidError();
    // The reverb's tail at FluidSynth's settings lasts some three seconds; far more is a fault.
    session->render = std::make_unique<FadingRender>(
        session->synth.get(), session->player.get(),
        static_cast<int>(std::lround(options_.fadeOutSeconds * options_.sampleRate)),
        static_cast<int>(std::lround(15.0 * options_.sampleRate)));
    // An output that does not open is an open failure, reported now rather than never.
    OpenedStream opened = OpenOutput(options_, options_.drivers, *session->render, session->sdl);
    if (!opened.stream) throw MusicDeviceError(OutputFailureText(opened.failure));
    session->stream = std::move(opened.stream);
    session->driverName = opened.driver;
    session->streaming = true;
    return session;
}

void MusicPlayer::Open() {
    // Everything slow happens before the lock; the only change of state is the swap below, so
    // the other operations may go on meanwhile on another thread.
    std::unique_ptr<Session> fresh = CreateSession(FileName());
    std::lock_guard lock(mutex_);
    RetireSession();
    session_ = std::move(fresh);
}

std::future<void> MusicPlayer::OpenInBackground(std::function<void()> opened) {
    // Shared, as a job must be copyable and a task is not.
    auto task = std::make_shared<std::packaged_task<void()>>([this] { Open(); });
    std::future<void> outcome = task->get_future();
    streams_.Post([task, opened = std::move(opened)] {
        (*task)();
        if (opened) opened();
    });
    return outcome;
}

void MusicPlayer::RetireSession() {
    if (!session_) return;
    // Jobs already queued for this session run first; a shared pointer, as jobs are copyable.
    streams_.Post([this, old = std::shared_ptr<Session>(std::move(session_))]() mutable {
        ShutStream(*old, true);
        old.reset();
    });
}

void MusicPlayer::OpenStream(Session& session) {
    {
        std::lock_guard lock(mutex_);
        if (session.stream) return;
    }
    // No stream pulls now, so the render may change hands; the synthesiser resumes where the
    // fade left it.
    session.render->Restore();
    StrikeHeldNotes(session);
    std::unique_ptr<MusicStream> stream =
        OpenOutput(options_, {session.driverName}, *session.render, session.sdl).stream;
    std::lock_guard lock(mutex_);
    if (stream) {
        session.stream = std::move(stream);
    } else {
        // The output went away: the tune reads stopped, so the once-a-second check tries again.
        session.streaming = false;
        Fluid().fluid_player_stop(session.player.get());
    }
}

void MusicPlayer::RefreshStream(Session& session) {
    // Only this worker makes or takes the stream.
    {
        std::lock_guard lock(mutex_);
        if (!session.stream) return;
    }
    session.stream->Refresh();
}

void MusicPlayer::ShutStream(Session& session, bool retiring) {
    {
        std::lock_guard lock(mutex_);
        if (!session.stream) return;
    }
    // Only this worker makes or takes the stream, so it is still there after the fade.
    const std::int64_t unheard = session.stream->FadeOut();
    std::unique_ptr<MusicStream> stream;
    std::lock_guard lock(mutex_);
    stream = std::move(session.stream);
    if (!retiring) MakeReadyToResume(session, unheard);
}

void MusicPlayer::StrikeHeldNotes(Session& session) {
    std::vector<HeldNote> notes;
    {
        std::lock_guard lock(mutex_);
        if (Fluid().fluid_player_get_status(session.player.get()) != FLUID_PLAYER_PLAYING) return;
        notes = std::move(session.resumeNotes);
        session.resumeNotes.clear();
    }
    if (notes.empty()) return;
    // The player moves to where the tune stopped at its first stretch, silencing every voice; a
    // stretch too short to hear is given to that before the notes are struck.
    std::vector<float> lost(2 * 64);
    session.render->Render(64, lost.data(), lost.data() + 1, 2);
    for (const HeldNote& note : notes)
        Fluid().fluid_synth_noteon(session.synth.get(), note.channel, note.key, note.velocity);
}

void MusicPlayer::MakeReadyToResume(Session& session, std::int64_t unheard) {
    // The synthesiser ran ahead of what was heard by what the server held and dropped: the
    // tune goes back to what the player heard. The reverb is run out meanwhile, with the
    // tune standing still (it follows the synthesised samples), so that a resume starts from
    // silence. A Play made since is made again afterwards.
    fluid_player_t* player = session.player.get();
    const int heard =
        unheard > 0 ? session.render->TickAt(session.render->RenderedFrames() - unheard) : -1;
    const bool playing = Fluid().fluid_player_get_status(player) == FLUID_PLAYER_PLAYING;
    if (playing) Fluid().fluid_player_stop(player);
    session.render->Restore();
    if (heard >= 0) Fluid().fluid_player_seek(player, heard);
    const int tick = heard >= 0 ? heard : Fluid().fluid_player_get_current_tick(player);
    session.resumeNotes = NotesHeldAt(session.tune, static_cast<std::uint32_t>(std::max(tick, 0)));
    if (playing) Fluid().fluid_player_play(player);
}

bool MusicPlayer::AtEnd(Session& session) {
    const int total = Fluid().fluid_player_get_total_ticks(session.player.get());
    const bool atEnd =
        total > 0 && Fluid().fluid_player_get_current_tick(session.player.get()) >= total;
    if (session.restarting && !atEnd) session.restarting = false;
    return atEnd && !session.restarting;
}

void MusicPlayer::Play() {
    std::lock_guard lock(mutex_);
    if (!session_) throw MusicDeviceError(kNoDevice);
    Session& session = *session_;
    fluid_player_t* player = session.player.get();
    const bool sounding =
        Fluid().fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && !AtEnd(session);
    if (session.stream && session.stream->Lost()) {
        // Its server went away or stalled: a new stream takes its place, where the tune stands.
        session.streaming = false;
        streams_.Post([this, &session] { ShutStream(session, false); });
    }
    if (!session.streaming) {
        session.streaming = true;
        streams_.Post([this, &session] { OpenStream(session); });
    } else if (!sounding) {
        // The open stream has been given silence ahead; the tune takes its place now.
        streams_.Post([this, &session] { RefreshStream(session); });
    }
    if (AtEnd(session)) {
        // FluidSynth only notices the end a while after the last note; start over at once.
        Fluid().fluid_player_stop(player);
        Fluid().fluid_player_seek(player, 0);
        Fluid().fluid_player_set_loop(player, 1);
        session.restarting = true;
    }
    Fluid().fluid_player_play(player);
}

void MusicPlayer::Stop() {
    std::lock_guard lock(mutex_);
    if (!session_) throw MusicDeviceError(kNoDevice);
    Session& session = *session_;
    Fluid().fluid_player_stop(session.player.get());
    // Also when a failed open has already cleared the flag: a later one may have succeeded.
    session.streaming = false;
    streams_.Post([this, &session] { ShutStream(session, false); });
}

bool MusicPlayer::IsStopped() const {
    std::lock_guard lock(mutex_);
    if (!session_) return false;
    // A stream whose server has gone plays nothing: the tune reads stopped, so the once-a-second
    // check plays it again on a new one.
    return Fluid().fluid_player_get_status(session_->player.get()) != FLUID_PLAYER_PLAYING ||
           AtEnd(*session_) || (session_->stream && session_->stream->Lost());
}

void MusicPlayer::Close() {
    std::lock_guard lock(mutex_);
    RetireSession();
}

void MusicPlayer::CloseForExit(std::chrono::milliseconds grace) {
    Close();
    if (!streams_.Drain(grace)) PulseConnection::StopWaiting();
}

bool MusicPlayer::IsOpen() const {
    std::lock_guard lock(mutex_);
    return session_ != nullptr;
}
