/*
 * Wraps the application style so that the menu bar's extension button gets an empty icon while
 * deferring; StopDeferring then gives the existing buttons the wrapped style's icon.
 */
#include "workspace/forms/DeferredIconStyle.h"

#include <QApplication>
#include <QMenuBar>
#include <QToolButton>

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                      const QWidget* widget) const {
    // An empty QIcon; every other icon comes from the wrapped style.
    if (deferring_ && icon == SP_ToolBarHorizontalExtensionButton) return {};
    return QProxyStyle::standardIcon(icon, option, widget);
}

void DeferredIconStyle::StopDeferring(QWidget& window) {
    // Cleared first, so the standardIcon calls below reach the wrapped style.
    deferring_ = false;
    for (auto* menuBar : window.findChildren<QMenuBar*>())
        // The name Qt gives a menu bar's extension button.
        if (auto* button = menuBar->findChild<QToolButton*>("qt_menubar_ext_button"))
            button->setIcon(standardIcon(SP_ToolBarHorizontalExtensionButton, nullptr, menuBar));
}

DeferredIconStyle& InstallDeferredIconStyle() {
    // The proxy takes ownership of the current style, and setStyle takes ownership of the proxy.
    auto* style = new DeferredIconStyle(QApplication::style());
    QApplication::setStyle(style);
    return *style;
}
