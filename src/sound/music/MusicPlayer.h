// Plays the background tune, a Standard MIDI File, through FluidSynth and a General MIDI SoundFont.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <string>

#include "MusicPlayerOptions.h"
#include "SerialWorker.h"

// Open/play/stop/close of one tune. Play resumes where Stop left off and starts over once the
// tune has reached its end. Every call but Open returns at once; the sound runs on the audio
// stream's thread. The stream lives from Open or Play to Stop or Close, so a stopped tune costs
// no CPU; streams are faded out, shut and opened on a worker thread of the player's own. The
// tune is read once, at Open, and played from memory: the file may change or go meanwhile.
class MusicPlayer {
  public:
    explicit MusicPlayer(MusicPlayerOptions options = {});
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    void SetFileName(const std::string& fileName);
    std::string FileName() const;

    // Loads the SoundFont and the tune and opens the audio stream, left open for a Play to come
    // (Stop shuts it); raises MusicDeviceError naming the cause (SynthError when the synthesiser
    // itself fails, with its own text): a tune that is not a whole MIDI file (cut short, no
    // track) reads "Não é possível abrir a música <file>: não é um ficheiro MIDI". Replaces a
    // device that is already open. Safe to call from another thread than the other operations.
    void Open();
    // Open on the player's worker thread; `opened` runs there once the open has ended either
    // way, and the future gives its outcome.
    std::future<void> OpenInBackground(std::function<void()> opened);
    // Raise "No MCI device open" when nothing is open. When the audio output no longer opens,
    // the tune goes back to stopped, so whoever polls IsStopped tries again.
    void Play();
    void Stop();
    // True after Stop and once the tune has played to its end. With no device open there is no
    // mode to read and this answers false, so a caller polling it never plays into an error.
    bool IsStopped() const;
    void Close();
    // The close at the program's end: the tune fades out as Close's does, and whatever then
    // still waits on a sound server after `grace` (one that has stalled) is given up, so the
    // program is not held up by it.
    void CloseForExit(std::chrono::milliseconds grace);
    bool IsOpen() const;

  private:
    struct Session;

    std::unique_ptr<Session> CreateSession(const std::string& fileName) const;
    static bool AtEnd(Session& session);
    // On the stream worker.
    void OpenStream(Session& session);
    // A session `retiring` is not played again.
    void ShutStream(Session& session, bool retiring);
    void RefreshStream(Session& session);
    // Before a resumed tune's stream opens: the notes held where it stopped sound again.
    void StrikeHeldNotes(Session& session);
    // Call locked, with no stream: `unheard` frames rendered were never heard.
    static void MakeReadyToResume(Session& session, std::int64_t unheard);
    // Hands the open session, if any, to the stream worker to be shut there; call locked.
    void RetireSession();

    // First, so that it outlives every job it runs.
    SerialWorker streams_;
    const MusicPlayerOptions options_;
    mutable std::mutex mutex_;
    std::string fileName_;
    std::unique_ptr<Session> session_;
};
