// The update hooks: when hooks of each interval and repeat count fire, removal and clearing from
// outside and inside callbacks, hooks started by callbacks, and due times on an injected wall clock
// recomputed when the application is activated.
#include "Src/Utilities/sh_UpdateHooks.h"

#include "Core/Event/sh_EventBusHooks.h"
#include "Framework/Core/Application/ovEventDispatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Skyhaul::UpdateHooks::Hook;
using Skyhaul::UpdateHooks::Hooks;

// HooksTestEventId gives this id for "ACTIVATE_APP" and the tests send the same one, so the two
// sides only have to agree with each other.
constexpr int32_t kActivateApp = 11;

// The bus hooks are plain function pointers and cannot carry the fixture, so they reach its
// dispatcher through this global. It is set only between SetUp and TearDown.
Orvane::CEventDispatcher* g_HooksDispatcher = nullptr;

int32_t HooksTestEventId(const char* name)
{
    // Any other event name gets -1, so the list can find only the activation event.
    return std::strcmp(name, "ACTIVATE_APP") == 0 ? kActivateApp : -1;
}

void HooksTestAddHandler(Orvane::IEventHandler* handler)
{
    g_HooksDispatcher->AddHandler(handler, true);
}

void HooksTestRemoveHandler(Orvane::IEventHandler* handler)
{
    g_HooksDispatcher->RemoveHandler(handler);
}

class UpdateHooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before Create: the new list registers itself through HooksTestAddHandler,
        // which uses this pointer.
        g_HooksDispatcher = &m_Dispatcher;
        const Skyhaul::EventBusHooks hooks{&HooksTestEventId, &HooksTestAddHandler, &HooksTestRemoveHandler};
        Skyhaul::SetEventBusHooks(&hooks);
        // The clock reads m_Now at each call, so a test moves the wall time by assigning to it.
        m_Hooks = Skyhaul::UpdateHooks::Create([this] { return m_Now; });
    }

    void TearDown() override
    {
        // The list takes itself off the bus when destroyed, so it goes while the hooks and the
        // dispatcher pointer are still set.
        m_Hooks.reset();
        Skyhaul::SetEventBusHooks(nullptr);
        g_HooksDispatcher = nullptr;
    }

    // A callback that writes "<name> <update number>" into the journal.
    Skyhaul::UpdateHooks::Callback Note(const std::string& name)
    {
        // The update number is read when the callback fires, not when Note is called.
        return [this, name] { m_Journal.push_back(name + " " + std::to_string(m_Update)); };
    }

    void Update(float dt)
    {
        // Counted before the hooks run, so callbacks in the first update see 1.
        ++m_Update;
        m_Hooks->Update(dt);
    }

    Orvane::CEventDispatcher m_Dispatcher;
    // In seconds, the unit of the hooks' intervals: due time 1005 is 5 seconds away.
    int64_t m_Now = 1000;
    std::unique_ptr<Hooks> m_Hooks;
    int m_Update = 0;
    std::vector<std::string> m_Journal;
};

TEST_F(UpdateHooksTest, AHookFiresWhenItsIntervalHasPassedAsOftenAsItsRepeatCountSays)
{
    constexpr int32_t kForever = Hook::kRepeatForever;
    const struct
    {
        const char* name;
        float interval;
        int32_t repeatCount;
        float dt;
        // The numbers of the updates, out of 16, in which the hook must fire.
        std::vector<int> firings;
    } cases[] = {
        // Elapsed reaches 1.2 at every 4th update and is reset to 0.
        {"interval 1 repeated 3 times at 0.3", 1.0f, 3, 0.3f, {4, 8, 12}},
        {"neither interval nor repeat count", 0.0f, 0, 0.3f, {1}},
        {"repeat count 1", 0.0f, 1, 0.3f, {1}},
        {"repeat count 0 with an interval", 0.5f, 0, 0.25f, {2}},
        {"repeat count 4, interval 0", 0.0f, 4, 0.3f, {1, 2, 3, 4}},
        {"forever, interval 0",
         0.0f,
         kForever,
         0.3f,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        // The time beyond the interval is dropped: 0.6 each time, not 0.5 then 0.4.
        {"interval 0.5 twice at 0.2", 0.5f, 2, 0.2f, {3, 6}},
        {"negative repeat count", 0.0f, -3, 0.3f, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case restarts the ids at 1. It also drops the previous case's hook,
        // whose callback refers to a firings vector that no longer exists, so no update may run
        // before this.
        m_Hooks = Skyhaul::UpdateHooks::Create([this] { return m_Now; });
        m_Update = 0;
        std::vector<int> firings;
        const int32_t id = m_Hooks->MakeHook([&firings, this] { firings.push_back(m_Update); })
                               .SetInterval(c.interval)
                               .SetRepeatCount(c.repeatCount)
                               .Start();
        EXPECT_EQ(id, 1);
        // Runs past the last expected firing: the hook limited to 3 would fire again at update 16
        // if its count were not kept.
        for (int i = 0; i < 16; ++i)
            Update(c.dt);
        EXPECT_EQ(firings, c.firings);
    }
}

TEST_F(UpdateHooksTest, IdsCountUpAndAnEmptyCallbackFiresWithoutACall)
{
    // A hook without a callback still takes an id, so the next one gets 2.
    EXPECT_EQ(m_Hooks->MakeHook(nullptr).Start(), 1);
    EXPECT_EQ(m_Hooks->MakeHook(Note("second")).Start(), 2);
    EXPECT_EQ(m_Hooks->MakeHook(nullptr).SetRepeatForever().Start(), 3);
    Update(0.1f);
    Update(0.1f);
    EXPECT_EQ(m_Journal, std::vector<std::string>{"second 1"});
}

TEST_F(UpdateHooksTest, ARemovedHookNeverFiresAgain)
{
    const int32_t early = m_Hooks->MakeHook(Note("early")).Start();
    // Both ids are captured by reference because they are known only after Start; the callback
    // first reads them in update 2.
    int32_t remover = 0;
    int32_t victim = 0;
    // In the second update it removes a hook whose turn comes after it, and itself.
    remover = m_Hooks
                  ->MakeHook([&] {
                      if (m_Update != 2)
                          return;
                      m_Journal.push_back("removing 2");
                      // The victim stands later in the same update and must already be skipped, so
                      // there is no "victim 2".
                      m_Hooks->RemoveHook(victim);
                      // Removes the hook whose callback is running; "steady" behind it still gets
                      // its turn.
                      m_Hooks->RemoveHook(remover);
                  })
                  .SetRepeatForever()
                  .Start();
    m_Hooks->MakeHook(Note("steady")).SetRepeatForever().Start();
    victim = m_Hooks->MakeHook(Note("victim")).SetRepeatForever().Start();
    m_Hooks->RemoveHook(early);
    // An id that was never given out is ignored.
    m_Hooks->RemoveHook(999);
    for (int i = 0; i < 4; ++i)
        Update(0.1f);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"steady 1", "victim 1", "removing 2", "steady 2",
                                                   "steady 3", "steady 4"}));
}

TEST_F(UpdateHooksTest, AHookStartedInACallbackStartsWithTheNextUpdate)
{
    int32_t started = 0;
    m_Hooks
        ->MakeHook([&] {
            m_Journal.push_back("starter " + std::to_string(m_Update));
            // Takes id 3, after the starter and "after", and is placed behind them, which is why
            // "after 2" precedes "started 2".
            started = m_Hooks->MakeHook(Note("started")).SetRepeatCount(2).Start();
            // Removing one started in the same update takes it off the pending list.
            const int32_t dropped = m_Hooks->MakeHook(Note("dropped")).Start();
            m_Hooks->RemoveHook(dropped);
        })
        .Start();
    m_Hooks->MakeHook(Note("after")).SetRepeatCount(3).Start();
    Update(0.1f);
    EXPECT_EQ(started, 3);
    Update(0.1f);
    Update(0.1f);
    Update(0.1f);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"starter 1", "after 1", "after 2", "started 2", "after 3",
                                                   "started 3"}));
}

TEST_F(UpdateHooksTest, ClearInsideACallbackTakesEffectAtTheEndOfTheUpdate)
{
    m_Hooks->MakeHook(Note("before")).SetRepeatForever().Start();
    m_Hooks
        ->MakeHook([&] {
            m_Journal.push_back("clearing");
            // "before" has already fired in this update, while "behind" no longer gets its turn.
            // The hook made after this call is kept and fires in the next update.
            m_Hooks->Clear();
            m_Hooks->MakeHook(Note("survivor")).Start();
        })
        .Start();
    m_Hooks->MakeHook(Note("behind")).SetRepeatForever().Start();
    Update(0.1f);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"before 1", "clearing"}));
    Update(0.1f);
    Update(0.1f);
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"before 1", "clearing", "survivor 2"}));

    m_Hooks->MakeHook(Note("outside")).Start();
    // Outside an update, clearing also drops a hook that was started but has not yet seen an
    // update, so the journal stays at three entries.
    m_Hooks->Clear();
    Update(0.1f);
    EXPECT_EQ(m_Journal.size(), 3u);
}

// The intervals start as 1005 - 1000 = 5 and 1010 - 1000 = 10, and the due time of 990 fires at
// the first update. At 1008 the first of them is overdue and fires in update 3, and the other has
// 2 seconds left and fires in update 4. Without the recomputation they would wait for updates 5
// and 10.
TEST_F(UpdateHooksTest, ADueTimeSetsTheIntervalFromTheWallClockAndActivationRecomputesIt)
{
    m_Hooks->MakeHook(Note("due in 5")).SetDueTime(1005).Start();
    m_Hooks->MakeHook(Note("past")).SetDueTime(990).Start();
    m_Hooks->MakeHook(Note("due in 10")).SetDueTime(1010).Start();
    m_Hooks->MakeHook(Note("interval 4")).SetInterval(4.0f).Start();
    Update(1.0f);
    Update(1.0f);
    // The application comes back after a while: one hook is past due, another has 2 seconds left
    // instead of 8; the plain interval keeps its elapsed time.
    m_Now = 1008;
    // Activation is what makes the list read the clock again for its due times.
    m_Dispatcher.SendEvent(Orvane::CEvent(kActivateApp));
    Update(1.0f);
    Update(1.0f);
    Update(1.0f);
    // "due in 10" and "interval 4" fire in the same update, in the order they were started.
    EXPECT_EQ(m_Journal, (std::vector<std::string>{"past 1", "due in 5 3", "due in 10 4", "interval 4 4"}));
}

TEST_F(UpdateHooksTest, TheListListensToTheBusWhileItLives)
{
    // The list made in SetUp is the only handler on this dispatcher.
    ASSERT_EQ(m_Dispatcher.GetCount(), 1u);
    auto* handler = dynamic_cast<Skyhaul::EventHandler*>(m_Hooks.get());
    ASSERT_NE(handler, nullptr);
    EXPECT_STREQ(handler->GetName(), "UpdateHooks");
    EXPECT_TRUE(handler->AcceptsEvent(kActivateApp));
    // Destroying the list must be enough to unregister it; the reset in TearDown then finds
    // nothing to do.
    m_Hooks.reset();
    EXPECT_EQ(m_Dispatcher.GetCount(), 0u);
}
}
