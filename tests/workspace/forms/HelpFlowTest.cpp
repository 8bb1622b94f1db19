// Help › User guide (F1) shows the guide the README links, with its pictures; Help › About shows
// the version, the licence and the libraries.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTimer>

#include "MainFormFixture.h"
#include "workspace/GuideText.h"

namespace {
using HelpFlowTest = MainFormFixture;

// The caption of a picture: the line under it, or under the table that holds a row of pictures.
QTextBlock CaptionBlockOf(const QTextBlock& pictureBlock) {
    // A picture inside a table is one of a row of pictures, so its caption follows the whole
    // table; a picture outside any table has its caption on the very next block.
    const QTextTable* table = QTextCursor(pictureBlock).currentTable();
    if (!table) return pictureBlock.next();
    // The position one past the table's last position is the first block after the table; blank
    // blocks there are skipped so that an empty spacer line is not taken as the caption.
    QTextBlock after = pictureBlock.document()->findBlock(table->lastPosition() + 1);
    while (after.isValid() && after.text().trimmed().isEmpty()) after = after.next();
    return after;
}

// Reads from the source tree, not from the built program. A file that fails to open is recorded as
// a failure, but an empty text is still returned, so later checks fail rather than crash.
QString SourceFile(const char* relative) {
    QFile file(QString(NORRIK_SOURCE_DIR) + "/" + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
    return QString::fromUtf8(file.readAll());
}

TEST_F(HelpFlowTest, F1ShowsTheGuideTheReadmeLinksWithItsPictures) {
    form->show();
    EXPECT_EQ("F1", form->MenuItem("HelpGuide")->shortcut().toString());
    EXPECT_EQ("&User guide", form->MenuItem("HelpGuide")->text());
    form->MenuItem("HelpGuide")->trigger();
    auto* window = Find("UserGuide");
    ASSERT_TRUE(window->isVisible());

    // The same file: the program's copy is the one in docs/, which the README links.
    const QString guide = SourceFile("docs/user-guide.md");
    EXPECT_TRUE(SourceFile("README.md").contains("(docs/user-guide.md)"));
    // The ":/" path is a Qt resource built into the program; equal text proves the shown guide is
    // the docs/ file the README links.
    QFile built(":/guide/user-guide.md");
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    EXPECT_EQ(guide, QString::fromUtf8(built.readAll()));

    auto* text = Find<QTextBrowser>("GuideText");
    EXPECT_TRUE(text->toPlainText().contains("The status line at the bottom"));
    // Matches Markdown picture syntax; group 1 is the target, so "![The main window](a.png)"
    // yields "a.png".
    const QRegularExpression picture(R"(!\[[^\]]*\]\(([^)]+)\))");
    int pictures = 0;
    for (const auto& match : picture.globalMatch(guide)) {
        const QUrl url(match.captured(1));
        // The browser resolves the URL the way it does when drawing, so a null result means the
        // picture would show as missing.
        const QVariant image = text->loadResource(QTextDocument::ImageResource, url);
        EXPECT_FALSE(image.isNull()) << match.captured(1).toStdString();
        ++pictures;
    }
    EXPECT_GE(pictures, 5);
}

// Every picture fits the window's width, with its proportions, and has its caption under it;
// Esc and Ctrl+W close the window.
TEST_F(HelpFlowTest, TheGuidesPicturesFitTheWindowWithCaptionsAndKeysCloseIt) {
    form->show();
    form->MenuItem("HelpGuide")->trigger();
    auto* window = Find("UserGuide");
    auto* text = Find<QTextBrowser>("GuideText");
    // A narrow window makes wide pictures scale down; processing events lets the new layout apply
    // before the viewport width is read.
    window->resize(320, 500);
    QApplication::processEvents();
    const int room = text->viewport()->width();
    int pictures = 0;
    QTextBlock previous;
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next()) {
        // Pictures are character fragments with an image format, so each block is walked fragment
        // by fragment.
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (!format.isImageFormat()) continue;
            ++pictures;
            const QTextImageFormat image = format.toImageFormat();
            EXPECT_GT(image.width(), 0) << image.name().toStdString();
            EXPECT_LE(image.width(), room) << image.name().toStdString();
            EXPECT_FALSE(CaptionBlockOf(block).text().trimmed().isEmpty())
                << image.name().toStdString() << " has no caption";
        }
    }
    EXPECT_GE(pictures, 5);
    EXPECT_TRUE(text->toPlainText().contains("The main window"));

    // The previous key closed the window, so each round shows and activates it again before
    // sending the keys to it.
    for (const QKeySequence& keys : {QKeySequence(Qt::Key_Escape), QKeySequence("Ctrl+W")}) {
        window->show();
        QApplication::setActiveWindow(window);
        QTest::keySequence(window, keys);
        EXPECT_FALSE(window->isVisible()) << keys.toString().toStdString();
    }
}

// A picture keeps the line written under it as its caption; one without gets its alt text.
TEST(GuideTextTest, EachPictureGetsACaption) {
    struct Case {
        const char* markdown;
        const char* shown;
    } cases[] = {
        {"![The main window](a.png)\n\nText",
         "![The main window](a.png)\n\n*The main window*\n\n\nText"},
        {"![A](a.png) ![B](b.png)", "![A](a.png)\n\n*A*\n\n![B](b.png)\n\n*B*\n"},
        {"![A](a.png)\nThe caption under it", "![A](a.png)\n\n*The caption under it*"},
        {"![A](a.png)\n*Already set*", "![A](a.png)\n\n*Already set*"},
        {"![A *b*](a.png)", "![A *b*](a.png)\n\n*A \\*b\\**\n"},
        {"```\n![A](a.png)\n```", "```\n![A](a.png)\n```"},
        {"Text with ![inline](a.png) picture", "Text with ![inline](a.png) picture"},
    };
    // For example, a plain line under a picture becomes its italic caption, stars in alt text are
    // escaped, and a picture in a code fence or inside running text is left as it was.
    for (const Case& c : cases) EXPECT_EQ(GuideWithCaptions(c.markdown), c.shown) << c.markdown;
}

TEST_F(HelpFlowTest, AboutShowsVersionLicenceAndLibrariesAndOffersQtsOwnBox) {
    form->show();
    form->MenuItem("ExtraInfo")->trigger();
    auto* box = Find("AboutBox");
    ASSERT_TRUE(box->isVisible());
    const QString text = Find<QLabel>("AboutText")->text();
    EXPECT_TRUE(text.contains(QString("NorrikCAD ") + NORRIK_VERSION));
    EXPECT_TRUE(text.contains("MIT License"));
    EXPECT_TRUE(text.contains("The NorrikCAD developers"));
    EXPECT_TRUE(text.contains("Qt 6") && text.contains("LGPL"));

    bool qtBoxShown = false;
    // The zero-delay timer runs once events are processed, which is inside the loop of a modal box
    // the click opens; it records whether that box's title names Qt and closes it so the click
    // returns.
    QTimer::singleShot(0, [&] {
        if (auto* qtBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            qtBoxShown = qtBox->windowTitle().contains("Qt");
            qtBox->close();
        }
    });
    Find<QPushButton>("AboutQt")->click();
    EXPECT_TRUE(qtBoxShown);

    // Esc goes straight to the box, so closing does not depend on which window has focus.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &esc);
    EXPECT_FALSE(box->isVisible());
}
}  // namespace
