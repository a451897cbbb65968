// The window's one door to the sound effects and the background tune.
#pragma once

#include <QString>

#include "GameView.h"

class QWidget;

class SoundLink {
public:
    explicit SoundLink(QWidget& window) : window_(window) {}

    void PlayEffect(Sound sound);
    // Writes the tune out beside the settings, opens it, and plays it when sound is on.
    void StartMusic(const QString& directory, bool soundOn);
    // The sound switch has just been flipped.
    void SwitchMusic(bool soundOn);
    // Once a second: a tune that has stopped starts again while sound is on.
    void KeepMusicGoing(bool soundOn);
    void CloseMusic();

private:
    QWidget& window_;
};
