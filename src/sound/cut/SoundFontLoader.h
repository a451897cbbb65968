// Loads the SoundFont into a synthesiser cut down to a tune's programs, or whole when it cannot
// be cut.
#pragma once

#include <fluidsynth.h>

#include <memory>
#include <string>

#include "SoundFontCut.h"

// The cut file lives in memory and in the source it reads from; FluidSynth opens it by a name
// of its own through a loader of the synthesiser's, also later, to load a sample when a preset
// is first selected. So this is kept until the synthesiser has been deleted.
class SoundFontLoader {
  public:
    // Cuts `path` down to `programs`, and to the zones `notes` reach when given; with `cut`
    // false, or for a file that cannot be cut, the whole file is loaded instead.
    SoundFontLoader(const std::string& path, const ProgramSet& programs, const TuneNotes* notes,
                    bool cut);
    ~SoundFontLoader();
    SoundFontLoader(const SoundFontLoader&) = delete;
    SoundFontLoader& operator=(const SoundFontLoader&) = delete;

    bool IsCut() const { return image_ != nullptr; }
    // Loads into `synth` the cut, or the whole file when there is no cut or FluidSynth refuses
    // it; FluidSynth's result, with its error logged. A cut asked for and not loaded is told on
    // standard error with the reason: the whole file sounds the same, only costs more memory.
    int LoadInto(fluid_settings_t* settings, fluid_synth_t* synth);
    // What is wrong with the file, as far as the cut's reading of it tells; None when it found
    // nothing, or did not read it.
    SoundFontFault Fault() const { return fault_; }

  private:
    std::string path_;
    std::string name_;
    std::shared_ptr<const SoundFontImage> image_;
    // Why a cut asked for was not made; empty when it was, or was not asked for.
    std::string noCut_;
    SoundFontFault fault_ = SoundFontFault::None;
};
