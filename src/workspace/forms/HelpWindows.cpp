#include "workspace/forms/HelpWindows.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"

namespace {
struct Library {
    const char* name;
    const char* use;
    const char* licence;
};

// Everything the program itself links or loads, with its licence.
const Library Libraries[] = {
    {"Qt 6", "windows, dialogs, pictures, OpenGL", "GNU LGPL v3"},
    {"Mesa", "OpenGL drawing of the rendered preview, where present", "MIT License"},
    {"Liberation fonts", "the font the forms are laid out for", "SIL Open Font License 1.1"},
    {"Assimp", "importing 3D models", "BSD 3-Clause License"},
    {"meshoptimizer", "simplifying imported models to fit", "MIT License"},
    {"tinygltf", "exporting glTF 2.0", "MIT License"},
    {"Highway", "the software rasterizer's vector units", "Apache License 2.0"},
};

void ShowBeside(QWidget& window) {
    if (!window.isVisible() && window.parentWidget()) {
        const QRect main = window.parentWidget()->frameGeometry();
        window.move(main.topLeft() + QPoint(main.width() / 2, 40));
    }
    window.show();
    window.raise();
    window.activateWindow();
}
}  // namespace

QString AboutText() {
    QString libraries;
    for (const Library& l : Libraries)
        libraries += QString("<li>%1 (%2): %3</li>").arg(l.name, l.use, l.licence);
    return QString(
               "<h3>NorrikCAD %1</h3>"
               "<p>An editor for 3D scenes made of textured, lit polygons, which it saves as "
               "text files and exports as maps of the game Zantor.</p>"
               "<p>Copyright © The NorrikCAD developers. Published under the MIT License: "
               "you may use, copy, change and pass it on freely, provided the copyright "
               "notice and the licence go with it; it comes without any warranty.</p>"
               "<p>It uses:</p><ul>%2</ul>")
        .arg(NORRIK_VERSION, libraries);
}

UserGuideWindow::UserGuideWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("UserGuide");
    setWindowTitle("NorrikCAD user guide");
    text_ = new QTextBrowser(this);
    text_->setObjectName("GuideText");
    text_->setOpenExternalLinks(true);
    text_->setSearchPaths({":/guide"});
    QFile guide(":/guide/user-guide.md");
    if (guide.open(QIODevice::ReadOnly)) text_->setMarkdown(QString::fromUtf8(guide.readAll()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    resize(TwipsToPixels(10500), TwipsToPixels(10500));
}

void UserGuideWindow::Open() { ShowBeside(*this); }

AboutBox::AboutBox(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    setObjectName("AboutBox");
    setWindowTitle("About NorrikCAD");
    setFont(FormFont());
    const int margin = TwipsToPixels(180), width = TwipsToPixels(6600);
    const QSize button = TwipRect(0, 0, 1575, 375).size();
    auto* text = new QLabel(AboutText(), this);
    text->setObjectName("AboutText");
    text->setWordWrap(true);
    text->setTextFormat(Qt::RichText);
    const int textWidth = width - 2 * margin;
    text->setGeometry(margin, margin, textWidth, text->heightForWidth(textWidth));
    const int buttonTop = text->geometry().bottom() + 1 + margin;
    auto* aboutQt = new QPushButton("About Qt", this);
    aboutQt->setObjectName("AboutQt");
    aboutQt->setGeometry(QRect(QPoint(margin, buttonTop), button));
    connect(aboutQt, &QPushButton::clicked, this, [] { QApplication::aboutQt(); });
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OK");
    ok->setGeometry(QRect(QPoint(width - margin - button.width(), buttonTop), button));
    connect(ok, &QPushButton::clicked, this, &QWidget::hide);
    setFixedSize(width, buttonTop + button.height() + margin);
    AddDialogKeys(this);
}

void AboutBox::Open() { ShowBeside(*this); }
