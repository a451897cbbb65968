// Stepping a progress bar the way the status strip needs it.
#pragma once

class QProgressBar;

// Adds one step; a step past the maximum starts the bar over, carrying the excess
// (0..100 in steps of 4 goes 96, 100, 4, 8 ...), so no step is ever lost.
void StepProgress(QProgressBar& bar, int step);

// The same rule on plain numbers.
int SteppedValue(int value, int step, int minimum, int maximum);
