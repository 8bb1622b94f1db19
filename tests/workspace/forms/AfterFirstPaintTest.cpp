// Work put off until the window's first paint runs after that paint, once, from the event loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include "workspace/forms/AfterFirstPaint.h"

namespace {
// Notes each paint of the window in the same list as the jobs (as 0).
class PaintNotes : public QObject {
public:
    PaintNotes(QWidget& window, std::vector<int>& notes) : notes_(notes) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) notes_.push_back(0);
        return false;
    }

private:
    std::vector<int>& notes_;
};

TEST(AfterFirstPaintTest, JobsRunOnceAfterTheFirstPaintTheLastAskedFirst) {
    QWidget window;
    window.resize(200, 100);
    std::vector<int> notes;
    AfterFirstPaint(window, [&notes] { notes.push_back(1); });
    AfterFirstPaint(window, [&notes] { notes.push_back(2); });
    PaintNotes paints(window, notes);
    window.show();
    EXPECT_EQ(std::count_if(notes.begin(), notes.end(), [](int n) { return n != 0; }), 0)
        << "a job ran before the event loop";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int wait = 0; wait < 100 && notes.size() < 3; ++wait) QTest::qWait(10);
    ASSERT_GE(notes.size(), 3u);
    ASSERT_EQ((std::vector<int>(notes.begin(), notes.begin() + 3)), (std::vector<int>{0, 2, 1}));
    window.repaint();
    QApplication::processEvents();
    for (std::size_t i = 3; i < notes.size(); ++i) EXPECT_EQ(notes[i], 0) << "a job ran again";
}
}  // namespace
