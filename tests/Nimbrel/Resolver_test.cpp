// The services host's resolver: when a lookup starts (time to live, attempt spacing, one thread at a
// time), what a lookup publishes, and the conversion of getaddrinfo's list. Lookups are replaced, so
// no test asks a name server; the wall clock is the in-memory platform's, set by hand.
#include "support/ClientFixture.h"
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/Resolver.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/un.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Utils::Resolver;
using Addresses = std::vector<std::string>;
using Nimbrel::Context::Server;

constexpr const char* kHost = "services.test";
constexpr uint64_t kTimeToLive = 60;

// What the replaced lookup answers and how often it was asked; shared with the lookup threads.
struct Answers
{
    std::mutex mutex;
    Addresses next;
    std::vector<std::string> hosts;
    // The n-th lookup answers once releases reaches n, so a test sees what the resolver returns while
    // a lookup runs.
    size_t releases = 0;

    void Answer(const Addresses& addresses)
    {
        std::lock_guard<std::mutex> lock(mutex);
        next = addresses;
    }
    size_t Calls()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return hosts.size();
    }
    bool Released(size_t call)
    {
        std::lock_guard<std::mutex> lock(mutex);
        return releases >= call;
    }
};

class ResolverTest : public TestSupport::ClientFixture
{
protected:
    void SetUp() override
    {
        std::shared_ptr<Answers> answers = m_Answers;
        Resolver::SetLookup([answers](const std::string& host) {
            size_t call = 0;
            {
                std::lock_guard<std::mutex> lock(answers->mutex);
                answers->hosts.push_back(host);
                call = answers->hosts.size();
            }
            TestSupport::Announce();
            EXPECT_TRUE(TestSupport::WaitFor([&] { return answers->Released(call); }));
            std::lock_guard<std::mutex> lock(answers->mutex);
            return answers->next;
        });
    }
    void TearDown() override { Resolver::SetLookup({}); }

    std::unique_ptr<Resolver> MakeResolver(uint64_t timeToLive = kTimeToLive)
    {
        return std::make_unique<Resolver>(&Client(), kHost, timeToLive);
    }
    void AdvanceSeconds(uint64_t seconds) { platform.wallClockMs += seconds * 1000; }

    // Lets the running lookup answer and waits until it has published.
    void Release(Resolver& resolver)
    {
        {
            std::lock_guard<std::mutex> lock(answers.mutex);
            ++answers.releases;
        }
        TestSupport::Announce();
        EXPECT_TRUE(TestSupport::WaitFor([&] { return resolver.HasFinishedThread(); }));
    }
    // The list a started lookup publishes; the resolver is idle again afterwards.
    Addresses Finish(Resolver& resolver)
    {
        Release(resolver);
        Addresses addresses = resolver.GetAddresses();
        resolver.DetachThread();
        return addresses;
    }

private:
    // Kept alive by the lookup threads as well, which may outlive the test.
    std::shared_ptr<Answers> m_Answers = std::make_shared<Answers>();

protected:
    Answers& answers = *m_Answers;
};

TEST_F(ResolverTest, FirstCallStartsALookupAndTheNextCallReturnsWhatItFound)
{
    answers.Answer({"::1", "127.0.0.1"});
    std::unique_ptr<Resolver> resolver = MakeResolver();
    EXPECT_TRUE(resolver->GetAddresses().empty());
    Release(*resolver);
    EXPECT_EQ(resolver->GetAddresses(), (Addresses{"::1", "127.0.0.1"}));
    EXPECT_EQ(answers.hosts, (std::vector<std::string>{kHost}));
}

TEST_F(ResolverTest, CachedListServesUntilItIsOlderThanTheTimeToLive)
{
    answers.Answer({"127.0.0.1"});
    std::unique_ptr<Resolver> resolver = MakeResolver();
    resolver->GetAddresses();
    ASSERT_EQ(Finish(*resolver), (Addresses{"127.0.0.1"}));

    AdvanceSeconds(kTimeToLive);
    EXPECT_EQ(resolver->GetAddresses(), (Addresses{"127.0.0.1"}));
    EXPECT_FALSE(resolver->HasFinishedThread());
    EXPECT_EQ(answers.Calls(), 1u);

    answers.Answer({"::1"});
    AdvanceSeconds(1);
    EXPECT_TRUE(resolver->GetAddresses().empty());
    EXPECT_EQ(Finish(*resolver), (Addresses{"::1"}));
    EXPECT_EQ(answers.Calls(), 2u);
}

TEST_F(ResolverTest, StaleListIsKeptUntilTheAttemptSpacingHasPassed)
{
    answers.Answer({"127.0.0.1"});
    std::unique_ptr<Resolver> resolver = MakeResolver(2);
    resolver->GetAddresses();
    ASSERT_EQ(Finish(*resolver), (Addresses{"127.0.0.1"}));

    AdvanceSeconds(Resolver::kAttemptSpacing - 1);
    EXPECT_EQ(resolver->GetAddresses(), (Addresses{"127.0.0.1"}));
    EXPECT_EQ(answers.Calls(), 1u);
    AdvanceSeconds(1);
    EXPECT_TRUE(resolver->GetAddresses().empty());
    Finish(*resolver);
    EXPECT_EQ(answers.Calls(), 2u);
}

TEST_F(ResolverTest, FailedLookupKeepsTheLastSuccessSoTheNextWaitsOnlyTheSpacing)
{
    answers.Answer({"127.0.0.1"});
    std::unique_ptr<Resolver> resolver = MakeResolver();
    resolver->GetAddresses();
    ASSERT_EQ(Finish(*resolver), (Addresses{"127.0.0.1"}));

    answers.Answer({});
    AdvanceSeconds(kTimeToLive + 1);
    EXPECT_TRUE(resolver->GetAddresses().empty());
    EXPECT_TRUE(Finish(*resolver).empty());

    answers.Answer({"::1"});
    AdvanceSeconds(Resolver::kAttemptSpacing - 1);
    EXPECT_TRUE(resolver->GetAddresses().empty());
    EXPECT_EQ(answers.Calls(), 2u);
    AdvanceSeconds(1);
    resolver->GetAddresses();
    EXPECT_EQ(Finish(*resolver), (Addresses{"::1"}));
    EXPECT_EQ(answers.Calls(), 3u);
}

TEST_F(ResolverTest, NoLookupStartsWhileAThreadIsHeld)
{
    answers.Answer({"127.0.0.1"});
    std::unique_ptr<Resolver> resolver = MakeResolver();
    resolver->GetAddresses();
    ASSERT_TRUE(TestSupport::WaitFor([&] { return answers.Calls() == 1; }));
    AdvanceSeconds(10 * kTimeToLive);
    EXPECT_TRUE(resolver->GetAddresses().empty());
    EXPECT_FALSE(resolver->HasFinishedThread());
    Release(*resolver);
    AdvanceSeconds(10 * kTimeToLive);
    EXPECT_EQ(resolver->GetAddresses(), (Addresses{"127.0.0.1"}));
    EXPECT_EQ(answers.Calls(), 1u);
}

// A lookup that waits for its gate, and a token that goes when the last copy of the lookup does: the
// one that ran, once the pool has let go of it.
struct GatedLookup
{
    struct Token
    {
        ~Token() { TestSupport::Announce(); }
    };

    GatedLookup()
    {
        auto token = std::make_shared<Token>();
        ended = token;
        Resolver::SetLookup([token, asked = asked, gate = gate](const std::string&) {
            asked->Open();
            EXPECT_TRUE(gate->Wait());
            return Addresses{"127.0.0.1"};
        });
    }

    std::shared_ptr<TestSupport::Latch> asked = std::make_shared<TestSupport::Latch>();
    std::shared_ptr<TestSupport::Latch> gate = std::make_shared<TestSupport::Latch>();
    std::weak_ptr<Token> ended;
};

TEST_F(ResolverTest, DestroyingTheOwnerMidLookupLeavesTheLookupToEndAlone)
{
    // The resolver itself, and the client whose WebSocket holds one.
    for (const bool wholeClient : {false, true}) {
        SCOPED_TRACE(wholeClient ? "client" : "resolver");
        GatedLookup lookup;
        std::unique_ptr<Resolver> resolver;
        Server server("127.0.0.1", 1, 3);
        if (wholeClient) {
            Client().GetSettings()->SetWebSocketEnabled(true);
            ASSERT_TRUE(Client().Start(&server));
            Client().Update(0.016f);
        } else {
            resolver = MakeResolver();
            resolver->GetAddresses();
        }
        ASSERT_TRUE(lookup.asked->Wait());
        // Only the running lookup holds a copy from here on.
        Resolver::SetLookup({});
        TestSupport::ReturnsWithin([&] {
            resolver.reset();
            ResetClient();
        });
        EXPECT_FALSE(lookup.ended.expired());
        lookup.gate->Open();
        EXPECT_TRUE(TestSupport::WaitFor([&] { return lookup.ended.expired(); }));
    }
}

TEST(Resolver, AddressTextsKeepsIPv6AndIPv4InOrderAndSkipsOtherFamilies)
{
    sockaddr_in6 loopback6{};
    loopback6.sin6_family = AF_INET6;
    ASSERT_EQ(inet_pton(AF_INET6, "::1", &loopback6.sin6_addr), 1);
    sockaddr_in6 documentation6{};
    documentation6.sin6_family = AF_INET6;
    ASSERT_EQ(inet_pton(AF_INET6, "2001:db8::5", &documentation6.sin6_addr), 1);
    sockaddr_in loopback4{};
    loopback4.sin_family = AF_INET;
    ASSERT_EQ(inet_pton(AF_INET, "127.0.0.1", &loopback4.sin_addr), 1);
    sockaddr_un local{};
    local.sun_family = AF_UNIX;

    auto entry = [](int family, void* address, addrinfo* next) {
        addrinfo item{};
        item.ai_family = family;
        item.ai_addr = static_cast<sockaddr*>(address);
        item.ai_next = next;
        return item;
    };
    addrinfo onlyIPv6Tail = entry(AF_INET6, &documentation6, nullptr);
    addrinfo onlyIPv6 = entry(AF_INET6, &loopback6, &onlyIPv6Tail);
    addrinfo mixedTail = entry(AF_INET6, &documentation6, nullptr);
    addrinfo mixedFour = entry(AF_INET, &loopback4, &mixedTail);
    addrinfo mixedLocal = entry(AF_UNIX, &local, &mixedFour);
    addrinfo mixed = entry(AF_INET6, &loopback6, &mixedLocal);

    EXPECT_EQ(Resolver::AddressTexts(&onlyIPv6), (Addresses{"::1", "2001:db8::5"}));
    EXPECT_EQ(Resolver::AddressTexts(&mixed), (Addresses{"::1", "127.0.0.1", "2001:db8::5"}));
    EXPECT_TRUE(Resolver::AddressTexts(nullptr).empty());
}

// A numeric host goes through getaddrinfo without any name server.
TEST(Resolver, SystemLookupOfANumericHostYieldsItsText)
{
    EXPECT_EQ(Resolver::SystemLookup("127.0.0.1"), (Addresses{"127.0.0.1"}));
}
}
