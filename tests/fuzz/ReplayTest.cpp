// Every seed and every input that once broke a fuzz target, run again through the same checks.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "FuzzTarget.h"

QUELVARA_FUZZ_TARGET(FuzzSettingsIni);
QUELVARA_FUZZ_TARGET(FuzzIntConvert);
QUELVARA_FUZZ_TARGET(FuzzWavImage);
QUELVARA_FUZZ_TARGET(FuzzMidiImage);
QUELVARA_FUZZ_TARGET(FuzzSoundFontCut);

namespace {

namespace fs = std::filesystem;
using Target = int (*)(const std::uint8_t*, std::size_t);

struct Corpus {
    const char* name;
    Target target;
};

void PrintTo(const Corpus& corpus, std::ostream* out) {
    *out << corpus.name;
}

class Replay : public testing::TestWithParam<Corpus> {};

std::string Load(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

int Feed(Target target, const std::string& input) {
    return target(reinterpret_cast<const std::uint8_t*>(input.data()), input.size());
}

// Seeds live in corpus/<name>, inputs that once failed in regressions/<name>.
TEST_P(Replay, SeedsAndPastFailures) {
    int inputs = 0;
    for (const char* kind : {"corpus", "regressions"}) {
        const fs::path dir = fs::path(QUELVARA_FUZZ_DIR) / kind / GetParam().name;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            SCOPED_TRACE(entry.path().string());
            Feed(GetParam().target, Load(entry.path()));
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0) << "no seeds for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay,
                         testing::Values(Corpus{"settings_ini", FuzzSettingsIni},
                                         Corpus{"int_convert", FuzzIntConvert},
                                         Corpus{"wav_image", FuzzWavImage},
                                         Corpus{"midi_image", FuzzMidiImage},
                                         Corpus{"soundfont_cut", FuzzSoundFontCut}),
                         [](const auto& info) { return std::string(info.param.name); });

// Too big for the fuzzer's input sizes: a settings file that is one 10 MB line, read and
// rewritten in reasonable time with the line kept.
TEST(ReplayLarge, TenMegabyteLineInTheSettingsFile) {
    std::string input = std::string("Sec") + '\0' + "Key" + '\0' + "value" + '\0' + "Sec" + '\0' +
                        "Other" + '\0' + "[Sec]\r\nOther=";
    input.append(10 * 1024 * 1024, 'v');
    const auto start = std::chrono::steady_clock::now();
    Feed(FuzzSettingsIni, input);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
