// Runs the desktop tests, which read pictures and screen grabs, inside a QGuiApplication of
// their own that never opens a display: only the games they start see an X server.
#include <gtest/gtest.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
