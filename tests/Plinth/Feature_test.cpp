// The feature registry: ids counting apart, the registry growing to a feature id, queries that find a
// feature part at its offset (also one before the Interface part) or nothing, the registry emptied
// and filled again by the next construction, and registrations racing queries on other threads.
#include "Plinth/Feature.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace
{
using Plinth::Feature;
using Plinth::Interface;

class Speaks : public Feature
{
public:
    virtual int Say() const = 0;
};

class Counts : public Feature
{
public:
    virtual int Count() const = 0;
};

class Flies : public Feature
{
};

// Interface first, two features behind it.
class Parrot : public Interface, public Speaks, public Counts
{
public:
    explicit Parrot(int words) : m_Words(words)
    {
        // Runs for every object, not once per class. Repeated registration must therefore do no
        // harm, and it is what fills the registry again after a clear.
        SetTypeId(Plinth::TypeIdOf<Parrot>());
        Plinth::RegisterFeature<Speaks>(this);
        Plinth::RegisterFeature<Counts>(this);
    }
    int Say() const override { return m_Words; }
    // Twice the words, so that a query landing on the wrong part shows: Parrot(3) says 3 but
    // counts 6.
    int Count() const override { return m_Words * 2; }

private:
    int m_Words;
};

// The feature part lies before the Interface part.
class Clock : public Counts, public Interface
{
public:
    // From the Interface part the way to Counts leads backwards, so the registered offset is
    // negative and has to be kept signed.
    Clock()
    {
        SetTypeId(Plinth::TypeIdOf<Clock>());
        Plinth::RegisterFeature<Counts>(this);
    }
    int Count() const override { return 12; }
};

// Has a feature it never registers.
class Stone : public Interface, public Flies
{
public:
    // The type is known but Flies is not registered, so a query gives null although the class does
    // derive from it.
    Stone() { SetTypeId(Plinth::TypeIdOf<Stone>()); }
};

// Never sets a type id, so there is nothing to look it up by.
class Unnamed : public Interface
{
};

TEST(Feature, TypeAndFeatureIdsCountIndependentlyByOne)
{
    // Everything is compared with the first id drawn, as other tests in the process may have taken
    // ids before. The numbers drawn for features leave the types' count alone.
    const uint32_t type = Interface::NewTypeId();
    const uint32_t feature = Feature::NewFeatureId();
    EXPECT_EQ(Interface::NewTypeId(), type + 1);
    EXPECT_EQ(Feature::NewFeatureId(), feature + 1);
    EXPECT_EQ(Interface::NewTypeId(), type + 2);
    EXPECT_NE(Plinth::TypeIdOf<Parrot>(), Plinth::TypeIdOf<Clock>());
    EXPECT_EQ(Plinth::TypeIdOf<Parrot>(), Plinth::TypeIdOf<Parrot>());
}

TEST(Feature, TheRegistryGrowsToHoldTheFeatureId)
{
    Feature::ClearRegistry();
    EXPECT_EQ(Feature::GetRegistrySize(), 0u);
    // Asking for id 5 is enough to grow the registry to 5 + 1 entries, all empty. Asking again for
    // ids below that does not change its size.
    EXPECT_TRUE(Feature::GetRegistry(5).empty());
    EXPECT_EQ(Feature::GetRegistrySize(), 6u);
    for (uint32_t id = 0; id < 6; ++id)
        EXPECT_TRUE(Feature::GetRegistry(id).empty()) << id;
    EXPECT_EQ(Feature::GetRegistrySize(), 6u);

    // Feature 3 of type 40 lies 16 bytes along. The numbers are invented, so the registry is
    // cleared at the end lest a real class with such an id be given this offset.
    Feature::Register(3, 40, 16);
    int32_t offset = 0;
    ASSERT_TRUE(Feature::FindOffset(3, 40, &offset));
    EXPECT_EQ(offset, 16);
    EXPECT_FALSE(Feature::FindOffset(3, 41, &offset));
    // Id 7 is past the six entries; the lookup answers false instead of reading beyond them.
    EXPECT_FALSE(Feature::FindOffset(7, 40, &offset));
    EXPECT_EQ(Feature::GetRegistry(3).at(40), 16);
    Feature::ClearRegistry();
}

TEST(Feature, QueriesFindTheFeaturePartOrNothing)
{
    Parrot parrot(3);
    Clock clock;
    Stone stone;
    Unnamed unnamed;

    // The cast hides the concrete class, so the answer has to come from the object's type id and
    // the registry.
    Speaks* speaks = Plinth::QueryFeature<Speaks>(static_cast<Interface*>(&parrot));
    ASSERT_EQ(speaks, static_cast<Speaks*>(&parrot));
    EXPECT_EQ(speaks->Say(), 3);
    const Counts* counts = Plinth::QueryFeature<Counts>(static_cast<const Interface*>(&parrot));
    ASSERT_EQ(counts, static_cast<const Counts*>(&parrot));
    EXPECT_EQ(counts->Count(), 6);

    Counts* clockCounts = Plinth::QueryFeature<Counts>(static_cast<Interface*>(&clock));
    ASSERT_EQ(clockCounts, static_cast<Counts*>(&clock));
    EXPECT_EQ(clockCounts->Count(), 12);

    EXPECT_EQ(Plinth::QueryFeature<Speaks>(static_cast<Interface*>(&clock)), nullptr);
    EXPECT_EQ(Plinth::QueryFeature<Flies>(static_cast<Interface*>(&stone)), nullptr);
    EXPECT_EQ(Plinth::QueryFeature<Counts>(&unnamed), nullptr);
    EXPECT_EQ(Plinth::QueryFeature<Counts>(static_cast<Interface*>(nullptr)), nullptr);
}

TEST(Feature, AfterAClearTheNextConstructionRegistersAgain)
{
    Parrot before(1);
    ASSERT_NE(Plinth::QueryFeature<Speaks>(static_cast<Interface*>(&before)), nullptr);
    Feature::ClearRegistry();
    // The object is alive and keeps its type id, but its class no longer has any entries.
    EXPECT_EQ(Plinth::QueryFeature<Speaks>(static_cast<Interface*>(&before)), nullptr);
    EXPECT_EQ(Plinth::QueryFeature<Counts>(static_cast<Interface*>(&before)), nullptr);

    Parrot after(2);
    EXPECT_EQ(Plinth::QueryFeature<Speaks>(static_cast<Interface*>(&after)), static_cast<Speaks*>(&after));
    EXPECT_EQ(Plinth::QueryFeature<Counts>(static_cast<Interface*>(&after)), static_cast<Counts*>(&after));
    // Registration is per class: the older object answers again too.
    EXPECT_EQ(Plinth::QueryFeature<Speaks>(static_cast<Interface*>(&before)), static_cast<Speaks*>(&before));
}

TEST(Feature, RegistrationsOnOtherThreadsRaceQueriesSafely)
{
    Feature::ClearRegistry();
    std::atomic<bool> stop{false};
    std::vector<std::thread> makers;
    for (int t = 0; t < 2; ++t) {
        // The thread number is copied because the loop changes it; the stop flag is shared by
        // reference.
        makers.emplace_back([&stop, t] {
            while (!stop.load()) {
                Parrot parrot(t);
                Clock clock;
                // Growth of the registry by other features while the main thread queries.
                Feature::GetRegistry(Feature::NewFeatureId() % 64);
            }
        });
    }
    Parrot mine(9);
    for (int i = 0; i < 2000; ++i) {
        const Counts* counts = Plinth::QueryFeature<Counts>(static_cast<Interface*>(&mine));
        ASSERT_EQ(counts, static_cast<const Counts*>(&mine));
        if (i % 500 == 0) {
            // Only this thread clears, and the new Parrot registers the class again before the
            // next query. The makers only add entries, so every query has to succeed, also after
            // the clears at 0, 500, 1000 and 1500.
            Feature::ClearRegistry();
            Parrot again(9);
        }
    }
    stop.store(true);
    for (std::thread& maker : makers)
        maker.join();
}
}
