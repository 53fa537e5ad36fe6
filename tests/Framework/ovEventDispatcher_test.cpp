// Tests of the engine event dispatcher: addressing, stopping, registration and sending from inside
// a running dispatch, and the names of the engine events.
#include "Framework/Core/Application/ovEventDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using Orvane::CEvent;
using Orvane::CEventDispatcher;
using Orvane::IEventHandler;

namespace
{
// Appends its letter to the shared logs when offered an event (asked) and when it handles one.
class RecordingHandler : public IEventHandler
{
public:
    // The logs are references to strings the caller owns, so handlers built on the same pair write
    // into one sequence, and the order of letters shows the order of calls across handlers.
    RecordingHandler(char letter, std::string& asked, std::string& handled)
        : m_Letter(letter), m_Asked(asked), m_Handled(handled)
    {}

    int32_t HandleEvent(const CEvent& event) override
    {
        // The letter is logged before the callback runs, so letters written by a nested send
        // inside m_OnHandle follow this one.
        m_Handled += m_Letter;
        if (m_OnHandle)
            m_OnHandle(event);
        return m_Result;
    }

    bool AcceptsEvent(uint32_t type) override
    {
        // Logged even when the type is refused, so a test can tell a handler that was asked and
        // declined from one the dispatcher passed over.
        m_Asked += m_Letter;
        return type != m_RefusedType;
    }

    void SetMask(uint32_t mask) { m_GroupMask = mask; }

    int32_t m_Result = 3;
    uint32_t m_RefusedType = 0xFFFFFFFFu;
    std::function<void(const CEvent&)> m_OnHandle;

private:
    char m_Letter;
    std::string& m_Asked;
    std::string& m_Handled;
};

// Each test gets a fresh dispatcher, two shared logs and a pool that owns the handlers, so a
// handler outlives its removal from the dispatcher.
class EventDispatcherTest : public ::testing::Test
{
protected:
    RecordingHandler& Make(char letter)
    {
        // Each handler is allocated on its own, so its address stays valid when the vector grows;
        // the references returned here and the pointers given to the dispatcher depend on that.
        m_Pool.emplace_back(new RecordingHandler(letter, m_Asked, m_Handled));
        return *m_Pool.back();
    }

    RecordingHandler& Register(char letter)
    {
        RecordingHandler& handler = Make(letter);
        // true asks for a new id. With false the handler keeps the id it has, and one still at -1
        // is ignored.
        m_Dispatcher.AddHandler(&handler, true);
        return handler;
    }

    void Send(uint32_t type, int32_t target = 0, uint32_t mask = 0)
    {
        m_Dispatcher.SendEvent(CEvent(type, target, mask));
    }

    // A removal during a dispatch leaves a null slot that GetCount still counts. This finds such
    // slots, and tests call it after a dispatch to show that they were closed.
    bool HasEmptySlot() const
    {
        for (size_t i = 0; i < m_Dispatcher.GetCount(); ++i)
            if (!m_Dispatcher.GetHandler(i))
                return true;
        return false;
    }

    CEventDispatcher m_Dispatcher;
    std::string m_Asked;
    std::string m_Handled;
    std::vector<std::unique_ptr<RecordingHandler>> m_Pool;
};
}

TEST(Event, EngineEventsAreAddressedToEverybodyWithoutPayload)
{
    const CEvent event(Orvane::EventLanguageChanged);
    EXPECT_EQ(event.GetType(), 4u);
    EXPECT_EQ(event.GetTarget().id, 0);
    EXPECT_EQ(event.GetTarget().mask, 0u);
    EXPECT_EQ(event.m_Reserved, -1);
    EXPECT_EQ(event.GetPayload(), nullptr);
}

// Scripts know an engine event by the name of its enumerator.
TEST(Event, EngineEventNamesAreTheirEnumeratorsAndFindTheirIds)
{
    EXPECT_STREQ(Orvane::GetEngineEventName(Orvane::EventReset), "EventReset");
    EXPECT_STREQ(Orvane::GetEngineEventName(Orvane::EventLanguageChanged), "EventLanguageChanged");
    EXPECT_STREQ(Orvane::GetEngineEventName(Orvane::EventSoundStatusChanged), "EventSoundStatusChanged");

    for (uint32_t id = 0; id < Orvane::kEngineEventCount; ++id) {
        SCOPED_TRACE(id);
        const char* name = Orvane::GetEngineEventName(id);
        ASSERT_NE(name, nullptr);
        EXPECT_EQ(Orvane::FindEngineEvent(name), static_cast<int32_t>(id));
    }
    // The count is the first id past the end, so it has no name. The lookup is case-sensitive and
    // needs the whole name, not a prefix.
    EXPECT_EQ(Orvane::GetEngineEventName(Orvane::kEngineEventCount), nullptr);
    EXPECT_EQ(Orvane::FindEngineEvent("eventreset"), -1);
    EXPECT_EQ(Orvane::FindEngineEvent("Event"), -1);
    EXPECT_EQ(Orvane::FindEngineEvent(nullptr), -1);
}

TEST(EventHandler, StartsUnregisteredInEveryGroup)
{
    std::string asked, handled;
    RecordingHandler handler('A', asked, handled);
    EXPECT_EQ(handler.GetId(), -1);
    EXPECT_FALSE(handler.HasId());
    EXPECT_TRUE(handler.InGroup(0x80000000u));
    handler.SetMask(3);
    EXPECT_TRUE(handler.InGroup(2));
    EXPECT_FALSE(handler.InGroup(4));
}

TEST_F(EventDispatcherTest, NewIdsCountFromZeroAndResetRestartsThem)
{
    EXPECT_EQ(Register('A').GetId(), 0);
    EXPECT_EQ(Register('B').GetId(), 1);

    // Clear drops the handlers but not the id counter, so C gets 2 after 0 and 1. Reset also
    // restarts the counter and gives up the array, hence capacity 0 and id 0 for D.
    m_Dispatcher.Clear();
    EXPECT_EQ(m_Dispatcher.GetCount(), 0u);
    EXPECT_EQ(Register('C').GetId(), 2);

    m_Dispatcher.Reset();
    EXPECT_EQ(m_Dispatcher.GetCount(), 0u);
    EXPECT_EQ(m_Dispatcher.GetCapacity(), 0u);
    EXPECT_EQ(Register('D').GetId(), 0);
}

TEST_F(EventDispatcherTest, IgnoresHandlersWithoutIdRegisteredTwiceOrWithATakenId)
{
    RecordingHandler& first = Register('A');
    RecordingHandler& noId = Make('B');
    // Four refusals follow: a handler still at id -1, the same handler again, another object
    // carrying the id 0 already taken, and a null pointer.
    m_Dispatcher.AddHandler(&noId, false);
    m_Dispatcher.AddHandler(&first, false);
    RecordingHandler& sameId = Make('C');
    sameId.SetId(first.GetId());
    m_Dispatcher.AddHandler(&sameId, false);
    m_Dispatcher.AddHandler(nullptr, true);

    EXPECT_EQ(m_Dispatcher.GetCount(), 1u);
    Send(Orvane::EventReset);
    EXPECT_EQ(m_Handled, "A");
}

TEST_F(EventDispatcherTest, ArrayGrowsInStepsOfFour)
{
    EXPECT_EQ(m_Dispatcher.GetCapacity(), 0u);
    // Capacity after each addition: the fifth handler finds four slots full and takes the array to
    // 8, the ninth finds eight full and takes it to 12.
    const size_t expected[] = {4, 4, 4, 4, 8, 8, 8, 8, 12};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        Register(static_cast<char>('A' + i));
        EXPECT_EQ(m_Dispatcher.GetCount(), i + 1);
        EXPECT_EQ(m_Dispatcher.GetCapacity(), expected[i]);
    }
}

TEST_F(EventDispatcherTest, AddressingByTargetMaskOrBroadcast)
{
    struct Case
    {
        const char* name;
        uint32_t type;
        int32_t target;
        uint32_t mask;
        const char* asked;
        const char* handled;
    };
    // A has id 1 and the default mask, B id 5 with mask 3, C id 7 with mask 4, and B refuses type
    // 2. With mask 2, for instance, B passes as 3 & 2 is 2 and C fails as 4 & 2 is 0. A non-zero
    // target decides alone, and the other handlers are not even asked.
    const Case cases[] = {
        {"broadcast", 1, 0, 0, "ABC", "ABC"},
        {"broadcast skips a refusing handler", 2, 0, 0, "ABC", "AC"},
        {"target reaches only its handler", 1, 5, 0, "B", "B"},
        {"target that refuses the type", 2, 5, 0, "B", ""},
        {"target nobody has", 1, 9, 0, "", ""},
        {"mask 4 misses the mask-3 handler", 1, 0, 4, "ABC", "AC"},
        {"mask 2 reaches default and mask 3", 1, 0, 2, "ABC", "AB"},
        {"mask is asked before it is tested", 2, 0, 4, "ABC", "AC"},
        {"target wins over mask", 1, 5, 4, "B", "B"},
    };

    RecordingHandler& a = Make('A');
    // Ids are set by hand before the additions below, which pass false to keep them. None is 0,
    // because target 0 means no single addressee.
    a.SetId(1);
    RecordingHandler& b = Make('B');
    b.SetId(5);
    b.SetMask(3);
    b.m_RefusedType = 2;
    RecordingHandler& c = Make('C');
    c.SetId(7);
    c.SetMask(4);
    for (RecordingHandler* handler : {&a, &b, &c})
        m_Dispatcher.AddHandler(handler, false);

    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        m_Asked.clear();
        m_Handled.clear();
        Send(test.type, test.target, test.mask);
        EXPECT_EQ(m_Asked, test.asked);
        EXPECT_EQ(m_Handled, test.handled);
    }
}

TEST_F(EventDispatcherTest, ConsumedEventStopsTheDispatch)
{
    Register('A').m_Result = -1;
    Register('B').m_Result = Orvane::kEventConsumed;
    Register('C');
    Send(Orvane::EventLanguageChanged);
    EXPECT_EQ(m_Handled, "AB");
    EXPECT_EQ(m_Asked, "AB");
}

TEST_F(EventDispatcherTest, RemovalOutsideADispatchMovesTheLastHandlerIntoTheSlot)
{
    RecordingHandler& a = Register('A');
    RecordingHandler& b = Register('B');
    RecordingHandler& c = Register('C');
    m_Dispatcher.RemoveHandler(&a);
    EXPECT_EQ(a.GetId(), -1);
    ASSERT_EQ(m_Dispatcher.GetCount(), 2u);
    // C, the last, fills slot 0 and B stays at 1, so after a removal the slots no longer follow
    // the order of registration.
    EXPECT_EQ(m_Dispatcher.GetHandler(0), &c);
    EXPECT_EQ(m_Dispatcher.GetHandler(1), &b);
}

TEST_F(EventDispatcherTest, RemovingAHandlerNeverAddedOnlyResetsItsId)
{
    Register('A');
    RecordingHandler& stranger = Make('S');
    stranger.SetId(9);
    m_Dispatcher.RemoveHandler(&stranger);
    EXPECT_EQ(stranger.GetId(), -1);
    EXPECT_EQ(m_Dispatcher.GetCount(), 1u);
    Send(Orvane::EventReset);
    EXPECT_EQ(m_Handled, "A");
}

TEST_F(EventDispatcherTest, HandlerRemovingItselfLetsTheDispatchContinue)
{
    Register('A');
    RecordingHandler& b = Register('B');
    RecordingHandler& c = Register('C');
    bool slotEmptiedDuringDispatch = false;
    b.m_OnHandle = [&](const CEvent&) { m_Dispatcher.RemoveHandler(&b); };
    c.m_OnHandle = [&](const CEvent&) {
        // Read from C, which runs after B has left: the count is still 3 and slot 1 is null. Had C
        // been moved into slot 1 at once, a walk already past that index would have missed it.
        slotEmptiedDuringDispatch = m_Dispatcher.GetCount() == 3 && !m_Dispatcher.GetHandler(1);
    };

    Send(Orvane::EventReset);
    EXPECT_EQ(m_Handled, "ABC");
    EXPECT_TRUE(slotEmptiedDuringDispatch);
    EXPECT_EQ(b.GetId(), -1);
    EXPECT_EQ(m_Dispatcher.GetCount(), 2u);
    EXPECT_FALSE(HasEmptySlot());

    m_Handled.clear();
    Send(Orvane::EventReset);
    EXPECT_EQ(m_Handled, "AC");
}

TEST_F(EventDispatcherTest, HandlerNotYetReachedIsSkippedOnceRemoved)
{
    RecordingHandler& a = Register('A');
    Register('B');
    RecordingHandler& c = Register('C');
    a.m_OnHandle = [&](const CEvent&) { m_Dispatcher.RemoveHandler(&c); };
    Send(Orvane::EventReset);
    EXPECT_EQ(m_Handled, "AB");
    EXPECT_EQ(m_Dispatcher.GetCount(), 2u);
    EXPECT_FALSE(HasEmptySlot());
}

TEST_F(EventDispatcherTest, HolesStayUntilTheOutermostDispatchEnds)
{
    RecordingHandler& a = Register('A');
    RecordingHandler& b = Register('B');
    RecordingHandler& c = Register('C');
    RecordingHandler& d = Register('D');
    bool holeAfterInnerDispatch = false;
    b.m_OnHandle = [&](const CEvent& event) {
        // B reacts only to the outer event; without this check its own nested send would call it
        // again without end.
        if (event.GetType() != Orvane::EventLanguageChanged)
            return;
        Send(Orvane::EventOrientationChanged);
        // The inner dispatch is over, yet slot 0 is still a hole and the count still 4. Closing it
        // here would move handlers while the outer dispatch stands at B in slot 1.
        holeAfterInnerDispatch = m_Dispatcher.GetCount() == 4 && !m_Dispatcher.GetHandler(0);
    };
    c.m_OnHandle = [&](const CEvent& event) {
        if (event.GetType() == Orvane::EventOrientationChanged)
            m_Dispatcher.RemoveHandler(&a);
    };
    d.m_OnHandle = [&](const CEvent& event) {
        if (event.GetType() == Orvane::EventOrientationChanged)
            m_Dispatcher.RemoveHandler(&d);
    };

    Send(Orvane::EventLanguageChanged);
    // Outer: A, B (inner: A, B, C, D), then C; D left itself during the inner dispatch.
    EXPECT_EQ(m_Handled, "ABABCDC");
    EXPECT_TRUE(holeAfterInnerDispatch);
    EXPECT_EQ(m_Dispatcher.GetCount(), 2u);
    EXPECT_FALSE(HasEmptySlot());
}

TEST_F(EventDispatcherTest, HandlerAddedDuringADispatchIsReachedByIt)
{
    RecordingHandler& a = Register('A');
    RecordingHandler& late = Make('L');
    // The new handler goes to the end, index 4, so the walk must take in the count as it is now,
    // not as it was at the start.
    a.m_OnHandle = [&](const CEvent&) { m_Dispatcher.AddHandler(&late, true); };
    Register('B');
    for (char letter = 'C'; letter <= 'D'; ++letter)
        Register(letter);

    Send(Orvane::EventReset);
    // Four slots were full, so adding grew the array while the dispatch was walking it.
    EXPECT_EQ(m_Handled, "ABCDL");
    EXPECT_EQ(late.GetId(), 4);
    EXPECT_EQ(m_Dispatcher.GetCapacity(), 8u);
}

TEST_F(EventDispatcherTest, IsDispatchingCoversEveryNestingLevel)
{
    RecordingHandler& a = Register('A');
    bool outerOnly = false;
    bool bothInside = false;
    a.m_OnHandle = [&](const CEvent& event) {
        if (event.GetType() == Orvane::EventLanguageChanged) {
            outerOnly = m_Dispatcher.IsDispatching(Orvane::EventLanguageChanged) &&
                        !m_Dispatcher.IsDispatching(Orvane::EventOrientationChanged);
            // The nested send re-enters this same callback, which then takes the else branch, so
            // bothInside is read while both types are being dispatched.
            Send(Orvane::EventOrientationChanged);
        } else {
            bothInside = m_Dispatcher.IsDispatching(Orvane::EventLanguageChanged) &&
                         m_Dispatcher.IsDispatching(Orvane::EventOrientationChanged);
        }
    };

    EXPECT_FALSE(m_Dispatcher.IsDispatching(Orvane::EventLanguageChanged));
    Send(Orvane::EventLanguageChanged);
    EXPECT_TRUE(outerOnly);
    EXPECT_TRUE(bothInside);
    EXPECT_FALSE(m_Dispatcher.IsDispatching(Orvane::EventLanguageChanged));
    EXPECT_FALSE(m_Dispatcher.IsDispatching(Orvane::EventOrientationChanged));
}

TEST_F(EventDispatcherTest, PayloadReachesTheHandlerUntouched)
{
    RecordingHandler& a = Register('A');
    int block = 42;
    const void* seen = nullptr;
    a.m_OnHandle = [&](const CEvent& event) { seen = event.GetPayload(); };
    // The count serves as a type outside the engine events. Comparing addresses shows that the
    // handler receives the pointer itself and not a copy of the block.
    m_Dispatcher.SendEvent(CEvent(Orvane::kEngineEventCount, 0, 0, &block));
    EXPECT_EQ(seen, &block);
}
