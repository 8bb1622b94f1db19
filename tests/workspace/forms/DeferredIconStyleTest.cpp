// While the main window is built its menu bar's extension button gets no icon; once the window is
// painted it gets the style's own, and everything else is the style's own throughout.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>

#include "workspace/forms/DeferredIconStyle.h"

namespace {
QImage Drawn(const QIcon& icon) { return icon.pixmap(QSize(16, 16)).toImage(); }

QToolButton* ExtensionButton(QMainWindow& window) {
    return window.menuBar()->findChild<QToolButton*>("qt_menubar_ext_button");
}

TEST(DeferredIconStyleTest, TheMenuBarsExtensionIconComesWhenTheDeferringStops) {
    const QString before = QApplication::style()->name();
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(before));
    const QImage extensionIcon =
        Drawn(plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
    ASSERT_FALSE(extensionIcon.isNull());

    DeferredIconStyle& style = InstallDeferredIconStyle();
    ASSERT_EQ(QApplication::style(), &style);
    {
        QMainWindow window;
        window.menuBar()->addMenu("&File");
        ASSERT_NE(ExtensionButton(window), nullptr);
        EXPECT_TRUE(ExtensionButton(window)->icon().isNull());
        EXPECT_EQ(Drawn(style.standardIcon(QStyle::SP_MessageBoxWarning)),
                  Drawn(plain->standardIcon(QStyle::SP_MessageBoxWarning)));

        style.StopDeferring(window);
        EXPECT_EQ(Drawn(ExtensionButton(window)->icon()), extensionIcon);
    }
    QMainWindow later;
    later.menuBar()->addMenu("&File");
    EXPECT_EQ(Drawn(ExtensionButton(later)->icon()), extensionIcon);

    QApplication::setStyle(QStyleFactory::create(before));
}
}  // namespace
