// Runs the pictures' cases in the game's own application object, on a screen that draws the
// same on every machine: off screen at 96 dots per inch and scale 1, with only the two fonts
// the game ships, each drawn with the same smoothing whatever the machine's font settings.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QTemporaryDir>

#include "Application.h"
#include "ScreenPicture.h"

namespace {

// Without the game's fonts every picture would differ; better to say which package is missing.
class GameFonts : public testing::Environment {
  public:
    void SetUp() override {
        for (const auto& [family, package] : {std::pair{"Liberation Sans", "fonts-liberation"},
                                              std::pair{"Comic Neue", "fonts-comic-neue"}})
            ASSERT_TRUE(QFontDatabase::hasFamily(QLatin1String(family)))
                << family << " is missing: install the Debian package " << package
                << " (scripts/install-deps.sh installs everything the tests need)";
    }
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform would reach for an X server's GL, were one at hand.
    qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    qputenv("QT_SCALE_FACTOR", "1");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    for (const char* name :
         {"QT_SCREEN_SCALE_FACTORS", "QT_FONT_DPI", "QT_STYLE_OVERRIDE", "QT_QPA_PLATFORMTHEME",
          "QT_QPA_FONTDIR", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT"})
        qunsetenv(name);
    qputenv("FONTCONFIG_FILE", QUELVARA_SCREENS_FONTS);
    // The language fontconfig matches for; the game's words come out the same in any case.
    qputenv("FC_LANG", "pt");
    // Effects go to a device that swallows them, and no sound server is reached.
    qputenv("SDL_AUDIODRIVER", "dummy");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("PULSE_SERVER", ("unix:" + config.filePath(QStringLiteral("no-server"))).toUtf8());
    Application app(argc, argv);
    // A text cursor that blinks would be caught lit in one picture and dark in the next.
    QApplication::setCursorFlashTime(0);
    testing::InitGoogleTest(&argc, argv);
    testing::AddGlobalTestEnvironment(new GameFonts);
    const int status = RUN_ALL_TESTS();
    // Only a whole run that passed knows every picture the cases make; git shows what went.
    if (status == 0 && qEnvironmentVariableIsSet("QUELVARA_SCREENS_UPDATE") &&
        testing::GTEST_FLAG(filter) == "*")
        RemoveUnseenPictures();
    return status;
}
