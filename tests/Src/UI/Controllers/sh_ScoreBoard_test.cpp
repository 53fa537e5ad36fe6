// Score boards made by the game's control factories over a small layout of a "Text" part and a backdrop:
// the grouped number and its prefix, the writes a same value skips, and the counter's count-ups and
// count-downs frame by frame, its retargets, its start delay and the getter's snap.
#include "Src/UI/Controllers/sh_ScoreBoard.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/UI/Controllers/sh_ScoreBoardWithCounter.h"
#include "Src/UI/Units/sh_Factories.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ScoreBoardTests
{
namespace
{
using Skyhaul::ScoreBoard;
using Skyhaul::ScoreBoardWithCounter;

// A frame length that float and double hold exactly, so each frame moves a count by a whole 6.25 at
// the minimum speed.
constexpr float kFrame = 0.0625f;

// A null part leaves the object without a UI_ControlPart, as for the backdrop. The "-" in a Text
// differs from any number, so a test that reads "0" knows the board wrote it.
std::string BoardObject(const char* type, const char* name, const char* part)
{
    const std::string properties =
        part ? std::string("<UI_ControlPart Type=\"string\">") + part + "</UI_ControlPart>" : "";
    const std::string source = std::string(type) == "Text"
                                   ? "<TextSource Type=\"Plain\"><Properties><Text "
                                     "Type=\"string\">-</Text></Properties></TextSource>"
                                   : "";
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + source + "</Object>";
}

// Both kinds of board share this fixture. SetUp loads the layouts once, and Make then builds a
// fresh control over a fresh clone, as often as a test asks, so cases in a loop don't inherit text
// or visibility from one another.
class ScoreBoardTest : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        Skyhaul::RegisterControlFactories(m_Registry);
        // The two layouts, BoardText and BoardDummy, differ in the type of "Value" alone; Make
        // picks one by that suffix.
        for (const char* textType : {"Text", "Dummy"})
            LoadLayout((std::string("Layout2D:Board") + textType).c_str(),
                       (std::string("Board") + textType).c_str(),
                       LayoutTest::LayoutXml("1.8", BoardObject(textType, "Value", "Text") +
                                                        BoardObject("Dummy", "Backdrop", nullptr)));
    }
    void TearDown() override
    {
        m_Control.reset();
        m_Layout.reset();
        LayoutFiles::TearDown();
    }

    // A control of the factory row over a copy of the layout whose "Text" part has that type.
    template <typename T> T* Make(const char* row, const char* textType = "Text")
    {
        // The old control is dropped before its layout is replaced, since it was initialised with
        // a raw pointer to it.
        m_Control.reset();
        auto* resource = manager.GetResource<Orvane::CResourceLayout2D>(
            (std::string("Layout2D:Board") + textType).c_str());
        m_Layout.reset(resource->GetLayout()->Clone());
        m_Control.reset(m_Registry.GetControlFactory(row)->Create());
        // If the row makes another type the cast gives null and Init is skipped, which is why
        // callers assert on the result before using it.
        T* made = dynamic_cast<T*>(m_Control.get());
        if (made)
            made->Init(m_Layout.get(), nullptr, nullptr);
        return made;
    }
    Orvane::Layout::IObject* Named(const char* name) const
    {
        return LayoutTest::ChildNamed(m_Layout.get(), name);
    }
    // The cast is unchecked, so this may be called only over the layout whose "Value" is a Text,
    // not over the Dummy one.
    std::string Text() const { return static_cast<Orvane::Layout::CTextObject*>(Named("Value"))->GetText(); }
    // The text after each of that many frames.
    std::vector<std::string> Frames(ScoreBoard& board, size_t count)
    {
        std::vector<std::string> texts;
        for (size_t i = 0; i < count; ++i) {
            // The text is read after the update, so the first entry already includes one frame of
            // movement.
            board.Update(kFrame);
            texts.push_back(Text());
        }
        return texts;
    }

    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_Layout;
    std::unique_ptr<Orvane::UI::Control> m_Control;
};

TEST_F(ScoreBoardTest, RegistrationShowsZeroAndKeepsEveryObjectOn)
{
    ScoreBoard* board = Make<ScoreBoard>("ScoreBoard");
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(Text(), "0");
    EXPECT_EQ(board->GetTextObject(), Named("Value"));
    EXPECT_TRUE(Named("Value")->IsVisible());
    EXPECT_TRUE(Named("Backdrop")->IsVisible());
    // Hiding the board reaches the backdrop too, although it has no control part.
    board->SetVisible(false);
    EXPECT_FALSE(Named("Value")->IsVisible());
    EXPECT_FALSE(Named("Backdrop")->IsVisible());
}

TEST_F(ScoreBoardTest, SameValueWritesNothingUnlessForced)
{
    ScoreBoard* board = Make<ScoreBoard>("ScoreBoard");
    ASSERT_NE(board, nullptr);
    board->SetValue(1500, false);
    EXPECT_EQ(Text(), "1,500");
    board->SetPrefix("x");
    board->SetValue(1500, false);
    EXPECT_EQ(Text(), "1,500") << "the prefix waits for a write";
    board->SetValue(1500, true);
    EXPECT_EQ(Text(), "x1,500");
    // The prefix goes before the sign, and the digits are grouped in threes: "x", then
    // "-1,234,567".
    board->SetValue(-1234567, false);
    EXPECT_EQ(Text(), "x-1,234,567");
}

TEST_F(ScoreBoardTest, NullPrefixWritesNothingButTakesTheValue)
{
    ScoreBoard* board = Make<ScoreBoard>("ScoreBoard");
    ASSERT_NE(board, nullptr);
    board->SetPrefix(nullptr);
    // The value is stored even though the text stays at "0". Setting 42 again with a usable prefix
    // is therefore a repeat and writes nothing, until the forced call brings the text up to date.
    board->SetValue(42, false);
    EXPECT_EQ(Text(), "0");
    EXPECT_EQ(board->GetValue(), 42);
    board->SetPrefix("");
    board->SetValue(42, false);
    EXPECT_EQ(Text(), "0");
    board->SetValue(42, true);
    EXPECT_EQ(Text(), "42");
}

TEST_F(ScoreBoardTest, UpdateOfAHiddenBoardHidesItsText)
{
    ScoreBoard* board = Make<ScoreBoard>("ScoreBoard");
    ASSERT_NE(board, nullptr);
    board->Update(kFrame);
    EXPECT_TRUE(Named("Value")->IsVisible());
    board->SetVisible(false);
    // The text is shown behind the board's back, so that it is Update, and not the earlier
    // SetVisible, that has to hide it again.
    Named("Value")->SetVisible(true);
    board->Update(kFrame);
    EXPECT_FALSE(Named("Value")->IsVisible());
}

TEST_F(ScoreBoardTest, TextPartThatIsNoTextObjectIsLoggedAndShowsNothing)
{
    // The capture must start before Make, because the message is logged during Init.
    TestSupport::LogCapture log;
    ScoreBoard* board = Make<ScoreBoard>("ScoreBoard", "Dummy");
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(log.Contains("ScoreBoard: the \"Text\" part \"Value\" is not a text object")) << log.Text();
    EXPECT_EQ(board->GetTextObject(), nullptr);
    // Without a text object even a forced value is dropped: GetValue stays 0, unlike with a null
    // prefix, where the value is taken.
    board->SetValue(7, true);
    EXPECT_EQ(board->GetValue(), 0);
}

// How a test brings the counter to its first value without counting, then moves the target.
enum class Start
{
    GetterRetarget,
    GetterSetValue,
    SetTarget,
};

TEST_F(ScoreBoardTest, CounterRunsAtConstantSpeedAndLandsOnTheTarget)
{
    // Frames show the running number rounded towards the target. Counting up from 100 by 6.25
    // gives 106.25, shown as 107, then 112.5 as 113; down from 130 gives 123.75, shown as 123. The
    // fifth step would reach 131.25 and is held at 130, and the sixth entry shows that it stays
    // there. At 2000 a second a frame adds 125, so 1000 takes eight frames.
    const struct
    {
        const char* name;
        int from;
        int to;
        std::vector<std::string> frames;
    } cases[] = {
        {"30 up at the minimum speed: 0.3 s", 100, 130, {"107", "113", "119", "125", "130", "130"}},
        {"30 down", 130, 100, {"123", "117", "111", "105", "100", "100"}},
        {"1000 up at 2000 a second: 0.5 s",
         0,
         1000,
         {"125", "250", "375", "500", "625", "750", "875", "1,000"}},
    };
    for (const auto& c : cases) {
        for (Start start : {Start::GetterRetarget, Start::GetterSetValue, Start::SetTarget}) {
            SCOPED_TRACE(std::string(c.name) + ", start " + std::to_string(static_cast<int>(start)));
            auto* board = Make<ScoreBoardWithCounter>("ScoreBoardWithCounter");
            ASSERT_NE(board, nullptr);
            // The getter captures this by reference, so assigning to it later moves the target
            // without any call to the board.
            int source = c.from;
            if (start == Start::SetTarget) {
                // SetTarget alone would start a count; ClearRemaining drops it, so the first value
                // is in place without counting.
                board->SetTarget(c.from);
                board->ClearRemaining();
            } else {
                board->SetValueGetter([&source] { return source; }, true);
            }
            // The forced write puts the first number on screen. The frame after it must leave the
            // text alone, which proves that no count is pending.
            board->SetValue(c.from, true);
            EXPECT_EQ(Frames(*board, 1), std::vector<std::string>{std::to_string(c.from)});
            EXPECT_FALSE(board->IsCounting());

            source = c.to;
            // In the SetValue case the old number is passed on purpose. The count still runs to
            // c.to, so with a getter set the target comes from the getter and not from the
            // argument.
            if (start == Start::GetterRetarget)
                board->Retarget();
            else if (start == Start::GetterSetValue)
                board->SetValue(c.from, false);
            else
                board->SetTarget(c.to);
            EXPECT_TRUE(board->IsCounting());
            EXPECT_EQ(Frames(*board, c.frames.size()), c.frames);
            EXPECT_FALSE(board->IsCounting());
        }
    }
}

TEST_F(ScoreBoardTest, GetterMovingDuringACountExtendsItFromTheShownNumber)
{
    auto* board = Make<ScoreBoardWithCounter>("ScoreBoardWithCounter");
    ASSERT_NE(board, nullptr);
    int coins = 100;
    board->SetValueGetter([&coins] { return coins; }, true);
    board->SetValue(100, true);
    coins = 130;
    board->Retarget();
    EXPECT_EQ(Frames(*board, 2), (std::vector<std::string>{"107", "113"}));
    // No Retarget follows, so Update itself has to notice the new number. The count goes on from
    // the exact 112.5: the next frame gives 118.75, shown as 119, whereas starting from the
    // displayed 113 would give 119.25 and show 120.
    coins = 160;
    // 47.5 left runs at the minimum speed, since 95 a second would be slower.
    EXPECT_EQ(Frames(*board, 9),
              (std::vector<std::string>{"119", "125", "132", "138", "144", "150", "157", "160", "160"}));
    EXPECT_FALSE(board->IsCounting());
}

TEST_F(ScoreBoardTest, StartDelayHoldsOffOnlyTheFirstCount)
{
    auto* board = Make<ScoreBoardWithCounter>("ScoreBoardWithCounter");
    ASSERT_NE(board, nullptr);
    board->SetTarget(100);
    board->ClearRemaining();
    board->SetValue(100, true);
    // The delay is set before the target it holds back. Two frames stay at 100 and the third shows
    // 107. The later target of 140 moves on its first frame, from 130 to 136.25, shown as 137, so
    // the delay is used up.
    board->SetStartDelay(2 * kFrame);
    board->SetTarget(130);
    EXPECT_EQ(Frames(*board, 7), (std::vector<std::string>{"100", "100", "107", "113", "119", "125", "130"}));
    board->SetTarget(140);
    EXPECT_EQ(Frames(*board, 2), (std::vector<std::string>{"137", "140"}));
}

TEST_F(ScoreBoardTest, TuningChangesTheSpeedOfTheNextCount)
{
    auto* board = Make<ScoreBoardWithCounter>("ScoreBoardWithCounter");
    ASSERT_NE(board, nullptr);
    // Over the usual half second, 50 would run at 100 a second, so the minimum of 400 wins and
    // each frame adds 25.
    board->SetMinSpeed(400.0f);
    board->SetTarget(50);
    EXPECT_EQ(Frames(*board, 2), (std::vector<std::string>{"25", "50"}));
    board->ResetMinSpeed();
    // With the minimum back at 100, the duration decides: 50 in 0.125 s is again 400 a second, or
    // 25 a frame.
    board->SetDuration(0.125f);
    board->SetTarget(100);
    EXPECT_EQ(Frames(*board, 2), (std::vector<std::string>{"75", "100"}));
    // Both settings are back at their defaults: 30 in half a second would be 60 a second, below
    // the minimum of 100, so the frame adds 6.25 and shows 107.
    board->ResetDuration();
    board->SetTarget(130);
    EXPECT_EQ(Frames(*board, 1), (std::vector<std::string>{"107"}));
}

TEST_F(ScoreBoardTest, SetValueGetterTakesTheTargetOnlyWithSnap)
{
    // With snap the 500 is returned and becomes the known target, so Retarget sees no change and
    // the text stays "0". Without snap 0 is returned and the 500 is still news to Retarget. An
    // empty getter gives 0 and nothing to count.
    const struct
    {
        const char* name;
        bool hasGetter;
        bool snap;
        int returned;
        const char* afterRetarget;
    } cases[] = {
        {"snap", true, true, 500, "0"},
        {"no snap", true, false, 0, "500"},
        {"empty getter", false, true, 0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* board = Make<ScoreBoardWithCounter>("ScoreBoardWithCounter");
        ASSERT_NE(board, nullptr);
        ScoreBoardWithCounter::ValueGetter getter;
        if (c.hasGetter)
            getter = [] { return 500; };
        EXPECT_EQ(board->SetValueGetter(getter, c.snap), c.returned);
        board->Retarget();
        EXPECT_EQ(board->IsCounting(), std::string(c.afterRetarget) != "0");
        // One second is longer than the half second a count of 500 takes, so a single update lands
        // on the target.
        board->Update(1.0f);
        EXPECT_EQ(Text(), c.afterRetarget);
    }
}

TEST_F(ScoreBoardTest, SyncAndClearKnownTargetDecideWhatTheGetterCounts)
{
    auto* board = Make<ScoreBoardWithCounter>("ScoreBoardWithCounter");
    ASSERT_NE(board, nullptr);
    int coins = 30;
    board->SetValueGetter([&coins] { return coins; }, false);
    // Syncing records 30 as known without starting a count, so the Retarget after it finds nothing
    // new.
    board->SyncToGetter();
    board->Retarget();
    EXPECT_FALSE(board->IsCounting());
    // Forgetting the known target makes the same 30 count as a change. The sync never moved the
    // shown number, so the count starts from 0: 6.25 shows as 7, and the fifth step, 31.25, is
    // held at 30.
    board->ClearKnownTarget();
    board->Retarget();
    EXPECT_EQ(Frames(*board, 5), (std::vector<std::string>{"7", "13", "19", "25", "30"}));
}
}
}
