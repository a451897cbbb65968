// Whole sessions of seeded random steps through the real program, each compared after every step
// with a small model of what the player can see and what the file holds. A failing session is cut
// down to the shortest that still fails and told as steps a person can replay.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QTemporaryDir>
#include <chrono>
#include <random>

#include "Application.h"
#include "ProgramDriver.h"
#include "TestInputs.h"

namespace {

// Files a session may start from besides the one the session before it left.
FileState StartingFile(std::mt19937& random) {
    static const std::array<const char*, 6> texts{
        "",
        "[Costas]\r\nActual=Ilha\r\n[Os Melhores]\r\nNome1=João\r\nScore1=900\r\nSegundos1=100\r\n"
        "Cliques1=50\r\nNome2=Inês\r\nScore2=800\r\nNome3=Zé\r\nScore3=700\r\nScore4=600\r\n"
        "Nome5=Rúben\r\nScore5=500\r\n[Som]\r\nActivo=0\r\n",
        "; written by "
        "hand\r\n[Outra]\r\nChave=valor\r\n[SOM]\r\nACTIVO=2\r\n[costas]\r\nactual=malha\r\n",
        "[Os Melhores]\r\nScore1=2000000000\r\nScore5=1999999999\r\n[Janela]\r\nX=10\r\n",
        "[Costas]\r\nActual=Xadrez\r\n\r\n[Os Melhores]\r\n  Nome1 = Rita\r\nScore1=  7\r\n"
        "Score5=0x10\r\n",
        "[Os Melhores]\r\nScore1=abc\r\n[Som]\r\nActivo=x\r\n",
    };
    static const std::array<unsigned, 4> modes{0600, 0640, 0644, 0664};
    const unsigned roll = random() % 100;
    if (roll < 8) return {};
    if (roll < 11) return {FileState::Kind::Folder, {}, 0, false};
    FileState file{FileState::Kind::Regular, QByteArray(texts[random() % texts.size()]),
                   modes[random() % modes.size()], random() % 4 == 0};
    return file;
}

int SessionLength(std::mt19937& random) {
    static const std::array<int, 6> lengths{4, 15, 40, 150, 400, 900};
    return lengths[random() % lengths.size()];
}

struct Outcome {
    std::vector<Step> steps;
    std::optional<Mismatch> mismatch;
    FileState after;
    std::map<std::string, int> windows;
};

Outcome RunSession(const FileState& start, uint32_t seed, std::vector<Step> steps,
                   StepChooser* chooser) {
    QTemporaryDir home;
    ProgramDriver driver({home.path()}, start, seed);
    Outcome outcome;
    outcome.mismatch = driver.Run(steps, chooser);
    outcome.steps = std::move(steps);
    outcome.after = driver.FileAfter();
    outcome.windows = driver.WindowsMet();
    return outcome;
}

// The shortest list of steps (and plainest answers) that still fails, within a bound of replays.
std::vector<Step> Shrink(const FileState& start, uint32_t seed, std::vector<Step> steps,
                         Mismatch& mismatch) {
    int replays = 0;
    constexpr int kMostReplays = 600;
    const auto fails = [&](std::vector<Step> candidate) {
        ++replays;
        Outcome outcome = RunSession(start, seed, std::move(candidate), nullptr);
        if (outcome.mismatch) mismatch = *outcome.mismatch;
        return outcome.mismatch.has_value();
    };
    for (size_t chunk = steps.size() / 2; chunk >= 1 && replays < kMostReplays; chunk /= 2) {
        for (size_t i = 1; i < steps.size() && replays < kMostReplays;) {
            std::vector<Step> candidate = steps;
            candidate.erase(candidate.begin() + long(i),
                            candidate.begin() + long(std::min(steps.size(), i + chunk)));
            if (fails(candidate))
                steps = std::move(candidate);
            else
                i += chunk;
        }
    }
    for (size_t i = 0; i < steps.size() && replays < kMostReplays; ++i) {
        for (size_t r = 0; r < steps[i].replies.size() && replays < kMostReplays; ++r) {
            std::vector<Step> candidate = steps;
            Reply& reply = candidate[i].replies[r];
            if (reply.seconds == 0 && !reply.logoutSave && !reply.type1 && !reply.type2) continue;
            reply.seconds = 0;
            reply.logoutSave = false;
            reply.type1.reset();
            reply.type2.reset();
            if (fails(candidate)) steps = std::move(candidate);
        }
    }
    // The mismatch as the final list meets it, and the answers its windows took.
    Outcome last = RunSession(start, seed, steps, nullptr);
    if (last.mismatch) mismatch = *last.mismatch;
    return last.steps;
}

std::string Replay(const FileState& start, const std::vector<Step>& steps, const Mismatch& m) {
    std::string text = "The settings file at the start: " + DescribeFile(start) + "\n";
    for (size_t i = 0; i < steps.size(); ++i)
        text += "  " + std::to_string(i + 1) + ". " + Describe(steps[i]) + "\n";
    return text + "At step " + std::to_string(m.step + 1) + ", " + m.what;
}

void RunSessions(const char* sessionsVariable, int sessionsByDefault, uint32_t seedOffset) {
    const int sessions = testkit::EnvOr(sessionsVariable, sessionsByDefault);
    const uint32_t base =
        uint32_t(testkit::EnvOr("QUELVARA_MODEL_SEED", int(std::random_device{}() >> 1))) +
        seedOffset;
    SCOPED_TRACE("QUELVARA_MODEL_SEED=" + std::to_string(base - seedOffset));
    std::mt19937 random(base);
    FileState file;
    long steps = 0;
    std::map<std::string, int> windows;
    const auto began = std::chrono::steady_clock::now();
    for (int s = 0; s < sessions; ++s) {
        const uint32_t seed = base * 7919u + uint32_t(s);
        if (s == 0 || random() % 100 < 15) file = StartingFile(random);
        StepChooser chooser(seed, SessionLength(random));
        Outcome outcome = RunSession(file, seed, {}, &chooser);
        steps += long(outcome.steps.size());
        for (const auto& [kind, count] : outcome.windows) windows[kind] += count;
        if (outcome.mismatch) {
            Mismatch mismatch = *outcome.mismatch;
            const size_t before = outcome.steps.size();
            const std::vector<Step> shortest = Shrink(file, seed, outcome.steps, mismatch);
            ADD_FAILURE() << "Session " << s << " (session seed " << seed << ") failed after "
                          << before << " steps; cut down to " << shortest.size() << ":\n"
                          << Replay(file, shortest, mismatch);
            return;
        }
        file = outcome.after;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    testkit::Note("sessions", sessions);
    testkit::Note("steps", steps);
    testkit::Note("seconds", std::to_string(seconds));
    for (const auto& [kind, count] : windows) testkit::Note("windows: " + kind, count);
}

}  // namespace

// A short run, in the window tier's time.
TEST(ModelSessions, AShortRunMatchesTheModel) {
    RunSessions("QUELVARA_MODEL_SESSIONS", 30, 0);
}

// The long run, under its own label: each shard a run of its own seeds.
TEST(ModelSessions, ALongRunMatchesTheModel) {
    const int shard = testkit::EnvOr("QUELVARA_MODEL_SHARD", 0);
    RunSessions("QUELVARA_MODEL_LONG_SESSIONS", 600, 1000003u * uint32_t(shard + 1));
}

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
    // Files the game makes come out with the mode the model gives them.
    ::umask(022);
    Application app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
