/*
 * Connects the main window's camera buttons and the view and point-pick menu items to their free
 * handler functions. Buttons are looked up by object name among the form's children and menu items
 * through MenuItem, so a name that no widget or item carries is skipped without error. Every
 * connection has the form as its context object, so Qt drops it when the form is destroyed.
 */
#include "workspace/forms/MainFormViewCommands.h"

#include <QAbstractButton>
#include <QAction>
#include <string>

#include "workspace/Camera.h"
#include "workspace/PickRequests.h"
#include "workspace/forms/MainForm.h"

namespace {
template <typename Handler>
void ConnectButton(MainForm& form, const std::string& name, Handler handler) {
    // findChild searches the form's children recursively, so a button nested in a frame is still
    // found.
    if (auto* button = form.findChild<QAbstractButton*>(QString::fromStdString(name)))
        QObject::connect(button, &QAbstractButton::clicked, &form, handler);
}

void ConnectItem(MainForm& form, const char* name, void (*handler)()) {
    if (QAction* item = form.MenuItem(name))
        QObject::connect(item, &QAction::triggered, &form, handler);
}
}  // namespace

void ConnectViewCommands(MainForm& form) {
    // Each lambda captures its own copy of i, so the buttons ending in 0 to 5 each pass their own
    // index to the handler.
    for (int i = 0; i < 6; ++i) {
        ConnectButton(form, "MoveButt" + std::to_string(i), [i] { MoveButtClick(i); });
        ConnectButton(form, "RotateButt" + std::to_string(i), [i] { RotateButtClick(i); });
    }
    ConnectButton(form, "PosReset", PosResetClick);
    ConnectButton(form, "RotReset", RotResetClick);
    ConnectItem(form, "ViewDG", ViewDGClick);
    ConnectItem(form, "ViewEdit", ViewEditClick);
    ConnectItem(form, "EditGetLen", EditGetLenClick);
    ConnectItem(form, "EditGetCoord", EditGetCoordClick);
    ConnectItem(form, "EditSzeneConnPoly", EditSzeneConnPolyClick);
    ConnectItem(form, "EditSzeneConnPoint", EditSzeneConnPointClick);
}
