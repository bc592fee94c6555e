// Widget tests need an application object; without a display they run on the offscreen
// platform. Under Wine the Linux environment's QT_* variables may not reach the test, so the
// choice is made here; on Windows the offscreen platform finds fonts only in the folder
// QT_QPA_FONTDIR names, which the build gives (AV_TEST_FONT_DIR, a folder of TrueType fonts
// with Japanese).

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#ifdef AV_TEST_FONT_DIR
    if (qEnvironmentVariableIsEmpty("QT_QPA_FONTDIR"))
        qputenv("QT_QPA_FONTDIR", AV_TEST_FONT_DIR);
#endif
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
