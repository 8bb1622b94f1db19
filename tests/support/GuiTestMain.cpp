#include <QApplication>
#include <gtest/gtest.h>

// Flow tests drive real widgets, so the application object must exist before any test runs.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
