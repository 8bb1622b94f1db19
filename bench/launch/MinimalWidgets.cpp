// The floor of the launch benchmark (bench/launch-to-first-paint.sh): the smallest Qt Widgets
// program that opens a maximised window and paints it. It measures itself as the editor does,
// through the same report (src/app/LaunchReport.h).
#include <QApplication>
#include <QWidget>

#include "app/LaunchReport.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Minimal");
    ReportFirstPaintWhenAsked(window);
    window.showMaximized();
    return app.exec();
}
