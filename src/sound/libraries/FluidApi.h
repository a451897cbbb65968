// The FluidSynth functions the music player uses, found in the library when first needed.
#pragma once

#include <fluidsynth.h>

#include "SharedLibrary.h"

// One table, read as a list.
// clang-format off
#define QUELVARA_FLUID_FUNCTIONS(X)                                                            \
    X(new_fluid_settings) X(delete_fluid_settings) X(fluid_settings_setnum)                    \
    X(fluid_settings_setint) X(fluid_settings_setstr) X(new_fluid_synth) X(delete_fluid_synth) \
    X(fluid_synth_sfload) X(fluid_synth_write_float) X(fluid_synth_all_sounds_off)             \
    X(fluid_synth_noteon)                                                                      \
    X(new_fluid_player) X(delete_fluid_player) X(fluid_player_add_mem) X(fluid_player_play)    \
    X(fluid_player_stop) X(fluid_player_seek) X(fluid_player_set_loop)                         \
    X(fluid_player_get_status) X(fluid_player_get_current_tick) X(fluid_player_get_total_ticks) \
    X(fluid_set_log_function)                                                                  \
    X(new_fluid_defsfloader) X(fluid_sfloader_set_callbacks) X(fluid_synth_add_sfloader)
// clang-format on

QUELVARA_LIBRARY_TABLE(FluidApi, QUELVARA_FLUID_FUNCTIONS);

// Opens the library on the first call, from whichever thread; raises SynthError naming the
// library when it cannot be opened.
const FluidApi& Fluid();
