// The two General MIDI SoundFonts Debian carries, each chosen by its path: a case that listens to
// the tune runs with each of them, so that none passes only on the one the system's link names.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace soundtest {

struct GeneralMidiFont {
    const char* name;  // in the cases' names
    const char* path;
    const char* package;  // the Debian package that installs it
};

inline constexpr GeneralMidiFont kGeneralMidiFonts[] = {
    {"TimGM6mb", "/usr/share/sounds/sf2/TimGM6mb.sf2", "timgm6mb-soundfont"},
    {"FluidR3_GM", "/usr/share/sounds/sf2/FluidR3_GM.sf2", "fluid-soundfont-gm"},
};

// A font that is missing fails the case, naming its package: skipped, a font's cases would go
// unheard on a machine that lacks it and no one would know.
inline ::testing::AssertionResult Installed(const GeneralMidiFont& font) {
    std::error_code error;
    if (std::filesystem::is_regular_file(font.path, error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << font.path << " is missing: install the Debian package " << font.package;
}

inline void PrintTo(const GeneralMidiFont& font, std::ostream* out) {
    *out << font.name;
}

inline std::string FontName(const ::testing::TestParamInfo<GeneralMidiFont>& info) {
    return info.param.name;
}

}  // namespace soundtest
