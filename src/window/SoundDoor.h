// The window's one door to the sound effects and the background tune.
#pragma once

#include <QString>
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
    // than a frame; `opened` runs on that thread once the open has ended either way. Once only.
    void BeginOpen(std::function<void()> opened);
    // From StartMusic until FinishOpen.
    bool OpenPending() const { return openReady_; }
    // Begins the open if need be and waits for it, and raises what it raised; otherwise plays
    // the tune when sound is on and shuts its stream when not.
    void FinishOpen(bool soundOn);
    // The sound switch has just been flipped; with no tune open this raises.
    void SwitchMusic(bool soundOn);
    // Once a second: a tune that has stopped or ended starts again while sound is on. Waits
    // for nothing: an open still on its way is left to FinishOpen.
    void KeepMusicGoing(bool soundOn);
    void CloseMusic();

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
};
