// The clipboard under SDL's offscreen driver, which keeps the text in SDL itself.
#include "Platform/Clipboard.h"

#include "support/LogCapture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
class Clipboard : public testing::Test
{
protected:
    void SetUp() override
    {
        // SDL picks its video driver while the subsystem starts, so the variable must be set
        // first; the 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_VIDEO); }
};
}

TEST_F(Clipboard, ReadsBackTheLastTextSet)
{
    // The empty text comes last on purpose: a set that ignored it would leave the two-line text
    // behind and fail the comparison.
    const char* const texts[] = {"Support id: 12345", "Grüße, 世界 🚀", "line one\nline two", ""};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(Platform::SetClipboardText(text));
        EXPECT_EQ(Platform::GetClipboardText(), text);
    }
}

TEST_F(Clipboard, NullTextEmptiesIt)
{
    ASSERT_TRUE(Platform::SetClipboardText("something"));
    ASSERT_TRUE(Platform::SetClipboardText(nullptr));
    EXPECT_EQ(Platform::GetClipboardText(), "");
}

TEST(ClipboardWithoutVideo, RefusesWithSdlsReasonAndReadsNothing)
{
    // The refusal below depends on video being down, which the fixture's TearDown restores after
    // each of its tests.
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    TestSupport::LogCapture log;
    EXPECT_FALSE(Platform::SetClipboardText("lost"));
    EXPECT_TRUE(log.Contains("Clipboard: ")) << log.Text();
    EXPECT_EQ(Platform::GetClipboardText(), "");
}
