// Plays the background tune, a Standard MIDI File, through FluidSynth and a General MIDI SoundFont.
#pragma once

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "MusicPlayerOptions.h"
#include "SoundWorker.h"

// Open/play/stop/close of one tune. Play resumes where Stop left off and starts over once the
// tune has reached its end. Every call but Open returns at once; the sound runs on the audio
// stream's thread. The stream lives from Open or Play to Stop or Close, so a stopped tune costs
// no CPU; streams are faded out, shut and opened on a worker thread of the player's own. The
// tune is read once, at Open, and played from memory: the file may change or go meanwhile.
class MusicPlayer {
  public:
    explicit MusicPlayer(MusicPlayerOptions options = {});
    // As Close; what then still waits on a server after SoundWorker::kEndWithin is given up.
    ~MusicPlayer();
    MusicPlayer(const MusicPlayer&) = delete;
    MusicPlayer& operator=(const MusicPlayer&) = delete;

    void SetFileName(const std::string& fileName);
    std::string FileName() const;

    // Loads the SoundFont and the tune and opens the audio stream, left open for a Play to come
    // (Stop shuts it); raises MusicDeviceError naming the cause in the player's words (a tune
    // that is not a whole MIDI file reads "Não é possível abrir a música <file>: não é um
    // ficheiro MIDI"; MusicOutputError when only the output failed; SynthError when the
    // synthesiser itself fails, with its own text). Replaces a device that is already open. Safe
    // to call from another thread than the other operations.
    void Open();
    // Open on the player's worker thread; `opened` runs there once the open has ended either
    // way, unless the player has been closed meanwhile, and the future gives its outcome.
    std::future<void> OpenInBackground(std::function<void()> opened);
    // When the last open failed only for want of an output, and a sound server is there now,
    // opens again on the worker, quietly; `opened` runs there once it has opened. Nothing is
    // tried while a try is on its way.
    void OpenWhenServerComes(std::function<void()> opened);
    // Raise "No MCI device open" when nothing is open. When the audio output no longer opens,
    // the tune goes back to stopped, so whoever polls IsStopped tries again.
    void Play();
    void Stop();
    // True after Stop and once the tune has played to its end. With no device open there is no
    // mode to read and this answers false, so a caller polling it never plays into an error.
    bool IsStopped() const;
    // Also gives up an open on its way: it ends unheard.
    void Close();
    // The close at the program's end: the tune fades out as Close's does, and whatever still
    // waits on a sound server or the synthesiser at `by` (one that has stalled, a SoundFont
    // still loading) is given up, so the program is not held up by it.
    void CloseBy(SoundWorker::Clock::time_point by);
    bool IsOpen() const;

  private:
    struct Session;
    struct Shared;

    // Its end waits for its jobs within a bound; they keep what they use alive themselves.
    SoundWorker worker_;
    const std::shared_ptr<Shared> shared_;
};
