// Plays the effects and keeps the background tune going while sound is on.
#include "SoundDoor.h"

#include "StoredSounds.h"

SoundDoor::SoundDoor(MusicPlayerOptions music) : tunePlayer_(std::move(music)) {
    tuneExport_.ResourceName = QStringLiteral("mymidi");
    tuneExport_.ResourceCategory = QStringLiteral("wave");
    tuneExport_.ExportFileName = QStringLiteral("som.mid");
}

void SoundDoor::LoadEffects() {
    LoadStoredSound(pairSound_, QString::fromLatin1(StoredSound::kPop1));
    LoadStoredSound(lastPairSound_, QString::fromLatin1(StoredSound::kBonus));
    LoadStoredSound(newRecordCrowd_, QString::fromLatin1(StoredSound::kCrowd));
    LoadStoredSound(topFiveCrowd_, QString::fromLatin1(StoredSound::kCrowd));
}

void SoundDoor::PlayEffect(Cue cue) {
    (cue == Cue::PairFound ? pairSound_ : lastPairSound_).Play();
}

void SoundDoor::WarmEffects() {
    WarmEffectOutput();
}

void SoundDoor::PlayCrowd(CrowdOf dialog) {
    (dialog == CrowdOf::NewRecord ? newRecordCrowd_ : topFiveCrowd_).Play();
}

void SoundDoor::StartMusic(const NativePath& directory) {
    const NativePath tunePath = directory.Child("som.mid");
    tuneExport_.ExportFileName = tunePath;
    // A tune file already there is used as it is; only a failure to write it stops us.
    tuneExport_.ExportFile();
    tunePlayer_.SetFileName(tunePath.Bytes().toStdString());
    openReady_ = true;
}

void SoundDoor::BeginOpen(std::function<void()> opened) {
    if (!openReady_ || pendingOpen_.valid()) return;
    opened_ = opened;
    pendingOpen_ = tunePlayer_.OpenInBackground(std::move(opened));
}

void SoundDoor::FinishOpen(bool soundOn) {
    if (!openReady_) {
        if (outputCame_->exchange(false) && soundOn && tunePlayer_.IsStopped()) tunePlayer_.Play();
        return;
    }
    if (!pendingOpen_.valid() ||
        pendingOpen_.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return;
    openReady_ = false;
    std::future<void> open = std::move(pendingOpen_);
    open.get();
    SwitchMusic(soundOn);
}

void SoundDoor::SwitchMusic(bool soundOn) {
    if (OpenPending()) return;
    if (soundOn) {
        tunePlayer_.Play();
    } else {
        tunePlayer_.Stop();
    }
}

void SoundDoor::KeepMusicGoing(bool soundOn) {
    if (!soundOn || OpenPending()) return;
    // With no tune open there is no mode to read: nothing to restart, only an output to wait for.
    if (tunePlayer_.IsOpen() && tunePlayer_.IsStopped()) tunePlayer_.Play();
    tunePlayer_.OpenWhenServerComes([came = outputCame_, opened = opened_] {
        came->store(true);
        if (opened) opened();
    });
}

void SoundDoor::CloseMusic() {
    openReady_ = false;
    // Both fade at once; the tune's close is asked for first, the effects' waited for first.
    const auto by = SoundWorker::Clock::now() + kEndWithin;
    tunePlayer_.Close();
    EndEffectsBy(by);
    tunePlayer_.CloseBy(by);
}
