// The wrap-around step of a progress bar.
#include "ProgressStep.h"

#include <QProgressBar>
#include <algorithm>

// Works out the wrapped value by plain arithmetic, which StepProgress applies to a bar.
int SteppedValue(int value, int step, int minimum, int maximum) {
    const int next = value + step;
    // An empty range stops here, as the modulo below would divide by zero.
    if (next <= maximum || maximum <= minimum) return std::min(next, std::max(maximum, minimum));
    // In 0..100, 98 + 4 gives 102 % 100 = 2.
    return minimum + (next - minimum) % (maximum - minimum);
}

void StepProgress(QProgressBar& bar, int step) {
    bar.setValue(SteppedValue(bar.value(), step, bar.minimum(), bar.maximum()));
}
