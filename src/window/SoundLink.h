// The window's one door to the sound effects and the background tune.
#pragma once

#include <QString>

#include "GameView.h"
#include "MusicPlayer.h"
#include "ResourceExport.h"
#include "UWave.h"

class SoundLink {
public:
    // The record-entry dialog whose own crowd is to play.
    enum class CrowdOf { NewRecord, TopFive };

    explicit SoundLink(quelvara::sound::MusicPlayerOptions music = {});

    // Reads the effects stored with the window and its entry dialogs.
    void LoadEffects();
    void PlayEffect(Sound sound);
    void PlayCrowd(CrowdOf dialog);

    // Writes the tune out beside the settings unless it is there already, opens it, and plays
    // it when sound is on. A tune file that cannot be written stops the steps after it.
    void StartMusic(const QString& directory, bool soundOn);
    // The sound switch has just been flipped; with no tune open this raises.
    void SwitchMusic(bool soundOn);
    // Once a second: a tune that has stopped or ended starts again while sound is on.
    void KeepMusicGoing(bool soundOn);
    void CloseMusic();

    const quelvara::sound::MusicPlayer& Player() const { return MediaPlayer1; }

private:
    quelvara::sound::TWave Pop1;
    quelvara::sound::TWave Bonus;
    quelvara::sound::TWave newRecordCrowd_;
    quelvara::sound::TWave topFiveCrowd_;
    quelvara::sound::TResourceExport re1;
    quelvara::sound::MusicPlayer MediaPlayer1;
};
