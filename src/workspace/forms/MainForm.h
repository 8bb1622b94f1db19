#pragma once
// The program's main window: menus, the camera buttons, the edit-mode controls, the counters and
// the view `Anzeige`. It shows what the core computes and forwards its events to the core.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QMainWindow>
#include <QPointer>

#include "workspace/ViewHost.h"

class QAction;
class QComboBox;
class QCheckBox;
class QLabel;
class QMenu;
class ViewBox;
class SettingForm;
class RecentScenesMenu;

class MainForm : public QMainWindow, public ViewHost {
    Q_OBJECT
public:
    // Builds the window and installs it as the view host; the start-up defaults must be set.
    MainForm();
    ~MainForm() override;

    void ApplyMenus(const MenuState& menus) override;
    Canvas& ViewCanvas() override;
    void ShowCounters(int16_t polys, int16_t selected, int16_t lights) override;

    ViewBox* Anzeige() const { return anzeige_; }
    SettingForm* SettingsDialog();
    // The dialog of that object name, made hidden the first time anything asks for it (its menu
    // item, the code that shows it, a test) and kept for the run; null for a name that no
    // subsystem has registered. Making every dialog at start would hold up the window's first
    // paint.
    QWidget* Dialog(const std::string& name);
    template <typename T>
    T* Dialog(const std::string& name) {
        return qobject_cast<T*>(Dialog(name));
    }
    // The object names of every dialog that can be made.
    std::vector<std::string> DialogNames() const;
    // How the dialog of that object name is made (owned by this window).
    void AddDialog(const std::string& name, std::function<QWidget*()> make);
    QAction* MenuItem(const std::string& name) const;
    // The status line's text, shown for good (not a passing message) at the bottom of the window.
    void ShowStatusText(const QString& text);

signals:
    // A dialog has just been made (hidden); it gets the tool tips before this.
    void dialogMade(QWidget* dialog);
    // The counters were shown anew: the scene or its selection may have changed.
    void countersShown();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Keys and clicks anywhere may change the scene without a redraw (typing in the light
    // dialog): the title follows them.
    bool eventFilter(QObject* watched, QEvent* event) override;
    // One local scene file dropped onto the window opens as Open would open it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildMenus();
    void BuildControls();
    QWidget* AddButtonFrame(QWidget* parent, const char* name, const char* caption, float left,
                            const char* buttonName, const char* resetName);
    void BuildEditModeFrame(QWidget* parent);
    void BuildCounters(QWidget* parent);
    void BuildStatusLine();
    // The window title ("House.obj — NorrikCAD", marked while unsaved) and the status line.
    void ShowSceneState();
    void ConnectMenus();
    void ApplyLayoutRule();
    void Exit();

    std::map<std::string, QAction*> items_;
    std::map<std::string, std::string> parentMenu_;
    std::map<std::string, QWidget*> controls_;
    ViewBox* anzeige_ = nullptr;
    QComboBox* wahlmodus_ = nullptr;
    QCheckBox* nearMoveCheck_ = nullptr;
    QLabel* polyCount_ = nullptr;
    QLabel* selPolyCount_ = nullptr;
    QLabel* lightCount_ = nullptr;
    QLabel* statusText_ = nullptr;
    std::map<std::string, std::function<QWidget*()>> dialogMakers_;
    std::map<std::string, QPointer<QWidget>> dialogs_;
    RecentScenesMenu* recentScenes_ = nullptr;
    bool exiting_ = false;
};
