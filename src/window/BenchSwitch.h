// A hidden switch for the start-up benchmark: quit as soon as the first frame has been painted.
#pragma once

class QWidget;

// Does nothing unless QUELVARA_BENCH_FIRST_FRAME is set. Set to a steady-clock time in
// nanoseconds (when the benchmark started the process), the time from then to the first frame
// is printed on standard error as "first-frame-ns N" before the program quits.
void QuitAfterFirstFrameWhenBenchmarked(QWidget& window);
