// Plays the effects and keeps the background tune going while sound is on.
#include "SoundLink.h"

#include "StoredSounds.h"

SoundLink::SoundLink(MusicPlayerOptions music) : MediaPlayer1(std::move(music)) {
    re1.ResourceName = QStringLiteral("mymidi");
    re1.ResourceCategory = QStringLiteral("wave");
    re1.ExportFileName = QStringLiteral("som.mid");
}

void SoundLink::LoadEffects() {
    LoadStoredSound(Pop1, QString::fromLatin1(StoredSound::kPop1));
    LoadStoredSound(Bonus, QString::fromLatin1(StoredSound::kBonus));
    LoadStoredSound(newRecordCrowd_, QString::fromLatin1(StoredSound::kCrowd));
    LoadStoredSound(topFiveCrowd_, QString::fromLatin1(StoredSound::kCrowd));
}

void SoundLink::PlayEffect(Cue cue) {
    (cue == Cue::PairFound ? Pop1 : Bonus).Play();
}

void SoundLink::WarmEffects() {
    WarmEffectOutput();
}

void SoundLink::PlayCrowd(CrowdOf dialog) {
    (dialog == CrowdOf::NewRecord ? newRecordCrowd_ : topFiveCrowd_).Play();
}

void SoundLink::StartMusic(const NativePath& directory) {
    const NativePath tunePath = directory.Child("som.mid");
    re1.ExportFileName = tunePath;
    // A tune file already there is used as it is; only a failure to write it stops us.
    re1.ExportFile();
    MediaPlayer1.SetFileName(tunePath.Bytes().toStdString());
    openReady_ = true;
}

void SoundLink::BeginOpen(std::function<void()> opened) {
    if (!openReady_ || pendingOpen_.valid()) return;
    pendingOpen_ = MediaPlayer1.OpenInBackground(std::move(opened));
}

void SoundLink::FinishOpen(bool soundOn) {
    if (!openReady_) return;
    BeginOpen(nullptr);
    openReady_ = false;
    std::future<void> open = std::move(pendingOpen_);
    open.get();
    SwitchMusic(soundOn);
}

void SoundLink::SwitchMusic(bool soundOn) {
    if (soundOn) {
        MediaPlayer1.Play();
    } else {
        MediaPlayer1.Stop();
    }
}

void SoundLink::KeepMusicGoing(bool soundOn) {
    // With no tune open there is no mode to read: nothing to restart.
    if (soundOn && !OpenPending() && MediaPlayer1.IsOpen() && MediaPlayer1.IsStopped())
        MediaPlayer1.Play();
}

void SoundLink::CloseMusic() {
    // The settings are written by now; a sound server that has stalled must not keep the
    // program from ending.
    MediaPlayer1.CloseForExit(std::chrono::milliseconds(250));
}
