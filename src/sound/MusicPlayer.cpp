// FluidSynth session management for the background tune.
#include "MusicPlayer.h"

#include <filesystem>
#include <tuple>
#include <utility>

#include "FluidApi.h"
#include "FluidLog.h"
#include "SdlApi.h"
#include "SoundErrors.h"

namespace quelvara::sound {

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
using DriverPtr =
    std::unique_ptr<fluid_audio_driver_t, Delete<&FluidApi::delete_fluid_audio_driver>>;

const char* const NoDevice = "No MCI device open";

[[noreturn]] void FailWithFluidError() {
    const std::string text = FluidLog::LastError();
    throw MciDeviceError(text.empty() ? "Unknown error code" : text);
}

void CheckFiles(const std::string& fileName, const std::string& soundFont) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(soundFont, ec))
        throw MciDeviceError("General MIDI SoundFont missing: " + soundFont +
                             " (install timgm6mb-soundfont or fluid-soundfont-gm)");
    if (!std::filesystem::is_regular_file(fileName, ec))
        throw MciDeviceError("Cannot open the tune " + fileName + ": no such file");
    if (!Fluid().fluid_is_midifile(fileName.c_str()))
        throw MciDeviceError("Cannot open the tune " + fileName + ": not a MIDI file");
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
    // Chorus adds little to a background tune but costs time on every period.
    Fluid().fluid_settings_setint(settings.get(), "synth.chorus.active", 0);
    return settings;
}

// FluidSynth's SDL driver expects the program to have started SDL's audio; held for as long as
// that driver lives.
class SdlAudio {
  public:
    SdlAudio() = default;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;
    ~SdlAudio() { Release(); }

    bool Held() const { return m_held; }

    bool Acquire() {
        const SdlApi* sdl = Sdl();
        if (!m_held && sdl) {
            sdl->SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
            m_held = sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        }
        return m_held;
    }

    void Release() {
        if (m_held) Sdl()->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        m_held = false;
    }

  private:
    bool m_held = false;
};

// The first of `drivers` that opens, and its name.
std::pair<DriverPtr, std::string> OpenDriver(fluid_settings_t* settings, fluid_synth_t* synth,
                                             const std::vector<std::string>& drivers,
                                             SdlAudio& sdl) {
    for (const std::string& name : drivers) {
        if (Fluid().fluid_settings_setstr(settings, "audio.driver", name.c_str()) != FLUID_OK)
            continue;
        // An earlier stream of the session may still be shutting down on SDL.
        const bool acquiredHere = name == "sdl2" && !sdl.Held();
        if (name == "sdl2" && !sdl.Acquire()) continue;
        DriverPtr driver(Fluid().new_fluid_audio_driver(settings, synth));
        if (driver) return {std::move(driver), name};
        if (acquiredHere) sdl.Release();
    }
    return {};
}

}  // namespace

// Member order is teardown order, reversed: the driver stops calling the synth first.
struct MusicPlayer::Session {
    SdlAudio sdl;
    SettingsPtr settings;
    SynthPtr synth;
    PlayerPtr player;
    // The audio stream, made with the driver that worked at Open. Made and shut on the stream
    // worker, and set or taken there under the player's lock.
    DriverPtr driver;
    std::string driverName;
    // A stream is open or on its way; under the player's lock.
    bool streaming = false;
    // Set when Play starts the tune over; until the synthesiser has moved back to the start the
    // old position still reads as the end, and must not read as stopped.
    bool restarting = false;
};

MusicPlayer::MusicPlayer(MusicPlayerOptions options)
    // SDL keeps per-thread data (its error text) for threads it did not start.
    : m_streams(ForgetSdlThreadData), m_options(std::move(options)) {}

MusicPlayer::~MusicPlayer() {
    m_streams.Drain();  // an open on its way lands first, to be closed with the rest
    Close();
    m_streams.Drain();  // its jobs use the members below it
}

void MusicPlayer::SetFileName(const std::string& fileName) {
    std::lock_guard lock(m_mutex);
    m_fileName = fileName;
}

std::string MusicPlayer::FileName() const {
    std::lock_guard lock(m_mutex);
    return m_fileName;
}

std::unique_ptr<MusicPlayer::Session> MusicPlayer::CreateSession(
    const std::string& fileName) const {
    FluidLog::Install();  // opens FluidSynth, on the thread that opens the tune
    FluidLog::ClearLastError();
    CheckFiles(fileName, m_options.soundFont);

    auto session = std::make_unique<Session>();
    session->settings = MakeSettings(m_options);
    session->synth.reset(Fluid().new_fluid_synth(session->settings.get()));
    if (!session->synth ||
        Fluid().fluid_synth_sfload(session->synth.get(), m_options.soundFont.c_str(), 1) ==
            FLUID_FAILED)
        FailWithFluidError();
    session->player.reset(Fluid().new_fluid_player(session->synth.get()));
    if (!session->player ||
        Fluid().fluid_player_add(session->player.get(), fileName.c_str()) != FLUID_OK)
        FailWithFluidError();
    if (!m_options.manualRendering) {
        // An output that does not open is an open failure, reported now rather than never.
        std::tie(session->driver, session->driverName) = OpenDriver(
            session->settings.get(), session->synth.get(), m_options.drivers, session->sdl);
        if (!session->driver) FailWithFluidError();
        session->streaming = true;
    }
    return session;
}

void MusicPlayer::Open() {
    // Everything slow happens before the lock; the only change of state is the swap below, so
    // the other operations may go on meanwhile on another thread.
    std::unique_ptr<Session> fresh = CreateSession(FileName());
    std::lock_guard lock(m_mutex);
    RetireSession();
    m_session = std::move(fresh);
}

std::future<void> MusicPlayer::OpenInBackground(std::function<void()> opened) {
    // Shared, as a job must be copyable and a task is not.
    auto task = std::make_shared<std::packaged_task<void()>>([this] { Open(); });
    std::future<void> outcome = task->get_future();
    m_streams.Post([task, opened = std::move(opened)] {
        (*task)();
        if (opened) opened();
    });
    return outcome;
}

void MusicPlayer::RetireSession() {
    if (!m_session) return;
    // Jobs already queued for this session run first; a shared pointer, as jobs are copyable.
    m_streams.Post(
        [old = std::shared_ptr<Session>(std::move(m_session))]() mutable { old.reset(); });
}

void MusicPlayer::OpenStream(Session& session) {
    {
        std::lock_guard lock(m_mutex);
        if (session.driver) return;
    }
    DriverPtr driver =
        OpenDriver(session.settings.get(), session.synth.get(), {session.driverName}, session.sdl)
            .first;
    std::lock_guard lock(m_mutex);
    if (driver) {
        session.driver = std::move(driver);
    } else {
        // The output went away: the tune reads stopped, so the once-a-second check tries again.
        session.streaming = false;
        Fluid().fluid_player_stop(session.player.get());
    }
}

void MusicPlayer::ShutStream(Session& session) {
    DriverPtr driver;
    {
        std::lock_guard lock(m_mutex);
        driver = std::move(session.driver);
    }
}

bool MusicPlayer::AtEnd(Session& session) {
    const int total = Fluid().fluid_player_get_total_ticks(session.player.get());
    const bool atEnd =
        total > 0 && Fluid().fluid_player_get_current_tick(session.player.get()) >= total;
    if (session.restarting && !atEnd) session.restarting = false;
    return atEnd && !session.restarting;
}

void MusicPlayer::Play() {
    std::lock_guard lock(m_mutex);
    if (!m_session) throw MciDeviceError(NoDevice);
    Session& session = *m_session;
    if (!m_options.manualRendering && !session.streaming) {
        session.streaming = true;
        m_streams.Post([this, &session] { OpenStream(session); });
    }
    fluid_player_t* player = session.player.get();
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
    std::lock_guard lock(m_mutex);
    if (!m_session) throw MciDeviceError(NoDevice);
    Session& session = *m_session;
    Fluid().fluid_player_stop(session.player.get());
    if (!m_options.manualRendering) {
        // Also when a failed open has already cleared the flag: a later one may have succeeded.
        session.streaming = false;
        m_streams.Post([this, &session] { ShutStream(session); });
    }
}

bool MusicPlayer::IsStopped() const {
    std::lock_guard lock(m_mutex);
    if (!m_session) return false;
    return Fluid().fluid_player_get_status(m_session->player.get()) != FLUID_PLAYER_PLAYING ||
           AtEnd(*m_session);
}

void MusicPlayer::Close() {
    std::lock_guard lock(m_mutex);
    RetireSession();
}

bool MusicPlayer::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_session != nullptr;
}

bool MusicPlayer::HasStream() {
    m_streams.Drain();
    std::lock_guard lock(m_mutex);
    return m_session && m_session->driver;
}

int MusicPlayer::CurrentTick() const {
    std::lock_guard lock(m_mutex);
    return m_session ? Fluid().fluid_player_get_current_tick(m_session->player.get()) : 0;
}

int MusicPlayer::TotalTicks() const {
    std::lock_guard lock(m_mutex);
    return m_session ? Fluid().fluid_player_get_total_ticks(m_session->player.get()) : 0;
}

std::vector<std::int16_t> MusicPlayer::Render(int frames) {
    std::lock_guard lock(m_mutex);
    if (!m_session || !m_options.manualRendering || frames <= 0) return {};
    std::vector<std::int16_t> out(static_cast<std::size_t>(frames) * 2);
    Fluid().fluid_synth_write_s16(m_session->synth.get(), frames, out.data(), 0, 2, out.data(), 1,
                                  2);
    return out;
}

}  // namespace quelvara::sound
