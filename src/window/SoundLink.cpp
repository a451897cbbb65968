// Sound is not part of this build yet: every step is silent.
#include "SoundLink.h"

void SoundLink::PlayEffect(Sound) {}

void SoundLink::StartMusic(const QString&, bool) {}

void SoundLink::SwitchMusic(bool) {}

void SoundLink::KeepMusicGoing(bool) {}

void SoundLink::CloseMusic() {}
