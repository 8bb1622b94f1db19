/*
 * Builds the main window and keeps what it shows in step with the scene. Menus come from
 * MenuTable; the camera and edit-mode controls and the view box are placed in twips; the status
 * line follows. ApplyMenus takes a MenuState and enables each item only if every menu above it is
 * enabled too. ShowSceneState refreshes the title, the modified mark, the status text and the step
 * buttons' tool tips; an application-wide filter calls it after every key or mouse release.
 * Dialogs are registered by name and made on first request. Resizing keeps the view filling the
 * window, and closing asks about unsaved work.
 */
#include "workspace/forms/MainForm.h"

#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>

#include "render/DeviceSetup.h"
#include "scene/SceneState.h"
#include "workspace/AccessKeys.h"
#include "workspace/EditModes.h"
#include "workspace/FileCommands.h"
#include "workspace/KeptSettings.h"
#include "workspace/MainWindowRules.h"
#include "workspace/OpenFromDesktop.h"
#include "workspace/StatusLine.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DesktopOpening.h"
#include "workspace/forms/DialogManners.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/HelpWindows.h"
#include "workspace/forms/MainFormViewCommands.h"
#include "workspace/forms/SettingForm.h"
#include "workspace/forms/ToolTips.h"
#include "workspace/forms/ViewBox.h"

namespace {
// The view box's top-left corner in twips. The layout rule in ApplyLayoutRule uses the same
// values.
constexpr float AnzeigeLeft = 240;
constexpr float AnzeigeTop = 1920;

enum class Entry { Menu, Item, Separator, Shown };

// A parent of "" places the entry on the menu bar. A Shown entry only names an item that already
// exists.
struct MenuEntry {
    Entry kind;
    const char* name;
    const char* caption;  // with its access key (&)
    const char* shortcut;
    const char* parent;  // empty: the menu bar
};

// The menus, their items and their access keys. Shown: an item of another menu shown here too
// (one command, one shortcut, one tick).
const MenuEntry MenuTable[] = {
    {Entry::Menu, "FileMain", "&File", "", ""},
    {Entry::Item, "FileNew", "&New", "Ctrl+N", "FileMain"},
    {Entry::Item, "FileOpen", "&Open...", "Ctrl+O", "FileMain"},
    {Entry::Item, "FileSave", "&Save", "Ctrl+S", "FileMain"},
    {Entry::Item, "FileSaveAs", "Save &as...", "", "FileMain"},
    {Entry::Item, "FileExportGltf", "Export as &glTF...", "", "FileMain"},
    {Entry::Item, "FileExportObj", "Export as O&BJ...", "", "FileMain"},
    {Entry::Item, "FileExit", "E&xit", "", "FileMain"},
    {Entry::Menu, "EditMain", "&Edit", "", ""},
    {Entry::Item, "EditUndo", "&Undo", "Ctrl+Z", "EditMain"},
    {Entry::Item, "EditRedo", "&Redo", "Ctrl+Y", "EditMain"},
    {Entry::Separator, "EditUndoLine", "-", "", "EditMain"},
    {Entry::Item, "EditDel", "&Delete", "Del", "EditMain"},
    {Entry::Item, "EditCopy", "&Copy", "Ctrl+C", "EditMain"},
    {Entry::Item, "EditPasteFile", "&Paste from file", "", "EditMain"},
    {Entry::Item, "EditSelectAll", "Select &all", "Ctrl+A", "EditMain"},
    {Entry::Item, "EditSelectAllNotReady", "Select all &which is not complete", "", "EditMain"},
    {Entry::Item, "EditGetLen", "Get &length", "", "EditMain"},
    {Entry::Item, "EditGetCoord", "Get c&oordinates", "", "EditMain"},
    {Entry::Menu, "BuildSzeneMain", "&Insert", "", ""},
    {Entry::Item, "BuildSzeneAddObj", "&Add object...", "Ctrl+H", "BuildSzeneMain"},
    {Entry::Item, "BuildSzeneImportModel", "&Import 3D model...", "", "BuildSzeneMain"},
    {Entry::Item, "BuildSzeneAddLight", "Add / edit directional &light source...", "Ctrl+L",
     "BuildSzeneMain"},
    {Entry::Item, "BuildSzeneSetTex", "Set &textures...", "Ctrl+T", "BuildSzeneMain"},
    {Entry::Item, "BuildSzeneSetMat", "Set &materials...", "Ctrl+M", "BuildSzeneMain"},
    {Entry::Menu, "EditSzeneMain", "&Adjustments", "", ""},
    {Entry::Item, "EditSzeneSetPoly", "&Assign textures and materials to polygons...", "Ctrl+B",
     "EditSzeneMain"},
    {Entry::Item, "EditSzeneVisible", "Set &visibility...", "", "EditSzeneMain"},
    {Entry::Item, "EditSzeneOptimize", "&Optimze object", "", "EditSzeneMain"},
    {Entry::Menu, "EditSzeneEdit", "&Edit polygons", "", "EditSzeneMain"},
    {Entry::Item, "EditSzenePolyDen", "&Increase polygonal density", "", "EditSzeneEdit"},
    {Entry::Item, "EditSzeneRotate", "&Rotate / Mirror...", "", "EditSzeneEdit"},
    {Entry::Item, "EditSzeneStretch", "&Stretch / Compress...", "", "EditSzeneEdit"},
    {Entry::Menu, "EditSzeneConn", "&Connect objects", "", "EditSzeneMain"},
    {Entry::Item, "EditSzeneConnNearPoint", "Connect &near points", "", "EditSzeneConn"},
    {Entry::Item, "EditSzeneConnPoint", "Connect &points together", "", "EditSzeneConn"},
    {Entry::Item, "EditSzeneConnPoly", "Connect p&olygons together", "", "EditSzeneConn"},
    {Entry::Menu, "ViewMain", "&View", "", ""},
    {Entry::Menu, "ZTMain", "E&xport/Render", "", ""},
    {Entry::Menu, "ss", "&Render am", "", "ZTMain"},
    {Entry::Item, "ViewDG", "&Polygon model", "Ctrl+F1", "ss"},
    {Entry::Item, "ViewPreview", "&Render", "Ctrl+F3", "ss"},
    {Entry::Item, "ViewEdit", "&Edit model", "Ctrl+F2", "ss"},
    {Entry::Item, "ViewWalk", "&Walk through the map", "Ctrl+F4", "ZTMain"},
    {Entry::Separator, "mg", "-", "", "ZTMain"},
    {Entry::Menu, "mm", "&Export", "", "ZTMain"},
    {Entry::Item, "ZTSaveAsZantorMap", "&Save as Zantor map...", "", "mm"},
    {Entry::Item, "ZTRestoreOriginalMap", "&Restore original Zantor map...", "", "mm"},
    {Entry::Item, "ZTInfo", "&Info...", "", "mm"},
    {Entry::Shown, "ViewDG", "", "", "ViewMain"},
    {Entry::Shown, "ViewEdit", "", "", "ViewMain"},
    {Entry::Shown, "ViewPreview", "", "", "ViewMain"},
    {Entry::Shown, "ViewWalk", "", "", "ViewMain"},
    {Entry::Menu, "ExtraMain", "&Tools", "", ""},
    {Entry::Item, "ExtraSettings", "&Settings...", "Ctrl+E", "ExtraMain"},
    {Entry::Item, "Extra3DSettings", "&3D settings...", "", "ExtraMain"},
    {Entry::Menu, "mh", "&Help", "", ""},
    {Entry::Item, "HelpGuide", "&User guide", "F1", "mh"},
    {Entry::Item, "ExtraInfo", "&About NorrikCAD", "", "mh"},
};

// Even indexes are the plus steps and odd indexes the minus steps, one pair per axis.
const char* const StepCaptions[] = {"x +", "x -", "y +", "y -", "z +", "z -"};

// Each axis pair shares a column. Example: index 3 is column 1 and odd, so it goes at 600, 720
// twips; index 0 goes at 120, 240.
QPoint StepButtonPos(int index) {
    const float left = 120 + 480 * static_cast<float>(index / 2);
    const float top = index % 2 == 0 ? 240 : 720;
    return {TwipsToPixels(left), TwipsToPixels(top)};
}

// Every label made here is 255 twips high; only its position and width vary.
QLabel* AddLabel(QWidget* parent, const char* name, const char* text, float left, float top,
                 float width) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(TwipRect(left, top, width, 255));
    return label;
}
}  // namespace

// The order matters. BuildMenus must run before ConnectMenus and the recent-scenes menu, which
// look items up with at(). BuildControls must run before ShowSceneState, which needs the step
// buttons in controls_. Captions and tool tips can only be fitted once their widgets exist.
MainForm::MainForm() {
    setObjectName("MainForm");
    setWindowTitle("NorrikCAD");
    setFont(FormFont());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorFromBGR(Colors::LightGrey));
    setPalette(palette);
    setAutoFillBackground(true);

    BuildMenus();
    BuildControls();
    BuildStatusLine();
    FitCaptionsToText(*this);
    AddToolTips(*this);
    ConnectMenus();
    ConnectViewCommands(*this);
    // Built after the table's items, so the recent entries come after the File menu's own items.
    recentScenes_ = new RecentScenesMenu(*findChild<QMenu*>("FileMain"));
    setAcceptDrops(true);
    resize(TwipsToPixels(12690), TwipsToPixels(9375));
    InstallViewHost(this);
    ShowSceneState();
    qApp->installEventFilter(this);
}

// The view host is cleared only while it is still this window.
MainForm::~MainForm() {
    qApp->removeEventFilter(this);
    if (TheViewHost() == this) InstallViewHost(nullptr);
}

// Every parent must come earlier in the table, or menus.at throws. A Shown entry needs its item
// already made. A Shown entry adds the same QAction to a second menu without changing parentMenu_,
// so its enabling follows its first parent only.
void MainForm::BuildMenus() {
    std::map<std::string, QMenu*> menus;
    for (const MenuEntry& e : MenuTable) {
        QMenu* parent = *e.parent ? menus.at(e.parent) : nullptr;
        QAction* action = nullptr;
        if (e.kind == Entry::Shown) {
            parent->addAction(items_.at(e.name));
            continue;
        }
        if (e.kind == Entry::Menu) {
            QMenu* menu = parent ? parent->addMenu(e.caption) : menuBar()->addMenu(e.caption);
            menu->setObjectName(e.name);
            menus[e.name] = menu;
            action = menu->menuAction();
        } else if (e.kind == Entry::Separator) {
            action = parent->addSeparator();
        } else {
            action = parent->addAction(e.caption);
            // An empty shortcut string gives an empty key sequence, which means no shortcut.
            action->setShortcut(QKeySequence(e.shortcut));
        }
        // For a menu, the name goes both on the QMenu and on its menu action. items_ holds the
        // action.
        action->setObjectName(e.name);
        items_[e.name] = action;
        // A top-level entry stores "", which ends the walk up the parents in ApplyMenus.
        parentMenu_[e.name] = e.parent;
    }
    // Only these three views take a tick; ViewWalk stays a plain command.
    for (const char* view : {"ViewDG", "ViewEdit", "ViewPreview"})
        items_.at(view)->setCheckable(true);
    // Replaces the single Ctrl+Y set from the table, so Redo answers to both keys.
    items_.at("EditRedo")->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
}

// Six step buttons are named buttonName plus their index, such as MoveButt0 to MoveButt5, and
// there is one reset button. All of them go into controls_, which drives both their enabling and
// their focus policy.
QWidget* MainForm::AddButtonFrame(QWidget* parent, const char* name, const char* caption,
                                  float left, const char* buttonName, const char* resetName) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setGeometry(TwipRect(left, 240, 1575, 1455));
    for (int i = 0; i < 6; ++i) {
        auto* button = new QPushButton(StepCaptions[i], frame);
        const std::string objectName = buttonName + std::to_string(i);
        button->setObjectName(QString::fromStdString(objectName));
        button->setGeometry(QRect(StepButtonPos(i), TwipRect(0, 0, 375, 375).size()));
        controls_[objectName] = button;
    }
    auto* reset = new QPushButton("Reset", frame);
    reset->setObjectName(resetName);
    reset->setGeometry(TwipRect(360, 1140, 855, 255));
    controls_[resetName] = reset;
    return frame;
}

void MainForm::BuildEditModeFrame(QWidget* parent) {
    auto* frame = new QGroupBox("Edit mode", parent);
    frame->setObjectName("Frame3");
    frame->setGeometry(TwipRect(3840, 240, 3375, 1455));

    wahlmodus_ = new QComboBox(frame);
    wahlmodus_->setObjectName("Wahlmodus");
    wahlmodus_->addItems({"Edit polygons", "Edit points", "Edit points extended"});
    wahlmodus_->setGeometry(TwipRect(180, 420, 3015, 315));
    // activated fires only on a user's choice. setCurrentIndex in ApplyMenus therefore does not
    // run this again.
    connect(wahlmodus_, &QComboBox::activated, this, [](int index) {
        Workspace().ModeListIndex = index;
        WahlmodusClick(index);
    });
    controls_["Wahlmodus"] = wahlmodus_;

    nearMoveCheck_ = new QCheckBox("Also move near polygons", frame);
    nearMoveCheck_->setObjectName("NearMoveCheck");
    nearMoveCheck_->setGeometry(TwipRect(180, 960, 3015, 255));
    nearMoveCheck_->setChecked(Workspace().NearMoveChecked);
    // clicked, unlike toggled, is not emitted by setChecked. Syncing the box in ApplyMenus does
    // not re-run the handler.
    connect(nearMoveCheck_, &QCheckBox::clicked, this, [](bool checked) {
        Workspace().NearMoveChecked = checked;
        NearMoveCheckClick();
        StoreKeptSettings();
    });
    controls_["NearMoveCheck"] = nearMoveCheck_;
}

void MainForm::BuildCounters(QWidget* parent) {
    AddLabel(parent, "Label1", "Number of polygons:", 7440, 540, 2535);
    AddLabel(parent, "Label2", "Number of selected polygons:", 7440, 900, 2535);
    AddLabel(parent, "Label4", "Number of directional light sources:", 7440, 1260, 2535);
    polyCount_ = AddLabel(parent, "PolyCount", "0", 10320, 540, 855);
    selPolyCount_ = AddLabel(parent, "SelPolyCount", "0", 10320, 900, 855);
    lightCount_ = AddLabel(parent, "LightCount", "0", 10320, 1260, 855);
}

// controls_ holds only the step, reset and edit-mode controls. The view box is not among them and
// keeps the keyboard.
void MainForm::BuildControls() {
    auto* client = new QWidget(this);
    client->setObjectName("Client");
    setCentralWidget(client);
    AddButtonFrame(client, "Frame2", "Position", 240, "MoveButt", "PosReset");
    AddButtonFrame(client, "Frame1", "Rotation", 2040, "RotateButt", "RotReset");
    BuildEditModeFrame(client);
    BuildCounters(client);
    anzeige_ = new ViewBox(client);
    anzeige_->setObjectName("Anzeige");
    anzeige_->setGeometry(TwipRect(AnzeigeLeft, AnzeigeTop, 12015, 6615));
    // The keys (Ctrl for Ctrl-click, Enter, Esc, the keypad's plus and minus) belong to the view,
    // so a click on a camera button or an edit-mode control must not take the keyboard from it.
    for (const auto& [name, control] : controls_) control->setFocusPolicy(Qt::NoFocus);
    anzeige_->setFocus();
}

void MainForm::BuildStatusLine() {
    statusText_ = new QLabel(this);
    statusText_->setObjectName("StatusText");
    statusBar()->setObjectName("StatusLine");
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addPermanentWidget(statusText_, 1);
}

// The text is compared first, so the label and its minimum width are set only when the text
// changes.
void MainForm::ShowStatusText(const QString& text) {
    if (statusText_->text() == text) return;
    statusText_->setText(text);
    // Whole, however narrow the window is made (the longest text is far below its minimum width).
    statusText_->setMinimumWidth(statusText_->fontMetrics().horizontalAdvance(text));
}

// Qt replaces "[*]" with the modified mark while windowModified is true and hides it otherwise.
// The tool tips of all twelve step buttons are set again on every call.
void MainForm::ShowSceneState() {
    const QString title = QString::fromStdString(SceneTitleName()) + "[*] — NorrikCAD";
    if (windowTitle() != title) setWindowTitle(title);
    setWindowModified(!Scene().Saved);
    ShowStatusText(QString::fromStdString(StatusLineText()));
    for (int i = 0; i < 6; ++i) {
        controls_.at("MoveButt" + std::to_string(i))->setToolTip(StepButtonToolTip(false, i));
        controls_.at("RotateButt" + std::to_string(i))->setToolTip(StepButtonToolTip(true, i));
    }
}

// Installed on the whole application, so a release in any window, dialogs included, refreshes the
// title and status line. The event is never consumed.
bool MainForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease || event->type() == QEvent::MouseButtonRelease)
        ShowSceneState();
    return QMainWindow::eventFilter(watched, event);
}

void MainForm::ConnectMenus() {
    connect(items_.at("FileNew"), &QAction::triggered, this, [] { FileNew(); });
    connect(items_.at("FileOpen"), &QAction::triggered, this, [] { FileOpen(); });
    connect(items_.at("FileSave"), &QAction::triggered, this, [] { FileSave(); });
    connect(items_.at("FileSaveAs"), &QAction::triggered, this, [] { FileSaveAs(); });
    connect(items_.at("FileExit"), &QAction::triggered, this, &MainForm::Exit);
    // Only makers are registered here; each dialog is built the first time Dialog asks for its
    // name.
    AddDialog("SettingForm", [this] { return new SettingForm(this); });
    AddDialog("UserGuide", [this] { return new UserGuideWindow(this); });
    AddDialog("AboutBox", [this] { return new AboutBox(this); });
    connect(items_.at("ExtraSettings"), &QAction::triggered, this,
            [this] { SettingsDialog()->Open(); });
    connect(items_.at("ZTInfo"), &QAction::triggered, this, [] { ShowZantorInfo(); });
    connect(items_.at("HelpGuide"), &QAction::triggered, this,
            [this] { Dialog<UserGuideWindow>("UserGuide")->Open(); });
    connect(items_.at("ExtraInfo"), &QAction::triggered, this,
            [this] { Dialog<AboutBox>("AboutBox")->Open(); });
    // After the File menu's commands: Save changes nothing else that is shown.
    for (const char* name : {"FileNew", "FileOpen", "FileSave", "FileSaveAs"})
        connect(items_.at(name), &QAction::triggered, this, [this] { ShowSceneState(); });
}

SettingForm* MainForm::SettingsDialog() { return Dialog<SettingForm>("SettingForm"); }

// A stored entry that is null counts as not made, and the dialog is built again. An unknown name
// gives nullptr. A new dialog gets its manners and tool tips before dialogMade is emitted, so
// listeners see it complete.
QWidget* MainForm::Dialog(const std::string& name) {
    if (const auto made = dialogs_.find(name); made != dialogs_.end() && made->second)
        return made->second;
    const auto maker = dialogMakers_.find(name);
    if (maker == dialogMakers_.end()) return nullptr;
    QWidget* dialog = maker->second();
    dialogs_[name] = dialog;
    GiveDialogManners(*dialog);
    AddToolTips(*dialog);
    emit dialogMade(dialog);
    return dialog;
}

std::vector<std::string> MainForm::DialogNames() const {
    std::vector<std::string> names;
    for (const auto& [name, make] : dialogMakers_) names.push_back(name);
    return names;
}

void MainForm::AddDialog(const std::string& name, std::function<QWidget*()> make) {
    dialogMakers_[name] = std::move(make);
}

QAction* MainForm::MenuItem(const std::string& name) const {
    const auto it = items_.find(name);
    return it == items_.end() ? nullptr : it->second;
}

// A disabled menu makes everything in it unreachable, its shortcuts included.
void MainForm::ApplyMenus(const MenuState& menus) {
    auto ruleFor = [&menus](const std::string& name) {
        const auto it = menus.enabled.find(name);
        return it == menus.enabled.end() || it->second;
    };
    for (const auto& [name, action] : items_) {
        bool reachable = ruleFor(name);
        // Example: EditSzenePolyDen is checked against EditSzeneEdit, then EditSzeneMain, and
        // stops at "". A disabled EditSzeneMain disables everything beneath it.
        for (std::string up = parentMenu_.at(name); !up.empty(); up = parentMenu_.at(up))
            reachable = reachable && ruleFor(up);
        action->setEnabled(reachable);
        if (const auto t = menus.captions.find(name); t != menus.captions.end())
            action->setText(
                WithAccessKey(QString::fromStdString(t->second), AccessKeyOf(action->text())));
        if (const auto c = menus.checked.find(name);
            c != menus.checked.end() && action->isCheckable())
            action->setChecked(c->second);
    }
    for (const auto& [name, control] : controls_) control->setEnabled(ruleFor(name));
    wahlmodus_->setCurrentIndex(Workspace().ModeListIndex);
    nearMoveCheck_->setChecked(Workspace().NearMoveChecked);
    // The recent scenes are reachable exactly when Open is.
    recentScenes_->Refresh(items_.at("FileOpen")->isEnabled());
    ShowSceneState();
}

Canvas& MainForm::ViewCanvas() { return anzeige_->ViewCanvas(); }

void MainForm::ShowCounters(int16_t polys, int16_t selected, int16_t lights) {
    polyCount_->setText(QString::number(polys));
    selPolyCount_->setText(QString::number(selected));
    lightCount_->setText(QString::number(lights));
    ShowSceneState();
    // Emitted after the labels are updated, so SelectionFollower handlers see the new counts.
    emit countersShown();
}

void MainForm::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    ApplyLayoutRule();
}

void MainForm::ApplyLayoutRule() {
    const Settings& set = Workspace().settings;
    // The frame around the client area, in pixels. It is subtracted so the minimum applies to the
    // outer size.
    const QSize frameExtra = frameGeometry().size() - size();
    const TwipSize minimum =
        MinimumOuterSize(AnzeigeLeft, AnzeigeTop, set.TwipsPerPixelX, set.TwipsPerPixelY);
    // Example: an outer minimum of 9000 twips at 15 twips per pixel is 600 pixels; with a 16-pixel
    // frame the client minimum becomes 584.
    const QSize minimumClient(
        static_cast<int>(std::ceil(minimum.width / set.TwipsPerPixelX)) - frameExtra.width(),
        static_cast<int>(std::ceil(minimum.height / set.TwipsPerPixelY)) - frameExtra.height());
    if (minimumSize() != minimumClient) setMinimumSize(minimumClient);

    const TwipSize outer{frameGeometry().width() * set.TwipsPerPixelX,
                         frameGeometry().height() * set.TwipsPerPixelY};
    const TwipSize view = ViewSizeFor(outer, AnzeigeLeft, AnzeigeTop);
    QSize pixels = anzeige_->size();
    // A view size of zero or less in either direction leaves that dimension as it was.
    if (view.width > 0)
        pixels.setWidth(static_cast<int>(std::nearbyint(view.width / set.TwipsPerPixelX)));
    // The status line below takes its own height from the view.
    if (view.height > 0)
        pixels.setHeight(static_cast<int>(std::nearbyint(view.height / set.TwipsPerPixelY)) -
                         statusBar()->sizeHint().height());
    anzeige_->resize(pixels);
    RedrawView();
}

// Closing the window asks about unsaved changes (the scene's, then other work's) first; Exit has
// asked already.
void MainForm::closeEvent(QCloseEvent* event) {
    // exiting_ is set by Exit after its own confirmation, so the user is not asked twice. The open
    // windows are hidden before StoreKeptSettings, so each dialog's Hide handler records its
    // position first.
    if (!exiting_ && !ConfirmLeavingProgram()) {
        event->ignore();
        return;
    }
    ReleaseDirectX();
    for (QWidget* dialog : findChildren<QWidget*>())
        if (dialog->isWindow()) dialog->hide();
    StoreKeptSettings();
    event->accept();
}

void MainForm::Exit() {
    if (!ConfirmLeavingProgram()) return;
    exiting_ = true;
    close();
}

// A drop is taken only where Open is reachable (not in the rendered preview).
void MainForm::dragEnterEvent(QDragEnterEvent* event) {
    // Accepted only for a single local scene file while Open is enabled. Otherwise the drag is
    // refused, and no drop follows.
    if (items_.at("FileOpen")->isEnabled() && !DroppedScenePath(*event->mimeData()).empty())
        event->acceptProposedAction();
}

// Opened once the drop has returned, so the program that the file came from is not kept waiting
// by the unsaved-changes prompt.
void MainForm::dropEvent(QDropEvent* event) {
    const std::string path = DroppedScenePath(*event->mimeData());
    // Checked again at the drop, since Open may have become unreachable during the drag.
    if (path.empty() || !items_.at("FileOpen")->isEnabled()) return;
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        this, [path] { OpenDroppedScene(path); }, Qt::QueuedConnection);
}
