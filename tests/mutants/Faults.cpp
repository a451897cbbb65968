// Each kind of fault the mutation run makes, once, in code that compiles.
#include <string>
#include <vector>

namespace {

// Small functions, each built round a simple construct such as a comparison, a flag or a loop,
// which main calls in turn.
bool enabled = false;

int Clamp(int value, int limit) {
    if (value > limit) return limit;
    return value;
}

bool SameName(const std::string& a, const std::string& b) {
    // Two empty names do not count as the same.
    return a == b && !a.empty();
}

void Count(std::vector<int>& counts, int step) {
    counts.push_back(step);
    enabled = true;
    // Adds a 0 before testing the size: an empty vector and step 2 give {2, 0, 0}.
    do counts.push_back(0);
    while (counts.size() < 3);
}

double Seconds(int frames) {
    return frames / 44100.0;
}

void Rewind(std::vector<int>& counts, bool& started) {
    if (started) started = false;
    counts.clear();
}

}  // namespace

int main() {
    std::vector<int> counts;
    Count(counts, 2);
    bool started = true;
    Rewind(counts, started);
    return Clamp(counts[0], 1) + (SameName("a", "b") ? 1 : 0) + (enabled ? 0 : 1) +
           static_cast<int>(Seconds(2));
}
