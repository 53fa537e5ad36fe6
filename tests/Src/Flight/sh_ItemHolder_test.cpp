// The item holder over a recording script: the pointer in the 16:9 reference space of 4:3, 16:9 and
// 19.5:9 screens with the held item's offset, which of a frame's records wins, the input table the
// script gets, the release without a new position, the handles Init receives, Terminate, a holder
// without a usable script, and its method table.
#include "Src/Flight/sh_ItemHolder.h"

#include "Core/Utilities/Rendering/sh_MatrixUpdater.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/LuaScriptFixture.h"
#include "Plinth/ScreenMetrics.h"
#include "Src/Flight/sh_PlayContext.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ItemHolderTests
{
namespace
{
using KettleCore::Render::MatrixUpdater;
using Skyhaul::ItemHolder;

// Each CheckInput keeps its input table's values as "x,y pressed released moved".
constexpr const char* kRecordingScript = R"(
inputs = {}
ItemHolder = {}
function ItemHolder:Init(playContext, holder)
    init = { self = self, playContext = playContext, holder = holder }
end
local function Number(value) return value and string.format("%g", value) or "nil" end
function ItemHolder:CheckInput(input)
    assert(self == ItemHolder)
    inputs[#inputs + 1] = Number(input.PointerPosX) .. "," .. Number(input.PointerPosY) .. " " ..
        tostring(input.LmbPressed) .. " " .. tostring(input.LmbReleased) .. " " .. tostring(input.PointerMoved)
end
function ItemHolder:Terminate() terminated = self == ItemHolder end
)";

// One pointer record as Fill hands it to AddPointer: an action code and a position in the screen's
// own coordinates, before any conversion or offset.
struct Record
{
    // The frame rows below show how the codes reach the script: 43 sets LmbPressed, 44 LmbReleased
    // and 50 PointerMoved, while 49 sets none of them.
    int32_t action;
    float x;
    float y;
};

// Replaces the whole content of the input. The tests reuse one CMappedInput over several frames,
// so without the Clear a frame would still carry the records of the frames before it.
void Fill(Orvane::CMappedInput& input, const std::vector<Record>& records)
{
    input.Clear();
    for (const Record& record : records)
        input.AddPointer(record.action, {record.x, record.y});
}

class ItemHolderTest : public LuaScriptFixture
{
protected:
    ItemHolderTest() : LuaScriptFixture("holder") {}

    void SetUp() override
    {
        // The base fixture comes first because Run needs its Lua state. The holder is created
        // without a script; a test that wants calls into Lua has to use Bind.
        LuaScriptFixture::SetUp();
        UseScreen(1600, 900);
        Run(kRecordingScript);
        m_Holder = std::make_unique<ItemHolder>();
    }

    void TearDown() override
    {
        // Destroying a bound holder calls the script's Terminate, so it has to go before the base
        // class tears down the script environment.
        m_Holder.reset();
        // Screen size and matrices are static state shared with other tests, so the size is put
        // back to zero and the matrices are marked dirty.
        Plinth::ScreenMetrics::SetScreenSize(0, 0);
        MatrixUpdater::SetDirty(true);
        LuaScriptFixture::TearDown();
    }

    // The size must be set before the matrices are recomputed from it; in the other order the
    // conversion would still use the previous screen.
    static void UseScreen(uint32_t width, uint32_t height)
    {
        Plinth::ScreenMetrics::SetScreenSize(width, height);
        MatrixUpdater::SetDirty(true);
        MatrixUpdater::RecomputeMatrices();
    }

    // Binds to the global table of that name, which SetUp has already defined by running the
    // recording script.
    void Bind() { m_Holder->SetScript(&m_Script, "ItemHolder"); }

    // The input tables the script got since the last call.
    std::vector<std::string> TakeInputs()
    {
        std::vector<std::string> inputs;
        lua_getglobal(L(), "inputs");
        const lua_Integer count = luaL_len(L(), -1);
        for (lua_Integer i = 1; i <= count; ++i) {
            lua_geti(L(), -1, i);
            // The text is copied into the vector while the value is still on the Lua stack,
            // because the pointer from lua_tostring is only guaranteed until the pop.
            inputs.emplace_back(lua_tostring(L(), -1));
            lua_pop(L(), 1);
        }
        lua_pop(L(), 1);
        // CheckInput in the script looks up the global at each call, so later calls fill the new
        // table and a second TakeInputs in a row returns nothing.
        Run("inputs = {}");
        return inputs;
    }

    // Declared before the holder, which is given a pointer to it, so that the script is destroyed
    // after the holder.
    Orvane::CScript m_Script;
    std::unique_ptr<ItemHolder> m_Holder;
};

TEST_F(ItemHolderTest, ThePointerIsConvertedIntoTheReferenceSpaceOfTheCurrentScreen)
{
    struct Case
    {
        const char* screen;
        uint32_t width;
        uint32_t height;
        // The offset is added after the conversion. In "4:3 with an offset" x is 0.75 / 0.75 + 0.5
        // = 1.5 and y is (0.5 + 0.25) / 0.75 - 0.25 = 0.75.
        Record pointer;
        float offsetX;
        float offsetY;
        float x;
        float y;
    };
    // 4:3: sy 0.75 and the shift 0.25, so the screen's bottom stays -1 and its top goes above 1.
    // 19.5:9 and 16:9: sy 1 and no shift.
    const Case cases[] = {
        {"4:3 bottom", 1200, 900, {43, 0.75f, -1.0f}, 0.0f, 0.0f, 1.0f, -1.0f},
        {"4:3 top", 1200, 900, {43, -0.3f, 1.0f}, 0.0f, 0.0f, -0.4f, 5.0f / 3.0f},
        {"4:3 with an offset", 1200, 900, {43, 0.75f, 0.5f}, 0.5f, -0.25f, 1.5f, 0.75f},
        {"19.5:9", 1950, 900, {43, 2.0f, -0.5f}, 0.0f, 0.0f, 2.0f, -0.5f},
        {"19.5:9 with an offset", 1950, 900, {44, -1.5f, 0.25f}, 0.25f, 0.5f, -1.25f, 0.75f},
        {"16:9", 1600, 900, {50, 1.2f, 0.9f}, 0.0f, 0.0f, 1.2f, 0.9f},
    };
    // One holder for all screens: it reads the reference space again at every frame.
    Orvane::CMappedInput input;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        UseScreen(c.width, c.height);
        Fill(input, {c.pointer});
        m_Holder->CheckInput(input, c.offsetX, c.offsetY);
        // A tolerance is needed since dividing by 0.75 rounds, as with the expected 5/3 of "4:3
        // top".
        EXPECT_NEAR(m_Holder->GetPointerX(), c.x, 1e-5f);
        EXPECT_NEAR(m_Holder->GetPointerY(), c.y, 1e-5f);
    }
}

TEST_F(ItemHolderTest, EachFrameTakesItsLastRecordAndTellsTheScriptWhichRecordsItHad)
{
    Bind();
    struct Frame
    {
        const char* what;
        std::vector<Record> records;
        std::string input;
    };
    // The rows run on one holder and build on each other: a frame without 43, 44 or 50 repeats the
    // position of the row before, but its flags go back to false. Where a frame has several
    // records, 44 gives the position if present, then 43, then 50, whatever their place in the
    // list: "all three" has 44 first and yields 0,0.1, and "a press and a move" keeps the press at
    // -0.5,0.5.
    const Frame frames[] = {
        {"a move and a release", {{50, 0.1f, 0.2f}, {44, 0.3f, 0.4f}}, "0.3,0.4 false true true"},
        {"no pointer records", {}, "0.3,0.4 false false false"},
        {"a press and a move", {{43, -0.5f, 0.5f}, {50, 0.7f, 0.8f}}, "-0.5,0.5 true false true"},
        {"a held touch only", {{49, 0.9f, 0.9f}}, "-0.5,0.5 false false false"},
        {"a move", {{50, 0.6f, -0.1f}}, "0.6,-0.1 false false true"},
        {"all three", {{44, 0.0f, 0.1f}, {43, 0.2f, 0.3f}, {50, 0.4f, 0.5f}}, "0,0.1 true true true"},
    };
    Orvane::CMappedInput input;
    for (const Frame& frame : frames) {
        SCOPED_TRACE(frame.what);
        Fill(input, frame.records);
        m_Holder->CheckInput(input, 0.0f, 0.0f);
        // Comparing the whole vector also checks that a frame makes exactly one call. The %g in
        // the script prints six significant digits, so the float 0.3f reads as 0.3.
        EXPECT_EQ(TakeInputs(), std::vector<std::string>{frame.input});
    }
}

TEST_F(ItemHolderTest, AReleaseWithoutInputKeepsTheLastPositionAndFlags)
{
    Bind();
    m_Holder->ReleasePointer();
    // Only LmbReleased is set by the release, so the fields no frame has filled yet are still nil
    // in the script.
    EXPECT_EQ(TakeInputs(), std::vector<std::string>{"nil,nil nil true nil"}) << "before any frame";

    UseScreen(1200, 900);
    Orvane::CMappedInput input;
    Fill(input, {{43, 0.75f, -1.0f}});
    m_Holder->CheckInput(input, 0.0f, 0.0f);
    m_Holder->ReleasePointer();
    // The second entry is the release: it repeats the converted position 1,-1 and the press flag
    // of the frame before, and only LmbReleased changes to true.
    EXPECT_EQ(TakeInputs(), (std::vector<std::string>{"1,-1 true false false", "1,-1 true true false"}));
    EXPECT_FLOAT_EQ(m_Holder->GetPointerX(), 1.0f);
    EXPECT_FLOAT_EQ(m_Holder->GetPointerY(), -1.0f);
}

TEST_F(ItemHolderTest, InitGetsThePlayContextAndTheHolderAndTheHolderEndsWithTerminate)
{
    Bind();
    Skyhaul::PlayContext play;
    m_Holder->CallInit(&play);
    // Pushing the same objects again must give the same Lua handles, which is what the rawequal
    // checks compare; an equal copy would not pass.
    SetGlobal("expectedPlay", &play);
    SetGlobal("expectedHolder", m_Holder.get());
    Run(R"(
        assert(init.self == ItemHolder)
        assert(rawequal(init.playContext, expectedPlay), "the play context's own handle")
        assert(getmetatable(init.playContext).__type == "Skyhaul::PlayContext")
        assert(rawequal(init.holder, expectedHolder), "the holder's own handle")
        assert(getmetatable(init.holder).__type == "Skyhaul::ItemHolder")
        init = nil
    )");
    // A null play context arrives as nil, while the holder is still passed. The script cleared
    // init above, so these values can only come from this second call.
    m_Holder->CallInit(nullptr);
    Run("assert(init.playContext == nil and rawequal(init.holder, expectedHolder))");
    EXPECT_EQ(GlobalInteger("terminated"), 0);
    // The destructor is what calls Terminate, with the script's table as self.
    m_Holder.reset();
    Run("assert(terminated == true)");
}

TEST_F(ItemHolderTest, AHolderWithoutAUsableScriptStillConvertsThePointerAndCallsNothing)
{
    struct Case
    {
        const char* what;
        bool script;
        const char* table;
        const char* logged;
    };
    // The first table does have a CheckInput, so an empty record proves that a holder without a
    // script calls nothing. The second shows that a missing function is skipped by itself, as its
    // Init still runs. In the third the global is a number, not a table.
    const Case cases[] = {
        {"no script", false, "ItemHolder = { CheckInput = function() inputs[#inputs + 1] = 'called' end }",
         ""},
        {"no CheckInput", true, "ItemHolder = { Init = function() inputs[#inputs + 1] = 'init' end }", ""},
        {"no table", true, "ItemHolder = 7",
         "ItemHolder: the script defines no table \"ItemHolder\"; nothing of it is called\n"},
    };
    Orvane::CMappedInput input;
    float y = 0.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run(c.table);
        TestSupport::LogCapture log;
        ItemHolder holder;
        holder.SetScript(c.script ? &m_Script : nullptr, "ItemHolder");
        // Read right after SetScript, so the missing table is reported when binding and not at the
        // first call.
        EXPECT_EQ(log.Text(), c.logged);
        // Each pass uses another height: 0.25, 0.5, 0.75. These are exact in a float and the 16:9
        // screen leaves them unchanged, so the checks below can compare for equality.
        y += 0.25f;
        Fill(input, {{43, 0.5f, y}});
        holder.CheckInput(input, 0.0f, 0.0f);
        holder.ReleasePointer();
        EXPECT_EQ(holder.GetPointerX(), 0.5f);
        EXPECT_EQ(holder.GetPointerY(), y);
        if (std::string(c.what) == "no CheckInput") {
            holder.CallInit(nullptr);
            EXPECT_EQ(TakeInputs(), std::vector<std::string>{"init"});
        }
        EXPECT_EQ(TakeInputs(), std::vector<std::string>{});
    }
}

TEST_F(ItemHolderTest, ScriptsSetWhetherAnItemIsHeldAndItsOffset)
{
    // Bind is not called here: the methods work on the holder's handle and need no script attached
    // to the holder.
    SetGlobal("holder", m_Holder.get());
    Run(R"(
        local meta = getmetatable(holder)
        assert(meta.__type == "Skyhaul::ItemHolder")
        holder:SetActive(true)
        holder:SetOffset(0.5, -0.25)
    )");
    EXPECT_TRUE(m_Holder->IsActive());
    EXPECT_EQ(m_Holder->GetOffsetX(), 0.5f);
    EXPECT_EQ(m_Holder->GetOffsetY(), -0.25f);
    lua_getfield(L(), LUA_REGISTRYINDEX, "LuaExposed.Skyhaul::ItemHolder");
    EXPECT_TRUE(lua_istable(L(), -1));
    lua_pop(L(), 1);

    struct Case
    {
        const char* script;
        const char* type;
    };
    // A nil is not taken as false, nor a word as a number. The parameter count leaves out self, so
    // 'left' is number 1.
    const Case cases[] = {
        {"holder:SetActive(nil)", "bool"},
        {"holder:SetOffset('left', 1)", "float"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(Fail(c.script),
                  std::string("Lua parameter mismatch: parameter number 1, expected of type \"") + c.type +
                      "\"");
    }
    // The rejected calls must leave the earlier state as it was: still active, with offset 0.5.
    EXPECT_TRUE(m_Holder->IsActive());
    EXPECT_EQ(m_Holder->GetOffsetX(), 0.5f);

    Run("holder:RemoveOffset(); holder:SetActive(false)");
    EXPECT_FALSE(m_Holder->IsActive());
    EXPECT_EQ(m_Holder->GetOffsetX(), 0.0f);
    EXPECT_EQ(m_Holder->GetOffsetY(), 0.0f);
}
}
}
