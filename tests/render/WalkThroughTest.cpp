#include "render/WalkThrough.h"

#include <gtest/gtest.h>

namespace {
// Frames 20 ms apart taking 5 ms each: 50 frames per second, 5 ms a frame; after a pause the
// count starts again instead of averaging the pause in.
TEST(FrameCounterTest, CountsFramesPerSecondAndMillisecondsPerFrameSinceTheLastPause) {
    FrameCounter counter;
    EXPECT_EQ(counter.FramesPerSecond(), 0);
    for (int i = 0; i < 40; ++i) counter.FrameDrawn(10 + i * 0.02, 10 + i * 0.02 + 0.005);
    EXPECT_NEAR(counter.FramesPerSecond(), 50, 1e-6);
    EXPECT_NEAR(counter.MillisecondsPerFrame(), 5, 1e-6);

    counter.FrameDrawn(20, 20.03);
    counter.FrameDrawn(20.1, 20.13);
    EXPECT_EQ(counter.Frames(), 2);
    EXPECT_NEAR(counter.FramesPerSecond(), 10, 1e-6);
    EXPECT_NEAR(counter.MillisecondsPerFrame(), 30, 1e-6);
}
}  // namespace
