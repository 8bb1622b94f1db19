#include <gtest/gtest.h>
#include <QApplication>

// Flow tests drive real widgets, so the application object must exist before any test runs. They
// draw offscreen unless the environment names another platform (the OpenGL tests take a virtual X
// server). Listing the tests, as CTest does to register each of them, needs no application.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
