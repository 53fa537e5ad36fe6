// The gameplay manager's input table over its rig on a 4:3 screen (reference scale 0.75, shift 0.25):
// the pointer of the last of the held, pressed and released records, the pointer and action keys
// written each frame while the others stay nil, and the smart objects called after the controller
// with the same table; without the controller's "CheckInput" nobody is called.
#include "Src/Flight/GameplayManagerRig.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Plinth/ScreenMetrics.h"

#include <gtest/gtest.h>

#include <string>

namespace GameplayInputTests
{
namespace
{
using GameplayManagerTests::GameplayManagerTest;
using GameplayManagerTests::kController;
using KettleCore::Render::MatrixUpdater;

// Writes each table it gets as "who: x,y pressed released moved action7 action9 minus plus action1
// moveForward".
constexpr const char* kInputController = R"(
inputs = {}
local function Describe(who, input)
    local keys = { "LmbPressed", "LmbReleased", "PointerMoved", "Action7", "Action9", "ActionMinus",
                   "ActionPlus", "Action1", "MoveForward" }
    local parts = { string.format("%s: %.4g,%.4g", who, input.PointerPosX, input.PointerPosY) }
    for _, key in ipairs(keys) do parts[#parts + 1] = tostring(input[key]) end
    inputs[#inputs + 1] = table.concat(parts, " ")
end
function Gameplay:CheckInput(input) Describe("controller", input) end
Watcher = {}
function Watcher:CheckInput(input) Describe("watcher", input) end
)";

// Sets the screen size before the matrices are marked dirty and recomputed, so that the
// recomputation works from the new size. The expected pointer places depend on it: at 1200 by 900
// a pointer x of 0.75 becomes 1.
void GameplayInputScreen(uint32_t width, uint32_t height)
{
    Plinth::ScreenMetrics::SetScreenSize(width, height);
    MatrixUpdater::SetDirty(true);
    MatrixUpdater::RecomputeMatrices();
}

// Runs the rig with a second listener, the script table Watcher, so that a test can compare what
// the controller gets with what a smart object gets.
class GameplayInputTest : public GameplayManagerTest
{
protected:
    // Reads m_WithCheckInput while the controller script is written, so a derived fixture must set
    // the flag in its constructor. In the variant without the controller's function, Watcher
    // records a fixed word, so a single call to it would show up in the inputs.
    void WriteFiles() override
    {
        if (m_WithCheckInput)
            m_Dir.WriteFile("Environments/Location_07/Config/Gameplay.lua",
                            std::string(kController) + kInputController);
        else
            m_Dir.WriteFile("Environments/Location_07/Config/Gameplay.lua",
                            std::string(kController) + "inputs = {}\nWatcher = {}\n"
                                                       "function Watcher:CheckInput() inputs[#inputs + 1] = "
                                                       "'watcher' end\n");
    }

    void SetUp() override
    {
        GameplayManagerTest::SetUp();
        GameplayInputScreen(1200, 900);
        lua_State* l = Orvane::LuaState::GetCurrent()->m_Interpreter;
        // The base SetUp must have run by now: the global Watcher comes from the controller
        // script. The index -1 below refers to the value this call pushes on the Lua stack.
        lua_getglobal(l, "Watcher");
        const Orvane::LuaObject watcher(Orvane::LuaState::GetCurrent(), -1, true);
        m_Gameplay->CreateSmartObject(watcher, "Watcher");
    }

    void TearDown() override
    {
        // The screen size is static and outlives the fixture, so it is put back to 0 and the
        // matrices are marked dirty; otherwise a later test in the same program would start with
        // this 4:3 screen.
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        MatrixUpdater::SetDirty(true);
        GameplayManagerTest::TearDown();
    }

    // Joins the records in the order of the calls and then empties the script's list, so each
    // frame is compared with its own records alone. An empty list gives an empty text.
    std::string TakeInputs() const
    {
        const std::string inputs = Eval("table.concat(inputs, ' | ')");
        Run("inputs = {}");
        return inputs;
    }

    bool m_WithCheckInput = true;
};

class GameplayInputWithoutCheckInputTest : public GameplayInputTest
{
protected:
    // The flag is assigned in the constructor because googletest constructs the fixture before it
    // calls SetUp, where the script files have to be chosen.
    GameplayInputWithoutCheckInputTest() { m_WithCheckInput = false; }
};

TEST_F(GameplayInputTest, TheTableTakesTheLastPointerRecordAndTheActionsAndGoesToTheSmartObjectsAfter)
{
    struct Frame
    {
        // Shown in the trace of a failure, and also searched by the loop below for the word
        // "offset".
        const char* what;
        void (*fill)(Orvane::CMappedInput&);
        // The expected text after "who: ", the same for the controller and the watcher.
        const char* table;
    };
    // In each row the last two values are nil and not false: Action1 and MoveForward are read by
    // the script but not written by the manager, while a written key that is not active reads
    // false.
    const Frame frames[] = {
        {"a press and a move: the press's place",
         [](Orvane::CMappedInput& input) {
             // The move sets PointerMoved but does not supply the place: the result is 1,-1 from
             // the press (0.75 / 0.75 = 1, y kept), not 0.4 from the move's x of 0.3.
             input.AddPointer(49, {0.3f, 0.5f});
             input.AddPointer(43, {0.75f, -1.0f});
         },
         "1,-1 true false true false false false false nil nil"},
        {"a release with an offset, and the actions 13 and 29",
         [](Orvane::CMappedInput& input) {
             input.AddPointer(44, {0.75f, 0.5f});
             input.AddButton(13);
             input.AddButton(29);
         },
         "1.5,0.75 false true false true false false true nil nil"},
        {"nothing: the pointer at 0", [](Orvane::CMappedInput&) {},
         "0,0 false false false false false false false nil nil"},
        {"a move of action 50 only, which the table does not read; the actions 15 and 28",
         [](Orvane::CMappedInput& input) {
             input.AddPointer(50, {0.75f, 0.5f});
             input.AddButton(15);
             input.AddButton(28);
         },
         "0,0 false false false false true true false nil nil"},
    };
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.what);
        Orvane::CMappedInput input;
        frame.fill(input);
        // Only the second row's description contains "offset", so rewording a description can
        // change which offsets its frame is given.
        const bool offset = std::string(frame.what).find("offset") != std::string::npos;
        // With the offsets 0.5 and -0.25 the release at (0.75, 0.5) is expected at 1.5,0.75: x is
        // 0.75 / 0.75 + 0.5, and y is 0.5 - (-0.25), so the x offset is added and the y offset
        // subtracted.
        m_Gameplay->CheckInput(input, offset ? 0.5f : 0.0f, offset ? -0.25f : 0.0f);
        // One comparison covers both the order, controller first, and the equality of the two
        // tables.
        EXPECT_EQ(TakeInputs(), std::string("controller: ") + frame.table + " | watcher: " + frame.table);
    }
    // The streamed m_Errors.front() is evaluated only when the check fails, that is when the list
    // has an entry, so an empty list is not dereferenced.
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}

TEST_F(GameplayInputWithoutCheckInputTest, WithoutTheControllersCheckInputTheSmartObjectsGetNothing)
{
    Orvane::CMappedInput input;
    input.AddPointer(43, {0.1f, 0.1f});
    m_Gameplay->CheckInput(input, 0.0f, 0.0f);
    EXPECT_EQ(TakeInputs(), "");
    EXPECT_TRUE(m_Errors.empty()) << m_Errors.front();
}
}
}
