#pragma once
// The menu bar asks the style for its extension button's icon (the button shows only when the
// menus do not fit) while it is being built, and loading that icon loads the image plug-ins: a
// few milliseconds of every start, before the window appears. While the window is built, the
// application's style is wrapped in this one, which gives the menu bar's extension button no
// icon; once the window is painted, the button gets the wrapped style's icon and everything is
// the wrapped style's again.
#include <QProxyStyle>

class DeferredIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // Gives the extension buttons of the menu bars under `window` their icons; from now on the
    // style gives them out at once.
    void StopDeferring(QWidget& window);

private:
    bool deferring_ = true;
};

// Wraps the application's style (as it stands) in a DeferredIconStyle, which is returned.
DeferredIconStyle& InstallDeferredIconStyle();
