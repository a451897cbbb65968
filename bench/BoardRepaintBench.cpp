// A full repaint of the real window's board, offscreen: 96 cells, each with its picture looked up.
#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <memory>

#include "BoardGrid.h"
#include "MainWindow.h"
#include "RecordedTune.h"
#include "SoundDoor.h"

namespace {

// Borrowed from the form that main owns; main sets it before any benchmark runs, so the functions
// here use it unchecked.
MainWindow* window = nullptr;

BoardGrid& Grid() {
    return *window->findChild<BoardGrid*>();
}

void Repaint(benchmark::State& state) {
    BoardGrid& grid = Grid();
    // Made once at the grid's own size, outside the timed loop, so allocating it is not counted.
    QImage target(grid.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        grid.render(&target);
        benchmark::DoNotOptimize(target.constBits());
    }
}

void BM_RepaintBacks(benchmark::State& state) {
    Repaint(state);
}

void BM_RepaintPictures(benchmark::State& state) {
    // Triggered before the timed loop, so only the repaints are timed.
    window->findChild<QAction*>("ShowAllCards1")->trigger();
    Repaint(state);
}

// Registered first because BM_RepaintPictures acts on the same window and does not undo it.
BENCHMARK(BM_RepaintBacks)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly();
BENCHMARK(BM_RepaintPictures)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly();

}  // namespace

int main(int argc, char** argv) {
    // Must precede QApplication, which picks its platform when constructed; a value already set by
    // the caller wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A fresh settings folder with the sound off: the board is what is measured, not the synth.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QDir().mkpath(config.filePath("quelvara"));
    QFile ini(config.filePath("quelvara/Quelvara.ini"));
    if (!ini.open(QIODevice::WriteOnly)) return 1;
    ini.write("[Som]\r\nActivo=0\r\n");
    // Flushes the buffered text to the file before the window is built.
    ini.close();

    QApplication app(argc, argv);
    // Declared after app, so it is destroyed first: widgets must not outlive the QApplication.
    auto form = std::make_unique<MainWindow>(
        nullptr, std::make_unique<SoundDoor>(RecordedBy(std::make_shared<RecordedTune>())));
    form->show();
    QApplication::processEvents();
    window = form.get();

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
