#include "render/forms/RenderWiring.h"

#include <memory>
#include <string>

#include <QAction>
#include <QEvent>
#include <QPainter>
#include <QPointer>

#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/Setting3DLogic.h"
#include "render/forms/Setting3DForm.h"
#include "render/forms/WalkWiring.h"
#include "render/gl/GlDevice.h"
#include "scene/SceneState.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"
#include "workspace/forms/AfterFirstPaint.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/ViewBox.h"

namespace {

// The preview on Anzeige. The view keeps no picture in the preview: each paint asks for a new
// frame (unless a settings dialog holds painting back) and draws it stretched. A frame drawn
// outside a paint (after a camera button) is shown by the paint it asks for, not drawn again.
class AnzeigeScreen : public QObject, public PreviewScreen {
public:
    explicit AnzeigeScreen(ViewBox& view) : QObject(&view), view_(view) {
        view.installEventFilter(this);
        InstallPreviewScreen(this);
        ReportPictureSize();
    }
    ~AnzeigeScreen() override {
        if (ThePreviewScreen() == this) InstallPreviewScreen(nullptr);
    }

    int ViewPixelWidth() const override { return view_.width(); }
    int ViewPixelHeight() const override { return view_.height(); }

    void SetPersistentDrawing(bool on) override {
        if (on) frame_ = QImage();
        view_.update();
    }

    void ShowFrame(const QImage& frame, const PixelRect& dest) override {
        frame_ = frame;
        dest_ = QRect(QPoint(dest.left, dest.top), QPoint(dest.right - 1, dest.bottom - 1));
        if (!painting_) {
            fresh_ = true;
            view_.update();
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &view_ && event->type() == QEvent::Resize) ReportPictureSize();
        if (watched != &view_ || event->type() != QEvent::Paint || Scene().ViewMode != 2)
            return false;
        if (Workspace().PaintAllowed && !fresh_) {
            painting_ = true;
            FollowViewSize();  // with "Size of the view", a resized view gets its size first
            RedrawView();
            painting_ = false;
        }
        fresh_ = false;
        QPainter painter(&view_);
        painter.fillRect(view_.rect(), Qt::white);
        if (!frame_.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            // Onto whole pixels of the screen, so a frame of the picture's size shows one to one.
            const QRect onScreen = OnScreen(dest_);
            const qreal ratio = view_.devicePixelRatioF();
            painter.drawImage(
                QRectF(QPointF(onScreen.topLeft()) / ratio, QSizeF(onScreen.size()) / ratio),
                frame_);
        }
        return true;  // the persistent picture of the wireframe views is not shown
    }

private:
    // The picture's place in the screen's own pixels: where the frame is shown one to one.
    QRect OnScreen(const QRect& dest) const {
        const qreal ratio = view_.devicePixelRatioF();
        return QRectF(QPointF(dest.topLeft()) * ratio,
                      QPointF(dest.topLeft() + QPoint(dest.width(), dest.height())) * ratio)
            .toAlignedRect();
    }
    void ReportPictureSize() {
        const PixelRect dest = PreviewDestination(view_.width(), view_.height());
        const QRect onScreen =
            OnScreen(QRect(QPoint(dest.left, dest.top), QPoint(dest.right - 1, dest.bottom - 1)));
        SetViewPictureSize(onScreen.width(), onScreen.height());
    }

    ViewBox& view_;
    QImage frame_;
    QRect dest_;
    bool painting_ = false;
    bool fresh_ = false;
};

}  // namespace

void InstallPlatformGraphics() {
    InstallDriverFactory([] { return MakePlatformDriver(CreateGlDevice); });
}

bool StartPlatformGraphics() {
    return StartGraphics([] { return MakePlatformDriver(nullptr); });
}

void ConnectRenderToMainForm(MainForm& form) {
    InstallPreviewHooks();
    new AnzeigeScreen(*form.Anzeige());
    // The 3D settings are made when first needed. Their label keeps the kind of the device that
    // the start loaded, also after a later fallback; until the dialog is made, the label it would
    // show is kept here and given to it when it is made.
    struct Label {
        std::string text = RenderDevLabel("");
        QPointer<Setting3DForm> dialog;
    };
    auto label = std::make_shared<Label>();
    form.AddDialog("Setting3DForm", [&form, label] {
        label->dialog = new Setting3DForm(&form);
        label->dialog->ShowDeviceLabel(label->text);
        return label->dialog.data();
    });
    // The hardware kind can turn out unable to draw only when the preview first needs it; the
    // label then names the kind that took over, as if the start had chosen it.
    OnDeviceKindGivenUpLate([label] {
        label->text = RenderDevLabel(label->text);
        if (label->dialog) label->dialog->ShowDeviceKind();
    });
    OnGraphicsStartFinished([label] {
        label->text = RenderDevLabel("");
        if (label->dialog) label->dialog->LoadAsAtStart();
    });
    // The OpenGL kind once the window is painted: loading its driver takes longer than building
    // and painting the window.
    AfterFirstPaint(form, [] { FinishGraphicsStart(); });
    QObject::connect(form.MenuItem("Extra3DSettings"), &QAction::triggered, &form,
                     [&form] { form.Dialog<Setting3DForm>("Setting3DForm")->Open(); });
    QObject::connect(form.MenuItem("ViewPreview"), &QAction::triggered, &form,
                     [] { ViewPreviewClick(); });
    ConnectWalkToMainForm(form);
}
