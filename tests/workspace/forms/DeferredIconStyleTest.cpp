// The main window's style hands out the extension icons deferred: they draw as the wrapped
// style's own, and everything else is the wrapped style's.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QToolButton>

#include "workspace/forms/DeferredIconStyle.h"

namespace {
QImage Drawn(const QIcon& icon, int size, qreal ratio = 1) {
    return icon.pixmap(QSize(size, size), ratio).toImage();
}

TEST(DeferredIconStyleTest, ExtensionIconsDrawAsTheWrappedStylesAtEverySize) {
    QStyle* fusion = QStyleFactory::create("Fusion");
    DeferredIconStyle style(fusion);
    for (const auto which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon deferred = style.standardIcon(which);
        const QIcon own = fusion->standardIcon(which);
        EXPECT_FALSE(deferred.isNull());
        EXPECT_EQ(deferred.availableSizes(), own.availableSizes());
        for (const int size : {8, 16, 32}) {
            EXPECT_EQ(deferred.actualSize(QSize(size, size)), own.actualSize(QSize(size, size)));
            EXPECT_EQ(Drawn(deferred, size), Drawn(own, size)) << size;
            EXPECT_EQ(Drawn(deferred, size, 2), Drawn(own, size, 2)) << size;
        }
    }
    // Any other icon is the wrapped style's.
    EXPECT_EQ(Drawn(style.standardIcon(QStyle::SP_MessageBoxWarning), 32),
              Drawn(fusion->standardIcon(QStyle::SP_MessageBoxWarning), 32));
}

TEST(DeferredIconStyleTest, TheMenuBarsExtensionButtonShowsTheStylesIcon) {
    const QString before = QApplication::style()->name();
    InstallDeferredIconStyle();
    ASSERT_NE(dynamic_cast<DeferredIconStyle*>(QApplication::style()), nullptr);
    {
        QMainWindow window;
        window.menuBar()->addMenu("&File");
        auto* extension = window.menuBar()->findChild<QToolButton*>("qt_menubar_ext_button");
        ASSERT_NE(extension, nullptr);
        QStyle* plain = QStyleFactory::create(before);
        EXPECT_EQ(Drawn(extension->icon(), 16),
                  Drawn(plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), 16));
        delete plain;
    }
    QApplication::setStyle(QStyleFactory::create(before));
}
}  // namespace
