// The input system frame by frame: slot sampling with press edges and held time, Flush, binding
// sets and listeners over one shared record, listener ids, the cursors, pending flags for their
// attached objects, the controller timings, and touches and holds from the engine's touch buffer
// through to the mapped input a listener receives.
#include "Framework/Core/Input/ovInputSystem.h"

#include "Framework/Core/Input/ovInputBindingSet.h"
#include "Framework/Core/Input/ovMappedInput.h"
#include "Framework/Core/Input/ovPointerCursor.h"
#include "InputTouchFixture.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/Timer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orvane::CInputBindingSet;
using Orvane::CInputSystem;
using Orvane::CMappedInput;
using Orvane::FunctionFunction;
using Orvane::FunctionMember;

namespace
{
// A scripted answer per call, then false.
class ScriptedState : public Orvane::FunctionBase<bool>
{
public:
    explicit ScriptedState(std::vector<bool>* answers) : m_Answers(answers) {}
    bool Call() override
    {
        if (m_Answers->empty())
            return false;
        const bool answer = m_Answers->front();
        m_Answers->erase(m_Answers->begin());
        return answer;
    }
    FunctionBase* Clone() const override { return new ScriptedState(*this); }

private:
    std::vector<bool>* m_Answers;
};

float g_Value = 0.0f;
float ReadValue()
{
    return g_Value;
}

bool Always()
{
    return true;
}

// Listens to the records and keeps what each one held when it arrived.
struct Receiver
{
    std::vector<std::string> seen;
    std::vector<int32_t> consume;
    std::string name;

    void OnInput(CMappedInput& input)
    {
        std::string text = name + ":";
        for (int32_t id : {2, 3})
            if (const CMappedInput::Pointer* p = input.GetPointer(id))
                text += " p" + std::to_string(p->id);
        if (const CMappedInput::Value* v = input.GetValue(7))
            text += " v7=" + std::to_string(v->value);
        for (int32_t id : consume)
            input.ConsumePointer(id);
        seen.push_back(text);
    }
    uint32_t Listen(CInputSystem& system)
    {
        return system.AddListener(FunctionMember<void, Receiver, CMappedInput&>(this, &Receiver::OnInput));
    }
};

class PointerWhile : public Orvane::FunctionBase<bool, Plinth::V2&>
{
public:
    explicit PointerWhile(const bool* on) : m_On(on) {}
    bool Call(Plinth::V2& position) override
    {
        position = {0.25f, 0.5f};
        return *m_On;
    }
    FunctionBase* Clone() const override { return new PointerWhile(*this); }

private:
    const bool* m_On;
};

class ConstantValue : public Orvane::FunctionBase<bool, int32_t&>
{
public:
    explicit ConstantValue(int32_t value) : m_Value(value) {}
    bool Call(int32_t& value) override
    {
        value = m_Value;
        return true;
    }
    FunctionBase* Clone() const override { return new ConstantValue(*this); }

private:
    int32_t m_Value;
};
}

TEST(InputSystem, SlotIsPressedOnlyOnItsFirstFrameAndCountsItsHeldTime)
{
    CInputSystem system;
    std::vector<bool> answers = {true, true, false, true};
    const ScriptedState state(&answers);
    const FunctionFunction<float> value(&ReadValue);
    system.BindSlot(1, 200, &state, &value);

    struct Frame
    {
        float dt;
        bool wasPressed;
        float heldTime;
    };
    const Frame frames[] = {
        {0.1f, true, 0.1f}, {0.25f, false, 0.35f}, {0.1f, false, 0.0f}, {0.5f, true, 0.5f}};
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.heldTime);
        g_Value = f.dt * 2.0f;
        system.Update(f.dt);
        EXPECT_EQ(system.WasPressed(1, 200), f.wasPressed);
        EXPECT_EQ(system.AnyPressed(1), f.wasPressed);
        EXPECT_FLOAT_EQ(system.GetSlot(1, 200).heldTime, f.heldTime);
        EXPECT_EQ(system.GetSlot(1, 200).value, g_Value);
    }
    EXPECT_FALSE(system.AnyPressed(0));
}

TEST(InputSystem, SlotWithoutStateCallbackIsNotSampledAndResetForgetsEverything)
{
    CInputSystem system;
    const FunctionFunction<float> value(&ReadValue);
    system.BindSlot(0, 5, nullptr, &value);
    g_Value = 3.0f;
    system.Update(0.1f);
    EXPECT_EQ(system.GetSlot(0, 5).value, 3.0f);
    EXPECT_FALSE(system.GetSlot(0, 5).currentPressed);
    EXPECT_FALSE(system.AnyPressed(0));

    const FunctionFunction<bool> always(&Always);
    system.BindSlot(0, 6, &always, nullptr);
    system.Update(0.1f);
    ASSERT_TRUE(system.WasPressed(0, 6));
    system.ResetSlot(0, 6);
    system.ResetSlot(0, 5);
    const CInputSystem::Slot& slot = system.GetSlot(0, 6);
    EXPECT_FALSE(slot.currentPressed || slot.previousPressed);
    EXPECT_EQ(slot.heldTime, 0.0f);
    EXPECT_EQ(slot.stateCallback, nullptr);
    EXPECT_EQ(system.GetSlot(0, 5).valueCallback, nullptr);
    g_Value = 9.0f;
    system.Update(0.1f);
    EXPECT_FALSE(system.AnyPressed(0));
    EXPECT_EQ(system.GetSlot(0, 5).value, 0.0f);
}

TEST(InputSystem, ListenersShareOneRecordAndAConsumedPointerIsGoneForLaterOnes)
{
    CInputSystem system;
    bool pointerOn = true;
    CInputBindingSet* set = system.NewBindingSet();
    set->AddPointer(2, PointerWhile(&pointerOn));
    set->AddPointer(3, PointerWhile(&pointerOn));
    Receiver first{{}, {2}, "first"};
    Receiver second{{}, {}, "second"};
    first.Listen(system);
    second.Listen(system);

    system.Update(0.016f);
    system.Update(0.016f);
    pointerOn = false;
    system.Update(0.016f);
    const std::vector<std::string> firstSeen = {"first: p2 p3", "first: p2 p3", "first:"};
    const std::vector<std::string> secondSeen = {"second: p3", "second: p3", "second:"};
    EXPECT_EQ(first.seen, firstSeen);
    EXPECT_EQ(second.seen, secondSeen);
}

TEST(InputSystem, FirstBindingSetDecidesAValueAndDeletingASetKeepsTheOthersInOrder)
{
    CInputSystem system;
    CInputBindingSet* sets[3];
    for (int i = 0; i < 3; ++i) {
        sets[i] = system.NewBindingSet();
        sets[i]->AddValue(7, ConstantValue(10 * (i + 1)));
    }
    Receiver receiver{{}, {}, "r"};
    receiver.Listen(system);
    system.Update(0.016f);
    system.DeleteBindingSet(sets[0]);
    system.Update(0.016f);
    CInputBindingSet stranger;
    system.DeleteBindingSet(&stranger);
    system.DeleteBindingSet(sets[1]);
    system.Update(0.016f);
    system.DeleteBindingSet(sets[2]);
    system.Update(0.016f);
    const std::vector<std::string> seen = {"r: v7=10", "r: v7=20", "r: v7=30", "r:"};
    EXPECT_EQ(receiver.seen, seen);
}

TEST(InputSystem, ListenerIdsAreReusedLowestFirstAndRemovedListenersHearNothing)
{
    CInputSystem system;
    Receiver a{{}, {}, "a"}, b{{}, {}, "b"}, c{{}, {}, "c"}, d{{}, {}, "d"};
    EXPECT_EQ(a.Listen(system), 1u);
    EXPECT_EQ(b.Listen(system), 2u);
    system.RemoveListener(1);
    // Ids that were never handed out change nothing.
    system.RemoveListener(0);
    system.RemoveListener(9);
    EXPECT_EQ(c.Listen(system), 1u);
    EXPECT_EQ(d.Listen(system), 3u);
    system.Update(0.016f);
    EXPECT_TRUE(a.seen.empty());
    EXPECT_EQ(b.seen.size(), 1u);
    EXPECT_EQ(c.seen.size(), 1u);
    EXPECT_EQ(d.seen.size(), 1u);
    system.RemoveListener(2);
    system.RemoveListener(3);
    EXPECT_EQ(a.Listen(system), 2u);
}

namespace
{
class FlagsObject : public Orvane::ICursorAttachment
{
public:
    explicit FlagsObject(uint32_t flags) : flags(flags) {}
    uint32_t GetFlags() const override { return flags; }
    void SetFlags(uint32_t value) override
    {
        flags = value;
        ++writes;
    }
    uint32_t flags;
    int writes = 0;
};
}

TEST(InputSystem, APendingFlagReachesTheAttachedObjectOnceAtTheNextUpdate)
{
    CInputSystem system;
    FlagsObject objects[CInputSystem::kControllerCount] = {FlagsObject(0x5), FlagsObject(0x5),
                                                           FlagsObject(0x5), FlagsObject(0x5)};
    for (int c = 0; c < CInputSystem::kControllerCount; ++c)
        system.GetController(c)->Attach(&objects[c]);

    system.SetPendingFlag(2, true);
    EXPECT_EQ(objects[2].flags, 0x5u);
    system.Update(0.016f);
    // Only bit 1, only the controller's own object.
    EXPECT_EQ(objects[2].flags, 0x7u);
    EXPECT_EQ(objects[1].flags, 0x5u);
    EXPECT_EQ(objects[1].writes + objects[0].writes + objects[3].writes, 0);

    // Handed over once: the object's own change of the bit stands in later frames.
    objects[2].flags = 0x5;
    system.Update(0.016f);
    EXPECT_EQ(objects[2].flags, 0x5u);
    EXPECT_EQ(objects[2].writes, 1);

    // The last value set before an update wins, and false clears the bit.
    objects[3].flags = 0x7;
    system.SetPendingFlag(3, false);
    system.SetPendingFlag(2, true);
    system.SetPendingFlag(2, false);
    system.Update(0.016f);
    EXPECT_EQ(objects[3].flags, 0x5u);
    EXPECT_EQ(objects[2].flags, 0x5u);
    EXPECT_EQ(objects[2].writes, 2);
}

TEST(InputSystem, APendingFlagOutlivesFlushButNotAnUpdateWithoutAttachedObject)
{
    CInputSystem system;
    FlagsObject object(0);
    system.SetPendingFlag(0, true);
    system.Update(0.016f);
    system.GetController(0)->Attach(&object);
    system.Update(0.016f);
    EXPECT_EQ(object.writes, 0);

    // A value still to be handed over is not a press: Flush keeps it.
    system.SetPendingFlag(0, true);
    system.Flush();
    EXPECT_EQ(object.writes, 0);
    system.Update(0.016f);
    EXPECT_EQ(object.flags, CInputSystem::kAttachedFlagBit);
    system.GetController(0)->Attach(nullptr);
}

TEST(InputSystem, FlushStampsEveryControllerTimingWithTheTimersSeconds)
{
    CInputSystem system;
    for (int c = 0; c < CInputSystem::kControllerCount; ++c) {
        EXPECT_FALSE(system.GetTiming(c).flag);
        EXPECT_EQ(system.GetTiming(c).times[0], 0.0f);
        EXPECT_EQ(system.GetTiming(c).times[1], 0.0f);
    }
    const float before = Plinth::Timer::GetSeconds();
    system.Flush();
    const float after = Plinth::Timer::GetSeconds();
    ASSERT_GT(before, 0.0f);
    for (int c = 0; c < CInputSystem::kControllerCount; ++c) {
        SCOPED_TRACE(c);
        const CInputSystem::ControllerTiming& timing = system.GetTiming(c);
        EXPECT_FALSE(timing.flag);
        for (float time : timing.times) {
            EXPECT_GE(time, before);
            EXPECT_LE(time, after);
        }
    }
}

TEST(InputSystemDeathTest, ControllerOrSlotOutOfRangeIsFatal)
{
    CInputSystem system;
    EXPECT_DEATH(system.BindSlot(4, 0, nullptr, nullptr), "Input controller 4 out of range");
    EXPECT_DEATH(system.ResetSlot(0, 256), "Input slot 256 of controller 0 out of range");
    EXPECT_DEATH(system.WasPressed(-1, 0), "Input controller -1 out of range");
    EXPECT_DEATH(system.AnyPressed(4), "Input controller 4 out of range");
    EXPECT_DEATH(system.GetController(4), "Input controller 4 out of range");
    EXPECT_DEATH(system.SetPendingFlag(4, true), "Input controller 4 out of range");
    EXPECT_DEATH(system.GetTiming(-1), "Input controller -1 out of range");
}

namespace
{
// A pump that merges the touch buffer, as the platform's does, and counts its passes.
class TouchPumpPlatform : public Plinth::Platform::CNullPlatform
{
public:
    bool PumpEvents() override
    {
        ++pumps;
        InputTest::g_TouchNow += 16 * InputTest::kMs;
        Plinth::Input::UpdateTouches();
        return true;
    }
    int pumps = 0;
};

CInputSystem* g_System = nullptr;

bool TouchDown()
{
    return Plinth::Input::IsTouchDown(0);
}

bool SlotPressed()
{
    return g_System->WasPressed(0, 0);
}

bool TouchReleased()
{
    return Plinth::Input::WasTouchReleased(0);
}

bool TouchHeldAt(Plinth::V2& position)
{
    if (!Plinth::Input::IsTouchDown(0))
        return false;
    const Plinth::Input::TouchVector p = Plinth::Input::GetTouchPosition(0);
    position = {p.x, p.y};
    return true;
}

// Action ids of the touch mapping below.
constexpr int32_t kPressed = 43;
constexpr int32_t kReleased = 44;
constexpr int32_t kHeld = 49;

struct TouchLog
{
    std::vector<std::string> frames;
    void OnInput(CMappedInput& input)
    {
        std::string text;
        if (input.GetButton(kPressed))
            text += "pressed ";
        if (const CMappedInput::Pointer* held = input.GetPointer(kHeld))
            text += "held(" + std::to_string(held->x).substr(0, 4) + "," +
                    std::to_string(held->y).substr(0, 4) + ") ";
        if (input.GetButton(kReleased))
            text += "released ";
        frames.push_back(text);
    }
};

class TouchToMappedInput : public InputTest::TouchFixture
{
protected:
    void SetUp() override
    {
        TouchFixture::SetUp();
        Plinth::Platform::SetPlatform(&m_Platform);
        g_System = &m_System;
        const FunctionFunction<bool> down(&TouchDown);
        m_System.BindSlot(0, 0, &down, nullptr);
        CInputBindingSet* set = m_System.NewBindingSet();
        set->AddButton(kPressed, FunctionFunction<bool>(&SlotPressed));
        set->AddButton(kReleased, FunctionFunction<bool>(&TouchReleased));
        set->AddPointer(kHeld, FunctionFunction<bool, Plinth::V2&>(&TouchHeldAt));
        m_System.AddListener(FunctionMember<void, TouchLog, CMappedInput&>(&m_Log, &TouchLog::OnInput));
    }
    void TearDown() override
    {
        g_System = nullptr;
        Plinth::Platform::SetPlatform(nullptr);
        TouchFixture::TearDown();
    }
    // One engine frame: the platform pump merges the touches, then the input module's update.
    void Frame()
    {
        m_Platform.PumpEvents();
        m_System.Update(0.016f);
    }

    TouchPumpPlatform m_Platform;
    CInputSystem m_System;
    TouchLog m_Log;
};
}

TEST_F(TouchToMappedInput, TapBetweenFramesIsPressedHeldThenReleased)
{
    // Top-left quarter of the 200 x 100 screen: x -1 of -2..2, y 0.5 of 1..-1.
    Touch(4, InputTest::kBegan, 50, 25);
    Touch(4, InputTest::kEnded, 50, 25);
    Frame();
    Frame();
    Frame();
    const std::vector<std::string> frames = {"pressed held(-1.0,0.50) ", "released ", ""};
    EXPECT_EQ(m_Log.frames, frames);
}

TEST_F(TouchToMappedInput, HeldTouchReportsItsPositionEachFrameUntilTheHoldTimesOut)
{
    Touch(4, InputTest::kBegan, 100, 50);
    Frame();
    Touch(4, InputTest::kMoved, 150, 50);
    Frame();
    // No further events: the still finger is released once the 5 s hold timeout has passed.
    int heldFrames = 0;
    while (m_Log.frames.back() != "released ") {
        ASSERT_LT(heldFrames, 400);
        EXPECT_EQ(m_Log.frames.back(), "held(1.00,0.00) ");
        Frame();
        ++heldFrames;
    }
    EXPECT_EQ(m_Log.frames[0], "pressed held(0.00,0.00) ");
    EXPECT_GE(heldFrames * 16, 5000);
    EXPECT_LE(heldFrames * 16, 5000 + 3 * 16);
    EXPECT_EQ(m_System.GetSlot(0, 0).heldTime, 0.0f);
}

TEST_F(TouchToMappedInput, AfterFlushAHeldTouchIsNotANewPress)
{
    Touch(4, InputTest::kBegan, 100, 50);
    m_System.Flush();
    EXPECT_EQ(m_Platform.pumps, 1);
    EXPECT_TRUE(m_System.GetSlot(0, 0).currentPressed);
    Frame();
    EXPECT_FALSE(m_System.WasPressed(0, 0));
    EXPECT_EQ(m_Log.frames.back(), "held(0.00,0.00) ");
    // The slot's held time starts again from the flush.
    EXPECT_FLOAT_EQ(m_System.GetSlot(0, 0).heldTime, 0.016f);
}

TEST_F(TouchToMappedInput, CursorsFollowTheTouchEachUpdateAndFlushResetsThem)
{
    Touch(4, InputTest::kBegan, 150, 25);
    Frame();
    for (int c = 0; c < CInputSystem::kControllerCount; ++c) {
        SCOPED_TRACE(c);
        const Plinth::V2& position = m_System.GetController(c)->GetPosition();
        EXPECT_FLOAT_EQ(position.x, 0.5f);
        EXPECT_FLOAT_EQ(position.y, 0.25f);
    }
    EXPECT_NE(m_System.GetController(0), m_System.GetController(1));
    m_System.Flush();
    EXPECT_EQ(m_System.GetController(3)->GetPosition().x, 0.0f);
    EXPECT_EQ(m_System.GetController(3)->GetPosition().y, 0.0f);
}
