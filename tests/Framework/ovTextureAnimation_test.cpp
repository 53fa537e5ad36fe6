// The flip-book player: speed, duration and frame rate, stepping forwards and backwards with and
// without loop, the current frame for any progress, the play operations, clones, and what a frame
// gives a sprite (padded textures, frames without texture).
#include "Framework/Resources/TexAnim/ovTextureAnimation.h"

#include "Framework/Resources/Texture/ovSpriteData.h"
#include "TextureFileFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Orvane;

namespace
{
// Progress that was stepped or wrapped carries float rounding: 0.9 + 0.2 - 1 is not exactly 0.1,
// and the subtraction makes the relative error larger than EXPECT_FLOAT_EQ accepts. Such results
// are compared with this absolute margin.
constexpr float kTolerance = 1e-5f;

// Speed is the inverse of the duration, and the frame rate is the speed times the frame count.
// With 10 frames, a duration of 2 gives speed 0.5 and rate 5; a speed of 4 gives duration 0.25 and
// rate 40.
TEST(TextureAnimation, SpeedDurationAndFrameRateFollowEachOther)
{
    CTextureAnimation player;
    player.SetFrames(CTextureAnimation::kKindFile, 10);
    player.SetDuration(2.0f);
    EXPECT_FLOAT_EQ(player.GetSpeed(), 0.5f);
    EXPECT_FLOAT_EQ(player.GetFrameRate(), 5.0f);

    player.SetSpeed(4.0f);
    EXPECT_FLOAT_EQ(player.GetDuration(), 0.25f);
    EXPECT_FLOAT_EQ(player.GetFrameRate(), 40.0f);

    // New frames keep the speed and recompute the rest from it.
    player.SetFrames(CTextureAnimation::kKindUV, 6);
    EXPECT_EQ(player.GetKind(), CTextureAnimation::kKindUV);
    EXPECT_FLOAT_EQ(player.GetDuration(), 0.25f);
    // Speed 4 is kept, so 6 frames give a rate of 4 * 6 = 24.
    EXPECT_FLOAT_EQ(player.GetFrameRate(), 24.0f);
    // A frame that SetFrame has not touched has no texture and spans the full height, with top at
    // 1 and bottom at 0: v grows upwards here.
    EXPECT_EQ(player.GetFrame(5).texture, nullptr);
    EXPECT_FLOAT_EQ(player.GetFrame(5).top, 1.0f);
    EXPECT_FLOAT_EQ(player.GetFrame(5).bottom, 0.0f);
}

// One run of the player: start is the progress set before the steps, and each step is a time
// passed to Update. The expected position may lie outside 0 to 1, because a player that stops
// without loop keeps its overshoot.
struct SStepCase
{
    const char* name;
    int32_t frames;
    float duration;
    bool loop;
    bool backwards;
    float start;
    std::vector<float> steps;
    float position;
    bool playing;
    int32_t frame;
};

TEST(TextureAnimation, UpdateStepsAndWrapsOrStopsAtTheEnds)
{
    // A step moves the progress by step / duration, and the frame is the progress times the frame
    // count, rounded down and clamped. In the first row 0.5 / 2 = 0.25, and 0.25 * 10 = 2.5 gives
    // frame 2. With loop only the fraction is kept: 0.05 - 0.1 = -0.05 becomes 0.95, and 0.5 +
    // 2.25 = 2.75 becomes 0.75. Without loop, 1.1 and -0.05 stay as they are, playing ends, and
    // the frame is clamped to 3 or 0.
    const SStepCase cases[] = {
        {"duration 2 over 10 frames", 10, 2.0f, false, false, 0.0f, {0.5f}, 0.25f, true, 2},
        {"loop forward past the end", 4, 1.0f, true, false, 0.9f, {0.2f}, 0.1f, true, 0},
        {"no loop forward past the end", 4, 1.0f, false, false, 0.9f, {0.2f}, 1.1f, false, 3},
        {"loop backward past the start", 4, 1.0f, true, true, 0.05f, {0.1f}, 0.95f, true, 3},
        {"no loop backward past the start", 4, 1.0f, false, true, 0.05f, {0.1f}, -0.05f, false, 0},
        // A step longer than the whole animation still lands inside it.
        {"loop step of more than one turn", 4, 1.0f, true, false, 0.5f, {2.25f}, 0.75f, true, 3},
        // A backward start sits at exactly 1; a step of 0 must not push it further out.
        {"loop backward step of 0 from 1", 4, 1.0f, true, true, 1.0f, {0.0f, 0.0f}, 0.0f, true, 0},
        // A script may set the progress below 0 while the animation runs forwards.
        {"loop forward from below 0", 4, 1.0f, true, false, -0.5f, {0.1f, 0.1f}, 0.7f, true, 2},
        {"looping keeps playing turn after turn",
         5,
         0.5f,
         true,
         false,
         0.0f,
         {0.3f, 0.3f, 0.3f},
         0.8f,
         true,
         4},
    };
    for (const SStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        CTextureAnimation player;
        player.SetFrames(CTextureAnimation::kKindFile, c.frames);
        player.SetDuration(c.duration);
        player.SetLoop(c.loop);
        // The direction comes before the start progress: starting a stopped player moves the
        // progress to 0 or 1, which would overwrite a value set earlier.
        if (c.backwards)
            player.PlayBackward();
        else
            player.PlayForward();
        player.SetProgress(c.start);
        for (float step : c.steps)
            player.Update(step);
        EXPECT_NEAR(player.GetProgress(), c.position, kTolerance);
        EXPECT_EQ(player.IsPlaying(), c.playing);
        EXPECT_EQ(player.GetCurrentFrame(), c.frame);
    }
}

TEST(TextureAnimation, NothingMovesWhenStoppedOrPaused)
{
    CTextureAnimation player;
    player.SetFrames(CTextureAnimation::kKindFile, 4);
    // SetProgress works on a stopped player but does not start it, so the next Update changes
    // nothing.
    player.SetProgress(0.5f);
    player.Update(0.1f);
    EXPECT_FLOAT_EQ(player.GetProgress(), 0.5f);

    player.Play();
    // Play on a stopped player went back to 0, so the progress is set to 0.5 again before the
    // pause.
    player.SetProgress(0.5f);
    player.Pause();
    player.Update(0.1f);
    EXPECT_FLOAT_EQ(player.GetProgress(), 0.5f);
    // Resume continues from the paused position. The default duration is 1, so a step of 0.1 moves
    // the progress from 0.5 to 0.6.
    player.Resume();
    player.Update(0.1f);
    EXPECT_NEAR(player.GetProgress(), 0.6f, kTolerance);
    // Stop ends the movement but leaves the progress at 0.6; it does not rewind.
    player.Stop();
    player.Update(0.1f);
    EXPECT_NEAR(player.GetProgress(), 0.6f, kTolerance);
}

TEST(TextureAnimation, CurrentFrameIsAlwaysAFrameIndex)
{
    struct Case
    {
        float progress;
        int32_t frame;
    };
    // With 4 frames, 0.2499 * 4 = 0.9996 is still frame 0 and 0.25 * 4 is exactly frame 1. A
    // progress of 1 would give index 4 and is clamped to 3. The values of 1e30 do not fit an
    // int32_t, and converting them is undefined in C++, so the clamp has to come before the
    // conversion.
    const Case cases[] = {{0.0f, 0}, {0.2499f, 0}, {0.25f, 1}, {0.99f, 3}, {1.0f, 3},
                          {5.0f, 3}, {-0.01f, 0},  {-7.0f, 0}, {1e30f, 3}, {-1e30f, 0}};
    CTextureAnimation player;
    player.SetFrames(CTextureAnimation::kKindFile, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        player.SetProgress(c.progress);
        EXPECT_EQ(player.GetCurrentFrame(), c.frame);
    }

    // Setting a frame puts the progress at the frame's start, index / count: 3 / 4 = 0.75, which
    // maps back to frame 3.
    player.SetCurrentFrame(3);
    EXPECT_FLOAT_EQ(player.GetProgress(), 0.75f);
    EXPECT_EQ(player.GetCurrentFrame(), 3);

    // With no frames there is no count to divide by, so the progress stays 0 and the current frame
    // is reported as 0, although no such frame exists.
    CTextureAnimation empty;
    empty.SetCurrentFrame(2);
    EXPECT_FLOAT_EQ(empty.GetProgress(), 0.0f);
    EXPECT_EQ(empty.GetCurrentFrame(), 0);
}

TEST(TextureAnimation, PlayStartsFromTheNearEndOnlyWhenNotPlaying)
{
    CTextureAnimation player;
    player.SetFrames(CTextureAnimation::kKindFile, 4);
    player.SetProgress(0.5f);
    // The near end is where the chosen direction begins: 1 backwards, 0 forwards. The player was
    // stopped, so the progress of 0.5 is dropped.
    player.PlayBackward();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(player.IsBackwards());
    EXPECT_FLOAT_EQ(player.GetProgress(), 1.0f);

    // Already playing: only the direction changes.
    player.SetProgress(0.5f);
    player.PlayForward();
    EXPECT_FALSE(player.IsBackwards());
    EXPECT_FLOAT_EQ(player.GetProgress(), 0.5f);
    player.Play();
    EXPECT_FLOAT_EQ(player.GetProgress(), 0.5f);

    // Stop keeps the direction, and Play has none of its own, so it starts backwards from 1 here.
    player.Stop();
    player.PlayBackward();
    player.Stop();
    player.Play();
    EXPECT_FLOAT_EQ(player.GetProgress(), 1.0f);

    player.Pause();
    // Reset clears the pause and returns to the near end of the current direction, still 1.
    // Whether the player then runs depends on autoplay: off here, on in the second Reset, which
    // goes to 0 because the direction is forwards by then.
    player.Reset();
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(player.IsPaused());
    EXPECT_FLOAT_EQ(player.GetProgress(), 1.0f);
    player.SetAutoplay(true);
    player.PlayForward();
    player.SetProgress(0.5f);
    player.Reset();
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_FLOAT_EQ(player.GetProgress(), 0.0f);
}

TEST(TextureAnimation, CloneCopiesStateAndFramesAndThenGoesItsOwnWay)
{
    CTextureAnimation player;
    player.SetFrames(CTextureAnimation::kKindUV, 3);
    player.SetFrame(1, nullptr, {0.25f, 0.75f}, {0.5f, 0.5f});
    player.SetDuration(3.0f);
    player.SetLoop(true);
    player.SetAutoplay(true);
    player.PlayBackward();
    // Backwards from 1 with duration 3, this step leaves 1 - 0.5 / 3, about 0.833. The clone must
    // take over a position between the ends, not restart.
    player.Update(0.5f);

    std::unique_ptr<CTextureAnimation> clone = player.Clone();
    EXPECT_EQ(clone->GetKind(), CTextureAnimation::kKindUV);
    EXPECT_EQ(clone->GetFrameCount(), 3);
    EXPECT_FLOAT_EQ(clone->GetDuration(), 3.0f);
    EXPECT_TRUE(clone->IsLooped());
    EXPECT_TRUE(clone->IsAutoplay());
    EXPECT_TRUE(clone->IsPlaying());
    EXPECT_TRUE(clone->IsBackwards());
    EXPECT_FLOAT_EQ(clone->GetProgress(), player.GetProgress());
    EXPECT_FLOAT_EQ(clone->GetFrame(1).left, 0.25f);
    EXPECT_FLOAT_EQ(clone->GetFrame(1).top, 0.75f);

    // Changing the clone's frame and stepping it to about 0.667 must not reach the original, so
    // the two may not share a frame array or a position.
    clone->SetFrame(1, nullptr, {0.0f, 1.0f}, {1.0f, 0.0f});
    clone->Update(0.5f);
    EXPECT_FLOAT_EQ(player.GetFrame(1).left, 0.25f);
    EXPECT_NE(clone->GetProgress(), player.GetProgress());
}

using TextureAnimationDeathTest = ::testing::Test;

TEST_F(TextureAnimationDeathTest, FramesOutsideTheArrayAreFatal)
{
    // The threadsafe style runs the test program again for the dying child instead of continuing
    // from a bare fork, which matters when the process has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CTextureAnimation player;
    player.SetFrames(CTextureAnimation::kKindFile, 2);
    // The valid indices are 0 and 1. The text matches the beginning of the asserted condition,
    // which both the index past the end and the negative one violate.
    EXPECT_DEATH(player.SetFrame(2, nullptr, {0.0f, 1.0f}, {1.0f, 0.0f}), "Assertion failed: index >= 0");
    EXPECT_DEATH(player.GetFrame(-1), "Assertion failed: index >= 0");
}

using TextureAnimationSprite = ResourceTest::TextureFiles;

TEST_F(TextureAnimationSprite, FrameGivesTheSpriteItsTextureAndCornersScaledIntoThePaddedImage)
{
    // A 100 x 60 image is padded to 128 x 64, so its used part ends at 100 / 128 = 0.78125 across
    // and 60 / 64 = 0.9375 up. The 64 x 32 image needs no padding and its corners stay unscaled.
    Write("Padded.bmp", Bmp(100, 60));
    Write("Full.bmp", Bmp(64, 32));
    CResourceTexture* padded = LoadedTexture("Texture:Padded", "Padded");
    CResourceTexture* full = LoadedTexture("Texture:Full", "Full");
    ASSERT_TRUE(padded->IsLoaded());
    ASSERT_EQ(padded->GetTexture()->GetWidth(), 128u);
    ASSERT_EQ(padded->GetTexture()->GetUsedHeight(), 60u);

    CTextureAnimation player;
    player.SetFrames(CTextureAnimation::kKindFile, 4);
    // The two points are left, top and right, bottom, as fractions of the used image and not of
    // the padded one.
    player.SetFrame(0, padded, {0.0f, 1.0f}, {1.0f, 0.0f});
    player.SetFrame(1, padded, {0.5f, 1.0f}, {1.0f, 0.5f});
    player.SetFrame(2, full, {0.25f, 0.75f}, {0.5f, 0.25f});
    // Frame 3 keeps no texture.
    struct Case
    {
        int32_t frame;
        CResourceTexture* texture;
        Plinth::V2 corners[4];
    };
    // Corners run upper left, upper right, lower right, lower left. Frame 1 has left 0.5 * 0.78125
    // = 0.390625 and bottom 0.5 * 0.9375 = 0.46875. Frame 3 has no texture to scale by, so it
    // keeps its plain corners, and it clears the sprite's texture.
    const Case cases[] = {
        {0, padded, {{0.0f, 0.9375f}, {0.78125f, 0.9375f}, {0.78125f, 0.0f}, {0.0f, 0.0f}}},
        {1, padded, {{0.390625f, 0.9375f}, {0.78125f, 0.9375f}, {0.78125f, 0.46875f}, {0.390625f, 0.46875f}}},
        {2, full, {{0.25f, 0.75f}, {0.5f, 0.75f}, {0.5f, 0.25f}, {0.25f, 0.25f}}},
        {3, nullptr, {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}}},
    };
    CSpriteData sprite(full);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        player.SetCurrentFrame(c.frame);
        player.ApplyToSprite(sprite);
        EXPECT_EQ(sprite.GetTexture(), c.texture);
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(sprite.GetCorners()[i].x, c.corners[i].x) << "corner " << i;
            EXPECT_FLOAT_EQ(sprite.GetCorners()[i].y, c.corners[i].y) << "corner " << i;
        }
    }

    // A player without frames leaves the sprite as it is.
    CTextureAnimation empty;
    // The last case left the sprite without a texture, so one is put back to show that the empty
    // player does not remove it.
    sprite.SetTexture(full);
    empty.ApplyToSprite(sprite);
    EXPECT_EQ(sprite.GetTexture(), full);
}
}
