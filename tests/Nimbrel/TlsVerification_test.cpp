// Every way the client reaches a server over TLS verifies the server's certificate: the session's
// requests, both content downloaders and the WebSocket's transport each refuse a self-signed
// certificate on loopback, made for this run, and break the handshake off with the alert for an
// unknown authority. The client has no way to be given another authority, so a plain libcurl client
// that is given the certificate completes a handshake with the same server: a refusal is the verdict
// on the certificate, not a server that cannot speak TLS.
#include "Nimbrel/Context/Server.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/CurlTransport.h"
#include "Nimbrel/Utils/Request.h"
#include "Nimbrel/Utils/Utils.h"
#include "Nimbrel/Utils/UtilsHelper.h"
#include "TlsPeer.h"
#include "support/ClientFixture.h"
#include "support/DownloadFixture.h"
#include "support/TempDir.h"
#include "support/Wait.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace
{
using Nimbrel::Context::Error;
using TestSupport::TlsPeer;

constexpr int kConnectRounds = 600;
constexpr int kConnectRoundMs = 50;

// How a client's exchange with the server ended.
enum class Exchange
{
    Pending,
    Succeeded,
    Failed,
};

void PrintTo(Exchange exchange, std::ostream* out)
{
    *out << (exchange == Exchange::Pending     ? "pending"
             : exchange == Exchange::Succeeded ? "succeeded"
                                               : "failed");
}

size_t KeepText(char* data, size_t size, size_t count, void* sink)
{
    static_cast<std::string*>(sink)->append(data, size * count);
    return size * count;
}

class TlsVerificationTest : public TestSupport::ClientFixture
{
protected:
    void SetUp() override
    {
        platform.documentsFolder = m_Storage.Path();
        platform.cachesFolder = m_Storage.Path() + "caches/";
        Client().GetSettings()->SetKey("abcdefghijkl");
        Client().GetUtils()->GetHelper()->SetConnected();
    }
    void TearDown() override { ResetClient(); }

    Exchange SendRequest(const TlsPeer& tls)
    {
        Nimbrel::Context::Server server("127.0.0.1", tls.Port(), 4);
        server.SetSecure(true);
        Nimbrel::Utils::Request request(&Client(), &server);
        std::atomic<Exchange> outcome{Exchange::Pending};
        const auto end = [&outcome](Exchange reached) {
            outcome = reached;
            TestSupport::Announce();
        };
        request.GetSuccessListeners().Add(
            [end](const char*, uint32_t, const std::string&) { end(Exchange::Succeeded); }, false);
        request.GetFailureListeners().Add(
            [end](const char*, uint32_t, Error::Code) { end(Exchange::Failed); }, false);
        Client().GetUtils()->Send(&request);
        EXPECT_TRUE(Pumped([&] { return outcome != Exchange::Pending; }));
        // The request is the worker's until it has ended.
        EXPECT_TRUE(Pumped([&] { return Client().GetUtils()->GetRunningTransferCount() == 0; }));
        return outcome;
    }

    Exchange Download(const TlsPeer& tls, bool portable)
    {
        TestSupport::RecordingDownloads downloads;
        Nimbrel::Utils::Utils& utils = *Client().GetUtils();
        const std::string url = tls.Url("/content/file.bin");
        if (portable)
            utils.DownloadFileCurl(&downloads, url, "/DLC/file.bin", 2);
        else
            utils.DownloadFile(&downloads, url, "/DLC/file.bin", 2);
        if (!Pumped([&] { return downloads.Count() >= 1; }))
            return Exchange::Pending;
        EXPECT_TRUE(Pumped([&] { return utils.GetRunningTransferCount() == 0; }));
        return downloads.Outcomes()[0].finished ? Exchange::Succeeded : Exchange::Failed;
    }

    static Exchange WebSocketConnect(const TlsPeer& tls)
    {
        Nimbrel::Utils::CurlTransport::Core core;
        Exchange outcome = Exchange::Pending;
        core.Connect(websocketpp::uri("wss://127.0.0.1:" + std::to_string(tls.Port()) + "/ws"),
                     [&](const websocketpp::lib::error_code& error) {
                         outcome = error ? Exchange::Failed : Exchange::Succeeded;
                     });
        for (int round = 0; round < kConnectRounds && outcome == Exchange::Pending; ++round) {
            core.Poll();
            if (outcome == Exchange::Pending)
                core.Wait(kConnectRoundMs);
        }
        EXPECT_NE(outcome, Exchange::Pending) << "the connect never ended";
        return outcome;
    }

    // A plain GET by a client that trusts the certificate: what the server gives when it is trusted.
    static std::string TrustingGet(const TlsPeer& tls)
    {
        CURL* handle = curl_easy_init();
        std::string body;
        curl_blob trusted{const_cast<char*>(tls.CertificatePem().data()), tls.CertificatePem().size(),
                          CURL_BLOB_COPY};
        const std::string url = tls.Url("/");
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(handle, CURLOPT_CAINFO_BLOB, &trusted);
        curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(handle, CURLOPT_TIMEOUT, 30L);
        curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &KeepText);
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &body);
        const CURLcode result = curl_easy_perform(handle);
        curl_easy_cleanup(handle);
        EXPECT_EQ(result, CURLE_OK) << curl_easy_strerror(result);
        return body;
    }

    // Client updates until done() holds: the curl downloads report on the update.
    [[nodiscard]] bool Pumped(const std::function<bool()>& done)
    {
        return TestSupport::WaitFor([&] {
            Client().Update(0.016f);
            return done();
        });
    }

private:
    TestSupport::TempDir m_Storage;
};

TEST_F(TlsVerificationTest, AnUntrustedCertificateIsRefusedOnEveryRoute)
{
    const struct
    {
        const char* name;
        std::function<Exchange(const TlsPeer&)> attempt;
    } routes[] = {
        {"session request", [this](const TlsPeer& tls) { return SendRequest(tls); }},
        {"curl download", [this](const TlsPeer& tls) { return Download(tls, true); }},
        {"URL-session download", [this](const TlsPeer& tls) { return Download(tls, false); }},
        {"WebSocket connect", [](const TlsPeer& tls) { return WebSocketConnect(tls); }},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.name);
        TlsPeer tls;
        ASSERT_NE(tls.Port(), 0);
        EXPECT_EQ(route.attempt(tls), Exchange::Failed);
        // The client broke the handshake off over the certificate: it did get that far.
        ASSERT_TRUE(tls.WaitForHandshakes(1));
        for (const TlsPeer::Handshake& handshake : tls.Handshakes()) {
            EXPECT_FALSE(handshake.completed);
            EXPECT_EQ(handshake.alert, TlsPeer::kUnknownCaAlert);
        }

        // The server records a handshake before it answers, so the reply means the record is in.
        const size_t refused = tls.Handshakes().size();
        EXPECT_EQ(TrustingGet(tls), "ok");
        const std::vector<TlsPeer::Handshake> handshakes = tls.Handshakes();
        ASSERT_EQ(handshakes.size(), refused + 1);
        EXPECT_TRUE(handshakes.back().completed);
        EXPECT_EQ(handshakes.back().alert, -1);
    }
}
}
