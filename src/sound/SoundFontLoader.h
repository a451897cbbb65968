// Loads the SoundFont into a synthesiser cut down to a tune's programs, or whole when it cannot
// be cut.
#pragma once

#include <fluidsynth.h>

#include <memory>
#include <string>

#include "SoundFontCut.h"

namespace quelvara::sound {

// The cut file lives in memory and in the source it reads from; FluidSynth opens it by a name
// of its own through a loader of the synthesiser's, also later, to load a sample when a preset
// is first selected. So this is kept until the synthesiser has been deleted.
class SoundFontLoader {
  public:
    // Cuts `path` down to `programs`; with `cut` false, or for a file that cannot be cut, the
    // whole file is loaded instead.
    SoundFontLoader(const std::string& path, const ProgramSet& programs, bool cut);
    ~SoundFontLoader();
    SoundFontLoader(const SoundFontLoader&) = delete;
    SoundFontLoader& operator=(const SoundFontLoader&) = delete;

    bool IsCut() const { return m_image != nullptr; }
    // Loads into `synth` the cut, or the whole file when there is no cut or FluidSynth refuses
    // it; FluidSynth's result, with its error logged.
    int LoadInto(fluid_settings_t* settings, fluid_synth_t* synth) const;

  private:
    std::string m_path;
    std::string m_name;
    std::shared_ptr<const SoundFontImage> m_image;
};

}  // namespace quelvara::sound
