// FluidSynth session management for the background tune.
#include "MusicPlayer.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>
#include <vector>

#include "FluidApi.h"
#include "FluidLog.h"
#include "MidiImage.h"
#include "MusicOutput.h"
#include "SdlApi.h"
#include "ServerConnection.h"
#include "SoundErrors.h"
#include "SoundFontLoader.h"
#include "SoundOutput.h"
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

// What is wrong with a SoundFont FluidSynth refused, in the player's words.
std::string FaultText(SoundFontFault fault) {
    switch (fault) {
        case SoundFontFault::NotRiff:
            return "não é uma SoundFont: nem sequer é um ficheiro RIFF";
        case SoundFontFault::NotSoundFont:
            return "não é uma SoundFont: é um ficheiro RIFF de outro tipo";
        case SoundFontFault::WrongSize:
            return "está cortada ou danificada: o ficheiro não tem o tamanho que o seu cabeçalho "
                   "diz";
        case SoundFontFault::BadLayout:
            return "está danificada: as suas partes não estão como o formato SoundFont 2 as põe";
        case SoundFontFault::BadTables:
            return "está danificada: as suas tabelas apontam para fora de si mesmas ou fora de "
                   "ordem";
        case SoundFontFault::Unreadable:
            return "não pode ser lida (erro de leitura)";
        case SoundFontFault::None:
        case SoundFontFault::Unsupported:
            break;
    }
    return "não foi aceite pelo sintetizador";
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

SettingsPtr MakeSettings(const MusicPlayerOptions& options) {
    SettingsPtr settings(Fluid().new_fluid_settings());
    if (!settings) FailWithFluidError();
    Fluid().fluid_settings_setnum(settings.get(), "synth.sample-rate", options.sampleRate);
    Fluid().fluid_settings_setint(settings.get(), "audio.period-size", options.periodSize);
    // Samples are read when a preset is first played, not all at the load.
    Fluid().fluid_settings_setint(settings.get(), "synth.dynamic-sample-loading", 1);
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
    SettingsPtr settings;
    std::unique_ptr<SoundFontLoader> soundFont;  // read by the synthesiser until it goes
    SynthPtr synth;
    PlayerPtr player;
    std::unique_ptr<FadingRender> render;
    // The audio stream, made on the output that worked at Open. Made and shut on the worker,
    // and set or taken there under the player's lock.
    std::unique_ptr<MusicStream> stream;
    Output output = Output::Server;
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

// What the worker's jobs use, kept alive by them should the player go first.
struct MusicPlayer::Shared : std::enable_shared_from_this<Shared> {
    using SessionPtr = std::shared_ptr<Session>;

    Shared(MusicPlayerOptions given, SoundWorker::Poster poster)
        : options(std::move(given)),
          streams(options.streams ? options.streams : std::make_shared<GameMusicOutputs>()),
          post(std::move(poster)) {}

    const MusicPlayerOptions options;
    const std::shared_ptr<MusicOutputs> streams;
    const SoundWorker::Poster post;
    mutable std::mutex mutex;
    std::string fileName;
    SessionPtr session;
    // The last open failed for want of an output alone; and a try for one is on its way.
    bool outputMissing = false;
    bool trying = false;
    // Counts the closes: an open that began before the last one ends unheard.
    std::uint64_t closes = 0;

    StreamShape Shape() const {
        return {options.sampleRate, options.periodSize, options.periodsAhead,
                options.fadeOutSeconds};
    }

    void Open();
    SessionPtr CreateSession(const std::string& file) const;
    // An open that began at `closesThen`: the new session takes the old one's place, unless the
    // player has been closed since. Whether it did.
    bool Install(SessionPtr fresh, std::uint64_t closesThen);
    // Hands the open session, if any, to the worker to be shut there; call locked.
    void Retire(SessionPtr& retired);
    // On the worker.
    void OpenStream(Session& session);
    // A session `retiring` is not played again.
    void ShutStream(Session& session, bool retiring);
    void ShutStreamToResume(Session& session) { ShutStream(session, false); }
    void RefreshStream(Session& session);
    // Before a resumed tune's stream opens: the notes held where it stopped sound again.
    void StrikeHeldNotes(Session& session);
    // Call locked, with no stream: `unheard` frames rendered were never heard.
    static void MakeReadyToResume(Session& session, std::int64_t unheard);
    static bool AtEnd(Session& session);
    // Posts `job` on the session, which it keeps.
    void Post(const SessionPtr& session, void (Shared::*job)(Session&)) {
        post([self = shared_from_this(), session, job] { (self.get()->*job)(*session); }, {});
    }
};

MusicPlayer::Shared::SessionPtr MusicPlayer::Shared::CreateSession(const std::string& file) const {
    FluidLog::Install();  // opens FluidSynth, on the thread that opens the tune
    FluidLog::ClearLastError();
    CheckSoundFont(options.soundFont);
    const std::vector<std::uint8_t> tune = ReadTune(file);

    auto session = std::make_shared<Session>();
    session->settings = MakeSettings(options);
    const TuneNotes notes = MidiNotes(tune);
    session->soundFont = std::make_unique<SoundFontLoader>(options.soundFont, MidiPrograms(tune),
                                                           &notes, options.cutSoundFont);
    session->synth.reset(Fluid().new_fluid_synth(session->settings.get()));
    if (!session->synth) FailWithFluidError();
    if (session->soundFont->LoadInto(session->settings.get(), session->synth.get()) == FLUID_FAILED)
        throw MusicDeviceError(
            SoundFontRefusal(options.soundFont, FaultText(session->soundFont->Fault())));
    session->tune = tune;
    session->player.reset(Fluid().new_fluid_player(session->synth.get()));
    // FluidSynth keeps a copy and reads the tune from it at every start.
    if (!session->player ||
        Fluid().fluid_player_add_mem(session->player.get(), tune.data(), tune.size()) != FLUID_OK)
        FailWithFluidError();
    // The reverb's tail at FluidSynth's settings lasts some three seconds; far more is a fault.
    session->render = std::make_unique<FadingRender>(
        session->synth.get(), session->player.get(),
        static_cast<int>(std::lround(options.fadeOutSeconds * options.sampleRate)),
        static_cast<int>(std::lround(15.0 * options.sampleRate)));
    return session;
}

bool MusicPlayer::Shared::Install(SessionPtr fresh, std::uint64_t closesThen) {
    std::lock_guard lock(mutex);
    if (closes != closesThen) {
        Retire(fresh);
        return false;
    }
    Retire(session);
    session = std::move(fresh);
    return true;
}

void MusicPlayer::Shared::Retire(SessionPtr& retired) {
    if (!retired) return;
    // Jobs already queued for this session run first; the job keeps it until then.
    post([self = shared_from_this(), old = std::move(retired)] { self->ShutStream(*old, true); },
         {});
    retired.reset();
}

void MusicPlayer::Shared::OpenStream(Session& session) {
    {
        std::lock_guard lock(mutex);
        if (session.stream) return;
    }
    // No stream pulls now, so the render may change hands; the synthesiser resumes where the
    // fade left it.
    session.render->Restore();
    StrikeHeldNotes(session);
    std::unique_ptr<MusicStream> stream =
        streams->Open({session.output}, *session.render, Shape()).stream;
    std::lock_guard lock(mutex);
    if (stream) {
        session.stream = std::move(stream);
    } else {
        // The output went away: the tune reads stopped, so the once-a-second check tries again.
        session.streaming = false;
        Fluid().fluid_player_stop(session.player.get());
    }
}

void MusicPlayer::Shared::RefreshStream(Session& session) {
    // Only this worker makes or takes the stream.
    {
        std::lock_guard lock(mutex);
        if (!session.stream) return;
    }
    session.stream->Refresh();
}

void MusicPlayer::Shared::ShutStream(Session& session, bool retiring) {
    {
        std::lock_guard lock(mutex);
        if (!session.stream) return;
    }
    // Only this worker makes or takes the stream, so it is still there after the fade.
    const std::int64_t unheard = session.stream->FadeOut();
    std::unique_ptr<MusicStream> stream;
    std::lock_guard lock(mutex);
    stream = std::move(session.stream);
    if (!retiring) MakeReadyToResume(session, unheard);
}

void MusicPlayer::Shared::StrikeHeldNotes(Session& session) {
    std::vector<HeldNote> notes;
    {
        std::lock_guard lock(mutex);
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

void MusicPlayer::Shared::MakeReadyToResume(Session& session, std::int64_t unheard) {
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

bool MusicPlayer::Shared::AtEnd(Session& session) {
    const int total = Fluid().fluid_player_get_total_ticks(session.player.get());
    const bool atEnd =
        total > 0 && Fluid().fluid_player_get_current_tick(session.player.get()) >= total;
    if (session.restarting && !atEnd) session.restarting = false;
    return atEnd && !session.restarting;
}

MusicPlayer::MusicPlayer(MusicPlayerOptions options)
    // SDL keeps per-thread data (its error text) for threads it did not start.
    : worker_(ForgetSdlThreadData),
      shared_(std::make_shared<Shared>(std::move(options), worker_.Posting())) {}

MusicPlayer::~MusicPlayer() {
    Close();
}

void MusicPlayer::SetFileName(const std::string& fileName) {
    std::lock_guard lock(shared_->mutex);
    shared_->fileName = fileName;
}

std::string MusicPlayer::FileName() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->fileName;
}

void MusicPlayer::Open() {
    shared_->Open();
}

void MusicPlayer::Shared::Open() {
    std::uint64_t closesThen = 0;
    std::string file;
    {
        std::lock_guard lock(mutex);
        closesThen = closes;
        file = fileName;
        outputMissing = false;
    }
    // Everything slow happens outside the lock; the only change of state is the swap at the end,
    // so the other operations may go on meanwhile on another thread.
    SessionPtr fresh = CreateSession(file);
    // An output that does not open is an open failure, reported now rather than never.
    OpenedStream opened = streams->Open(options.outputs, *fresh->render, Shape());
    if (!opened.stream) {
        std::lock_guard lock(mutex);
        outputMissing = true;
        throw MusicOutputError(OutputFailureText(opened.failure));
    }
    fresh->stream = std::move(opened.stream);
    fresh->output = opened.output;
    fresh->streaming = true;
    Install(std::move(fresh), closesThen);
}

std::future<void> MusicPlayer::OpenInBackground(std::function<void()> opened) {
    // Shared, as a job must be copyable and a task is not.
    auto task =
        std::make_shared<std::packaged_task<void()>>([shared = shared_] { shared->Open(); });
    std::future<void> outcome = task->get_future();
    std::uint64_t closes = 0;
    {
        std::lock_guard lock(shared_->mutex);
        closes = shared_->closes;
    }
    worker_.Post([shared = shared_, task, opened = std::move(opened), closes] {
        (*task)();
        std::lock_guard lock(shared->mutex);
        if (opened && shared->closes == closes) opened();
    });
    return outcome;
}

void MusicPlayer::OpenWhenServerComes(std::function<void()> opened) {
    std::uint64_t closes = 0;
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->session || !shared_->outputMissing || shared_->trying) return;
        shared_->trying = true;
        closes = shared_->closes;
    }
    worker_.Post([shared = shared_, opened = std::move(opened), closes] {
        // Only a server can come later; while there is none, this costs a refused connection.
        const auto& ways = shared->options.outputs;
        if (std::find(ways.begin(), ways.end(), Output::Server) != ways.end() &&
            ServerConnection::Shared()) {
            try {
                shared->Open();
            } catch (const std::exception&) {  // the open's box was shown at the start
            }
        }
        std::lock_guard lock(shared->mutex);
        shared->trying = false;
        if (opened && shared->session && shared->closes == closes) opened();
    });
}

void MusicPlayer::Play() {
    Shared& shared = *shared_;
    std::lock_guard lock(shared.mutex);
    if (!shared.session) throw MusicDeviceError(kNoDevice);
    Session& session = *shared.session;
    fluid_player_t* player = session.player.get();
    const bool sounding =
        Fluid().fluid_player_get_status(player) == FLUID_PLAYER_PLAYING && !Shared::AtEnd(session);
    if (session.stream && session.stream->Lost()) {
        // Its server went away or stalled: a new stream takes its place, where the tune stands.
        session.streaming = false;
        shared.Post(shared.session, &Shared::ShutStreamToResume);
    }
    if (!session.streaming) {
        session.streaming = true;
        shared.Post(shared.session, &Shared::OpenStream);
    } else if (!sounding) {
        // The open stream has been given silence ahead; the tune takes its place now.
        shared.Post(shared.session, &Shared::RefreshStream);
    }
    if (Shared::AtEnd(session)) {
        // FluidSynth only notices the end a while after the last note; start over at once.
        Fluid().fluid_player_stop(player);
        Fluid().fluid_player_seek(player, 0);
        Fluid().fluid_player_set_loop(player, 1);
        session.restarting = true;
    }
    Fluid().fluid_player_play(player);
}

void MusicPlayer::Stop() {
    Shared& shared = *shared_;
    std::lock_guard lock(shared.mutex);
    if (!shared.session) throw MusicDeviceError(kNoDevice);
    Fluid().fluid_player_stop(shared.session->player.get());
    // Also when a failed open has already cleared the flag: a later one may have succeeded.
    shared.session->streaming = false;
    shared.Post(shared.session, &Shared::ShutStreamToResume);
}

bool MusicPlayer::IsStopped() const {
    std::lock_guard lock(shared_->mutex);
    const Shared::SessionPtr& session = shared_->session;
    if (!session) return false;
    // A stream whose server has gone plays nothing: the tune reads stopped, so the once-a-second
    // check plays it again on a new one.
    return Fluid().fluid_player_get_status(session->player.get()) != FLUID_PLAYER_PLAYING ||
           Shared::AtEnd(*session) || (session->stream && session->stream->Lost());
}

void MusicPlayer::Close() {
    std::lock_guard lock(shared_->mutex);
    ++shared_->closes;
    shared_->Retire(shared_->session);
}

void MusicPlayer::CloseBy(SoundWorker::Clock::time_point by) {
    Close();
    if (!worker_.Drain(by)) StopWaitingForSound();
    worker_.EndBy(by);
}

bool MusicPlayer::IsOpen() const {
    std::lock_guard lock(shared_->mutex);
    return shared_->session != nullptr;
}
