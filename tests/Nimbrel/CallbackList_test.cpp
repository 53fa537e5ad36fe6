#include "support/ClientFixture.h"
#include "Nimbrel/Object.h"
#include "Nimbrel/Utils/CallbackList.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

using Nimbrel::Utils::CallbackList;

namespace
{
TEST(CallbackList, WeakEntriesFireBeforeStrongOnesEachInOrderOfAddition)
{
    CallbackList<> list;
    std::string calls;
    list.Add([&] { calls += "S1 "; }, false);
    auto w1 = list.AddWeak([&] { calls += "W1 "; }, false);
    list.Add([&] { calls += "S2 "; }, false);
    auto w2 = list.AddWeak([&] { calls += "W2 "; }, false);
    list.Fire();
    EXPECT_EQ(calls, "W1 W2 S1 S2 ");
}

TEST(CallbackList, OneShotEntryInTheMiddleRunsOnceAndTheOthersKeepTheirOrder)
{
    CallbackList<int> list;
    std::string calls;
    list.Add([&](int n) { calls += "a" + std::to_string(n) + " "; }, false);
    list.Add([&](int n) { calls += "b" + std::to_string(n) + " "; }, true);
    list.Add([&](int n) { calls += "c" + std::to_string(n) + " "; }, false);
    list.Fire(1);
    list.Fire(2);
    EXPECT_EQ(calls, "a1 b1 c1 a2 c2 ");
}

TEST(CallbackList, OneShotAddedDuringFireWaitsForTheNextFire)
{
    CallbackList<> list;
    int late = 0;
    bool added = false;
    list.Add(
        [&] {
            if (!added) {
                added = true;
                list.Add([&] { ++late; }, true);
            }
        },
        false);
    list.Fire();
    EXPECT_EQ(late, 0);
    list.Fire();
    EXPECT_EQ(late, 1);
    list.Fire();
    EXPECT_EQ(late, 1);
}

TEST(CallbackList, DroppedTokenUnregistersWithoutACallAndCopiesKeepItAlive)
{
    CallbackList<> list;
    int dropped = 0;
    int kept = 0;
    auto token = list.AddWeak([&] { ++dropped; }, false);
    auto other = list.AddWeak([&] { ++kept; }, false);
    auto copy = other;
    other.reset();
    token.reset();
    list.Fire();
    list.Fire();
    EXPECT_EQ(dropped, 0);
    EXPECT_EQ(kept, 2);
}

TEST(CallbackList, OneShotWeakEntryRunsOnceEvenWhileItsTokenLives)
{
    CallbackList<> list;
    int calls = 0;
    auto token = list.AddWeak([&] { ++calls; }, true);
    list.Fire();
    list.Fire();
    EXPECT_EQ(calls, 1);
}

TEST(CallbackList, ClearDiscardsPendingAndActiveEntries)
{
    CallbackList<> list;
    int calls = 0;
    list.Add([&] { ++calls; }, false);
    list.Fire();
    auto token = list.AddWeak([&] { ++calls; }, false);
    list.Add([&] { ++calls; }, false);
    list.Clear();
    list.Fire();
    EXPECT_EQ(calls, 1);
}

TEST(CallbackList, AddsFromAnotherThreadWhileFiringAreNeitherLostNorDeadlocked)
{
    CallbackList<> list;
    std::atomic<int> calls{0};
    constexpr int kAdds = 2000;
    std::atomic<bool> done{false};
    std::thread adder([&] {
        for (int i = 0; i < kAdds; ++i)
            list.Add([&] { ++calls; }, true);
        done = true;
    });
    // Fire while the other thread adds; then once more for whatever was still pending.
    while (!done.load())
        list.Fire();
    adder.join();
    list.Fire();
    EXPECT_EQ(calls.load(), kAdds);
    list.Fire();
    EXPECT_EQ(calls.load(), kAdds);
}

TEST(ObjectBase, SetupCopiesTheEightPointersAndANullSourceClearsThem)
{
    TestSupport::MemoryPlatform platform;
    TestSupport::NullManagerListener listener;
    Nimbrel::Manager manager(&listener, platform);
    Nimbrel::Object object(&manager);
    EXPECT_EQ(object.GetManager(), &manager);
    EXPECT_EQ(object.GetListener(), &listener);
    EXPECT_EQ(object.GetSettings(), manager.GetSettings());
    EXPECT_EQ(object.GetUtils(), manager.GetUtils());
    EXPECT_EQ(object.GetConsole(), manager.GetConsole());
    object.Setup(nullptr);
    EXPECT_EQ(object.GetManager(), nullptr);
    EXPECT_EQ(object.GetListener(), nullptr);
    EXPECT_EQ(object.GetSettings(), nullptr);
    EXPECT_EQ(object.GetUtils(), nullptr);
    EXPECT_EQ(object.GetConsole(), nullptr);
}
}
