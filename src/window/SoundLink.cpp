// Plays the effects and keeps the background tune going while sound is on.
#include "SoundLink.h"

#include "StoredSounds.h"

SoundLink::SoundLink(MusicPlayerOptions music) : tunePlayer_(std::move(music)) {
    tuneExport_.ResourceName = QStringLiteral("mymidi");
    tuneExport_.ResourceCategory = QStringLiteral("wave");
    tuneExport_.ExportFileName = QStringLiteral("som.mid");
}

void SoundLink::LoadEffects() {
    LoadStoredSound(pairSound_, QString::fromLatin1(StoredSound::kPop1));
    LoadStoredSound(lastPairSound_, QString::fromLatin1(StoredSound::kBonus));
    LoadStoredSound(newRecordCrowd_, QString::fromLatin1(StoredSound::kCrowd));
    LoadStoredSound(topFiveCrowd_, QString::fromLatin1(StoredSound::kCrowd));
}

void SoundLink::PlayEffect(Cue cue) {
    (cue == Cue::PairFound ? pairSound_ : lastPairSound_).Play();
}

void SoundLink::WarmEffects() {
    WarmEffectOutput();
}

void SoundLink::PlayCrowd(CrowdOf dialog) {
    (dialog == CrowdOf::NewRecord ? newRecordCrowd_ : topFiveCrowd_).Play();
}

void SoundLink::StartMusic(const NativePath& directory) {
    const NativePath tunePath = directory.Child("som.mid");
    tuneExport_.ExportFileName = tunePath;
    // A tune file already there is used as it is; only a failure to write it stops us.
    tuneExport_.ExportFile();
    tunePlayer_.SetFileName(tunePath.Bytes().toStdString());
    openReady_ = true;
}

void SoundLink::BeginOpen(std::function<void()> opened) {
    if (!openReady_ || pendingOpen_.valid()) return;
    pendingOpen_ = tunePlayer_.OpenInBackground(std::move(opened));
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
        tunePlayer_.Play();
    } else {
        tunePlayer_.Stop();
    }
}

void SoundLink::KeepMusicGoing(bool soundOn) {
    // With no tune open there is no mode to read: nothing to restart.
    if (soundOn && !OpenPending() && tunePlayer_.IsOpen() && tunePlayer_.IsStopped())
        tunePlayer_.Play();
}

void SoundLink::CloseMusic() {
    // The settings are written by now; a sound server that has stalled must not keep the
    // program from ending.
    tunePlayer_.CloseForExit(std::chrono::milliseconds(250));
}
