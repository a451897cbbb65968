// The sound server's client functions the players use, found in the library when first needed.
#pragma once

#include <pulse/pulseaudio.h>

#include "SharedLibrary.h"

// One table, read as a list.
// clang-format off
#define QUELVARA_PULSE_FUNCTIONS(X)                                                              \
    X(pa_threaded_mainloop_new) X(pa_threaded_mainloop_free) X(pa_threaded_mainloop_start)       \
    X(pa_threaded_mainloop_stop) X(pa_threaded_mainloop_lock) X(pa_threaded_mainloop_unlock)     \
    X(pa_threaded_mainloop_wait) X(pa_threaded_mainloop_signal) X(pa_threaded_mainloop_get_api)  \
    X(pa_context_new) X(pa_context_unref) X(pa_context_connect) X(pa_context_disconnect)         \
    X(pa_context_get_state) X(pa_context_set_state_callback)                                    \
    X(pa_stream_new) X(pa_stream_unref) X(pa_stream_connect_playback) X(pa_stream_disconnect)    \
    X(pa_stream_get_state) X(pa_stream_set_state_callback) X(pa_stream_set_write_callback)       \
    X(pa_stream_begin_write) X(pa_stream_write) X(pa_stream_update_timing_info)                  \
    X(pa_stream_get_timing_info) X(pa_operation_unref) X(pa_operation_get_state)                 \
    X(pa_operation_cancel) X(pa_usec_to_bytes) X(pa_stream_get_sample_spec) X(pa_gettimeofday)  \
    X(pa_timeval_add) X(pa_frame_size)
// clang-format on

QUELVARA_LIBRARY_TABLE(PulseApi, QUELVARA_PULSE_FUNCTIONS);

// Opens the library on the first call, from whichever thread; null when it cannot be opened,
// since every use of the server here fails silently.
const PulseApi* Pulse();
