/*
 * Clears a 16 by 16 offscreen context to opaque red and checks one pixel read back.
 */
#include "support/HeadlessGL.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

TEST(HeadlessGL, ClearsAndReadsBack)
{
    TestSupport::HeadlessGL gl(16, 16);
    ASSERT_TRUE(gl.IsValid());
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(gl.ReadPixel(3, 3), TestSupport::Rgba(255, 0, 0));
}
