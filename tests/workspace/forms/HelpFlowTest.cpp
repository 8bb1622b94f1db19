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
#include <QTextBrowser>
#include <QTimer>

#include "MainFormFixture.h"

namespace {
using HelpFlowTest = MainFormFixture;

QString SourceFile(const char* relative) {
    QFile file(QString(NORRIK_SOURCE_DIR) + "/" + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative;
    return QString::fromUtf8(file.readAll());
}

TEST_F(HelpFlowTest, F1ShowsTheGuideTheReadmeLinksWithItsPictures) {
    form->show();
    EXPECT_EQ("F1", form->MenuItem("HelpGuide")->shortcut().toString());
    EXPECT_EQ("User guide", form->MenuItem("HelpGuide")->text());
    form->MenuItem("HelpGuide")->trigger();
    auto* window = Find("UserGuide");
    ASSERT_TRUE(window->isVisible());

    // The same file: the program's copy is the one in docs/, which the README links.
    const QString guide = SourceFile("docs/user-guide.md");
    EXPECT_TRUE(SourceFile("README.md").contains("(docs/user-guide.md)"));
    QFile built(":/guide/user-guide.md");
    ASSERT_TRUE(built.open(QIODevice::ReadOnly));
    EXPECT_EQ(guide, QString::fromUtf8(built.readAll()));

    auto* text = Find<QTextBrowser>("GuideText");
    EXPECT_TRUE(text->toPlainText().contains("The status line at the bottom"));
    const QRegularExpression picture(R"(!\[[^\]]*\]\(([^)]+)\))");
    int pictures = 0;
    for (const auto& match : picture.globalMatch(guide)) {
        const QUrl url(match.captured(1));
        const QVariant image = text->loadResource(QTextDocument::ImageResource, url);
        EXPECT_FALSE(image.isNull()) << match.captured(1).toStdString();
        ++pictures;
    }
    EXPECT_GE(pictures, 5);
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
    QTimer::singleShot(0, [&] {
        if (auto* qtBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            qtBoxShown = qtBox->windowTitle().contains("Qt");
            qtBox->close();
        }
    });
    Find<QPushButton>("AboutQt")->click();
    EXPECT_TRUE(qtBoxShown);

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &esc);
    EXPECT_FALSE(box->isVisible());
}
}  // namespace
