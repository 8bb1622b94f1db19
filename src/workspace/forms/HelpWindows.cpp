/*
 * Builds the Help menu's two windows. The user guide reads its Markdown from the resources, passes
 * it through GuideWithCaptions, and refits every picture to the viewport's width whenever the
 * viewport is resized. The About box lays out a rich-text label and two buttons in twips, taking
 * its height from the wrapped text. Both windows are shown through ShowBeside, which only shows,
 * raises and activates them; their first position is decided elsewhere.
 */
#include "workspace/forms/HelpWindows.h"

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

#include "workspace/GuideText.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"

namespace {
// One row of the About box's list: the library's name, what it is used for, and its licence,
// inserted in that order.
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

// The place of its first showing is the main window's choice (see MainForm::Dialog).
void ShowBeside(QWidget& window) {
    // Also brings an already open window to the front and gives it the keyboard, so Open works the
    // same whether the window is hidden or behind others.
    window.show();
    window.raise();
    window.activateWindow();
}
}  // namespace

// The multi-argument arg fills %1 and %2 in a single pass, so a % inside the library list is not
// substituted again.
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

// As a Qt::Window with an owner, the guide is a top-level window but is still destroyed with its
// owner. The search path lets relative picture names in the Markdown resolve inside the resources.
// If the guide resource cannot be opened, the browser stays empty.
UserGuideWindow::UserGuideWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
    setObjectName("UserGuide");
    setWindowTitle("NorrikCAD user guide");
    text_ = new QTextBrowser(this);
    text_->setObjectName("GuideText");
    text_->setOpenExternalLinks(true);
    text_->setSearchPaths({":/guide"});
    QFile guide(":/guide/user-guide.md");
    if (guide.open(QIODevice::ReadOnly))
        text_->setMarkdown(GuideWithCaptions(QString::fromUtf8(guide.readAll())));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text_);
    resize(TwipsToPixels(10500), TwipsToPixels(10500));
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence("Ctrl+W")})
        connect(new QShortcut(keys, this), &QShortcut::activated, this, &QWidget::close);
    // The room for pictures depends on the viewport's width, not the window's, so the filter
    // watches the viewport's resizes.
    text_->viewport()->installEventFilter(this);
}

bool UserGuideWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == text_->viewport() && event->type() == QEvent::Resize) FitPictures();
    // The filter never consumes the event, so the browser still handles the resize.
    return QWidget::eventFilter(watched, event);
}

// Each picture at its own size, or narrower to fit the window's width, its proportions kept.
void UserGuideWindow::FitPictures() {
    // The room is the viewport width minus the document margin on both sides. Before the first
    // layout it can be zero or less, and then nothing is changed.
    QTextDocument* document = text_->document();
    const int room = text_->viewport()->width() - 2 * static_cast<int>(document->documentMargin());
    if (room <= 0) return;
    struct Picture {
        int position, length;
        QTextImageFormat format;
    };
    // Positions are gathered first and the formats set afterwards. Only formats change, not text,
    // so the gathered positions stay valid.
    std::vector<Picture> pictures;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (const QTextFragment f = it.fragment(); f.charFormat().isImageFormat())
                pictures.push_back({f.position(), f.length(), f.charFormat().toImageFormat()});
    QTextCursor cursor(document);
    for (Picture& p : pictures) {
        // The natural size is read from the resource by the picture's name. A picture that cannot
        // be read gives an empty size and keeps its format.
        const QSize natural = QImageReader(":/guide/" + p.format.name()).size();
        if (natural.isEmpty()) continue;
        // Example: a picture 1200×600 in a room of 800 becomes 800×400; one 500 wide stays at 500.
        const int width = std::min(natural.width(), room);
        // A picture already at the wanted width is left alone, so repeated resizes do not rewrite
        // its format.
        if (static_cast<int>(p.format.width()) == width) continue;
        p.format.setWidth(width);
        p.format.setHeight(static_cast<double>(natural.height()) * width / natural.width());
        cursor.setPosition(p.position);
        cursor.setPosition(p.position + p.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(p.format);
    }
}

void UserGuideWindow::Open() { ShowBeside(*this); }

// The box is 6600 twips wide with a 180-twip margin all round. The text fills the width between
// the margins, and the buttons sit one margin below the text: About Qt on the left, OK on the
// right. OK only hides the box, so later Opens show the same widget. With AddDialogKeys, Enter
// presses the button named OK, and Esc closes the box, which has no Cancel button.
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
    // Word wrap is switched on before heightForWidth is asked, so the height follows the wrapped
    // text.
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
