#pragma once
// The menu bar asks the style for its extension button's icon (the button shows only when the
// menus do not fit) while it is being built, and loading that icon loads the image plug-ins: a
// few milliseconds of every start, before the window appears. The application's style is wrapped
// in this one, which hands out the toolbar and menu bar extension icons as icons that ask the
// wrapped style for the real one only when first drawn or measured. Everything else is the
// wrapped style's.
#include <QProxyStyle>

class DeferredIconStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Wraps the application's style (as it stands) in a DeferredIconStyle.
void InstallDeferredIconStyle();
