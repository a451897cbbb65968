// The window's one door to the sound effects and the background tune.
#pragma once

#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>

#include "GameView.h"
#include "MusicPlayer.h"
#include "ResourceExport.h"
#include "SoundEffect.h"

class SoundDoor {
  public:
    // The record-entry dialog whose own crowd is to play.
    enum class CrowdOf { NewRecord, TopFive };

    explicit SoundDoor(MusicPlayerOptions music = {});

    // Reads the effects stored with the window and its entry dialogs.
    void LoadEffects();
    // The sound of the game's cue.
    void PlayEffect(Cue cue);
    // An effect may be asked for in a moment: readies the output for it.
    void WarmEffects();
    void PlayCrowd(CrowdOf dialog);

    // Writes the tune out beside the settings unless it is there already, and readies its open.
    // A tune file that cannot be written raises here and stops the steps after it.
    void StartMusic(const NativePath& directory);
    // Opens the readied tune on the player's worker thread, as loading the SoundFont takes longer
    // than a frame; `opened` runs on that thread once the open has ended either way, and again
    // when an output that was missing has come. Once only.
    void BeginOpen(std::function<void()> opened);
    // From StartMusic until FinishOpen has taken the open's outcome.
    bool OpenPending() const { return openReady_; }
    // Never waits. Once the open has ended, raises what it raised, or plays the tune when sound
    // is on and shuts its stream when not; before, does nothing (the open's end calls `opened`).
    // After an output that was missing has come, plays the tune when sound is on.
    void FinishOpen(bool soundOn);
    // The sound switch has just been flipped; with no tune open this raises. While the open is
    // on its way, its end follows the switch as it then stands.
    void SwitchMusic(bool soundOn);
    // Once a second: a tune that has stopped or ended starts again while sound is on, and one
    // that had no output tries the sound server again. Waits for nothing.
    void KeepMusicGoing(bool soundOn);
    // At the program's end, the settings written: the tune and the effects are faded out, and
    // whatever still waits (a sound server that stalled, a SoundFont still loading) is given up
    // within kEndWithin.
    void CloseMusic();
    static constexpr std::chrono::milliseconds kEndWithin{150};

    const MusicPlayer& Player() const { return tunePlayer_; }

  private:
    SoundEffect pairSound_;
    SoundEffect lastPairSound_;
    SoundEffect newRecordCrowd_;
    SoundEffect topFiveCrowd_;
    // Writes the tune stored in the program out to its file beside the settings.
    ResourceExport tuneExport_;
    // Plays that file as the background tune.
    MusicPlayer tunePlayer_;
    bool openReady_ = false;
    std::future<void> pendingOpen_;
    std::function<void()> opened_;
    // An output that was missing at the open has come; set on the player's worker.
    std::shared_ptr<std::atomic<bool>> outputCame_ = std::make_shared<std::atomic<bool>>(false);
};
