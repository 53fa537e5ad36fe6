// Content downloads with ranges, CDN documents, pings and bare TCP probes.
#include "PeerClient.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
using nlohmann::json;
using ServicesPeer::Fault;
using ServicesPeer::FaultKind;
using namespace PeerTest;

std::string Pattern(std::size_t size)
{
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xff);
    return bytes;
}

class ServicesPeerContent : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Bytes = Pattern(1000);
        m_Files.WriteFile("content/pack/f.bin", m_Bytes);
        m_Files.WriteFile("outside.txt", "secret");
        const json scenario = {{"content", {{"path", "/dlc"}, {"folder", m_Files.Path() + "content"}}}};
        m_Peer = StartPeer(scenario.dump());
        m_Url = m_Peer->Origin() + "/dlc/pack/f.bin";
    }

    TestSupport::TempDir m_Files;
    std::string m_Bytes;
    std::unique_ptr<ServicesPeer::Peer> m_Peer;
    std::string m_Url;
};

TEST_F(ServicesPeerContent, RangedDownloadResumesWith206)
{
    const HttpReply whole = Get(m_Url, {"Range: bytes=0-", "Player: p1"});
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, m_Bytes);
    EXPECT_FALSE(whole.Header("Content-Range"));

    const HttpReply rest = Get(m_Url, {"Range: bytes=400-", "Player: p1"});
    EXPECT_EQ(rest.status, 206);
    EXPECT_EQ(rest.Header("Content-Range").value_or(""), "bytes 400-999/1000");
    EXPECT_EQ(rest.body, m_Bytes.substr(400));

    EXPECT_EQ(Get(m_Url, {"Range: bytes=1000-"}).status, 416);

    const ServicesPeer::Journal journal = m_Peer->GetJournal();
    ASSERT_EQ(journal.downloads.size(), 3u);
    EXPECT_EQ(journal.downloads[1].path, "/dlc/pack/f.bin");
    EXPECT_EQ(journal.downloads[1].player, "p1");
    EXPECT_EQ(journal.downloads[1].rangeStart, 400);
    EXPECT_EQ(journal.downloads[1].status, 206);
    EXPECT_EQ(journal.downloads[1].bytes, 600u);
}

TEST_F(ServicesPeerContent, DownloadFaultsHappenAsScripted)
{
    struct Case
    {
        const char* name;
        Fault fault;
        long timeoutMs;
        CURLcode code;
        long status;
        long bytes; // -1: any
    };
    const Case cases[] = {
        {"missing", Fault::OnPath("/dlc/pack/f.bin", FaultKind::Status).WithStatus(404), 10000, CURLE_OK, 404,
         -1},
        {"cut body", Fault::Next(FaultKind::ClosePartway), 10000, CURLE_PARTIAL_FILE, 206, 300},
        {"stall", Fault::Next(FaultKind::StallAfterHeaders), 500, CURLE_OPERATION_TIMEDOUT, 206, 0},
        {"range ignored", Fault::Next(FaultKind::IgnoreRange), 10000, CURLE_OK, 200, 1000},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        ASSERT_TRUE(m_Peer->ScriptFault(test.fault));
        const HttpReply reply = Get(m_Url, {"Range: bytes=400-"}, test.timeoutMs);
        EXPECT_EQ(reply.code, test.code);
        EXPECT_EQ(reply.status, test.status);
        if (test.bytes >= 0) {
            EXPECT_EQ(reply.body.size(), static_cast<std::size_t>(test.bytes));
        }
        EXPECT_EQ(m_Peer->GetJournal().downloads.back().fault, ServicesPeer::FaultName(test.fault.kind));
    }
    EXPECT_EQ(Get(m_Url, {"Range: bytes=400-"}).status, 206);
}

TEST_F(ServicesPeerContent, PathsOutsideTheFolderAreNotServed)
{
    for (const char* path : {"/dlc/pack/../../outside.txt", "/dlc/../outside.txt", "/dlc//pack/f.bin",
                             "/dlc/pack/missing.bin", "/dlc/pack"}) {
        SCOPED_TRACE(path);
        const HttpReply reply = GetAsIs(m_Peer->Origin() + path);
        EXPECT_EQ(reply.status, 404);
        EXPECT_EQ(reply.body.find("secret"), std::string::npos);
    }
}

TEST(ServicesPeerCdn, DocumentsCarryTheirCacheLifetime)
{
    const auto peer = StartPeer(R"({"cdn": {
        "/cdn/tournament_rewards": {"document": {"tiers": [1, 2]}, "maxAge": 600},
        "/cdn/other": {"body": "not json", "cacheControl": "public, max-age=30"},
        "/cdn/plain": {"document": []}}})");
    const HttpReply rewards = Get(peer->Origin() + "/cdn/tournament_rewards?k=v&lang=en");
    EXPECT_EQ(rewards.status, 200);
    EXPECT_EQ(json::parse(rewards.body), json::parse(R"({"tiers": [1, 2]})"));
    EXPECT_EQ(rewards.Header("Cache-Control").value_or(""), "max-age=600");
    const HttpReply other = Get(peer->Origin() + "/cdn/other");
    EXPECT_EQ(other.body, "not json");
    EXPECT_EQ(other.Header("Cache-Control").value_or(""), "public, max-age=30");
    EXPECT_FALSE(Get(peer->Origin() + "/cdn/plain").Header("Cache-Control"));
    EXPECT_EQ(Get(peer->Origin() + "/cdn/unknown").status, 404);

    ASSERT_TRUE(peer->ScriptFault(Fault::OnPath("/cdn/other", FaultKind::Status).WithStatus(500)));
    EXPECT_EQ(Get(peer->Origin() + "/cdn/other").status, 500);

    const ServicesPeer::Journal journal = peer->GetJournal();
    ASSERT_EQ(journal.cdn.size(), 4u);
    EXPECT_EQ(journal.cdn[0].path, "/cdn/tournament_rewards");
    EXPECT_EQ(journal.cdn[0].query, "k=v&lang=en");
    EXPECT_EQ(journal.cdn[3].fault, "status");
    EXPECT_EQ(journal.unknown, std::vector<std::string>{"GET /cdn/unknown"});
}

TEST(ServicesPeerProbes, PingsAndBareConnectionsAreAnswered)
{
    const auto peer = StartPeer();
    EXPECT_EQ(Head(peer->Origin() + "/").status, 200);
    EXPECT_EQ(Head(peer->Origin() + "/").status, 200);

    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(socket, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(peer->Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ::close(socket);
    // Two ping connections, then the probe's: three accepted and three closed.
    ASSERT_TRUE(peer->WaitFor(
        [](const ServicesPeer::Journal& journal) {
            int closed = 0;
            for (const ServicesPeer::ConnectionEvent& event : journal.connections)
                closed += event.kind == ServicesPeer::ConnectionEvent::Kind::Closed;
            return closed == 3;
        },
        kLimit));
    EXPECT_EQ(peer->GetJournal().pings, 2);
}

TEST(ServicesPeerProbes, Md5IsTheContentListsHash)
{
    EXPECT_EQ(ServicesPeer::Peer::Md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(ServicesPeer::Peer::Md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
}
}
