// Runs a test binary's GoogleTest cases inside a Qt application object, which icons, image
// plugins and widgets need. A binary that shows widgets builds this with
// QUELVARA_TEST_WIDGETS for a QApplication; the others get a QGuiApplication.
#include <gtest/gtest.h>

#ifdef QUELVARA_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv) {
#ifdef QUELVARA_TEST_ALWAYS_OFFSCREEN
    // A binary that starts programs on an X server of its own must never open a display
    // itself, whatever platform the caller chose: only its children see one.
    qputenv("QT_QPA_PLATFORM", "offscreen");
#else
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
