// The mirrored documents against the local peer: what goes up, as the peer's journal shows it, and
// what a copy sent back does to the game's blob store.
#include "Src/Network/sh_NimbrelHelper_Blobs.h"

#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Blob.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/Saves/sh_DataIniter.h"
#include "support/LogCapture.h"
#include "support/PeerFixture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using nlohmann::json;
using Skyhaul::DataIniter;
using Skyhaul::NimbrelHelper::Blobs;

constexpr const char* kEvents = "Events";
constexpr const char* kOffers = "Offers_Available";
// A command of the test's own: the peer answers it with {} unless a result is scripted.
constexpr const char* kCarrier = "blobs-carrier";

// The data text a compressing blob makes of the text, as the backend would send it.
std::string PackedText(const std::string& text)
{
    Nimbrel::Context::Blob packer(nullptr, "packer", true, false);
    EXPECT_TRUE(packer.Update(text.data(), text.size()));
    return packer.GetDataText();
}

// The text behind an uploaded data text.
std::string UnpackedText(const json& dataText)
{
    Nimbrel::Context::Blob unpacker(nullptr, "unpacker", true, false);
    EXPECT_TRUE(unpacker.Uncompress(dataText, false));
    return unpacker.GetReceivedData() == nullptr
               ? std::string()
               : std::string(reinterpret_cast<const char*>(unpacker.GetReceivedData()),
                             unpacker.GetReceivedSize());
}

// A document whose compact text is exactly `length` bytes.
json DocumentOfLength(size_t length, char fill)
{
    const size_t frame = json{{"pad", ""}}.dump().size();
    return json{{"pad", std::string(length - frame, fill)}};
}

class NimbrelHelperBlobsTest : public TestSupport::PeerFixture
{
protected:
    void SetUp() override
    {
        PeerFixture::SetUp();
        ClearDocuments();
        Prepare();
        Skyhaul::Nimbrel_Helper::SetManager(&Client());
        for (Nimbrel::Context::Blob* blob : Blobs::GetBlobs())
            Client().GetSettings()->AddBlob(blob);
        m_Carrier = std::make_unique<Nimbrel::Commands::BaseCommand>(nullptr, kCarrier, 1, 0);
        m_Carrier->Setup(&Client());
        StartClient();
        // Open, and the start-up's refresh answered, so that each case's requests are its own.
        ASSERT_TRUE(PumpUntil([&] {
            return Session().GetState() == Nimbrel::Context::SessionState::Opened && CarriesRefresh() &&
                   Settled();
        }));
    }

    void TearDown() override
    {
        Skyhaul::Nimbrel_Helper::SetManager(nullptr);
        // The settings hold the blobs without owning them: the client goes first.
        ResetClient();
        m_Carrier.reset();
        Blobs::Release();
        ClearDocuments();
        PeerFixture::TearDown();
    }

    static void ClearDocuments()
    {
        DataIniter::RemoveBlob(kEvents);
        DataIniter::RemoveBlob(kOffers);
    }

    static void SetDocument(const std::string& name, const json& document)
    {
        const std::string text = document.dump();
        DataIniter::ParseBlob(name, text.data(), text.size());
    }

    bool CarriesRefresh() const
    {
        for (const ServicesPeer::RequestRecord& request : Journal().requests) {
            for (const ServicesPeer::CommandRecord& command : request.commands) {
                if (command.name == "refresh")
                    return true;
            }
        }
        return false;
    }

    bool Settled()
    {
        Nimbrel::Utils::RequestSender* sender = Session().GetRequestSender();
        return sender != nullptr && !sender->IsBusy() && !sender->HasQueuedRequests() &&
               !Session().HasQueuedResponses() && Session().GetSendTimer() <= 0.0f;
    }

    // Saves the documents, sends one request and waits until its reply has been dealt with. The
    // result: the text of each document that request uploaded, by name.
    std::map<std::string, std::string> SaveAndSend()
    {
        Blobs::Save();
        const size_t from = Journal().requests.size();
        m_Carrier->Send(true);
        std::map<std::string, std::string> uploaded;
        if (!PumpUntil([&] { return Journal().requests.size() > from && Settled(); }))
            return uploaded;
        const ServicesPeer::Journal journal = Journal();
        for (size_t i = from; i < journal.requests.size(); ++i) {
            const json body = json::parse(journal.requests[i].body, nullptr, false);
            const json data = body.is_object() ? body.value("data", json::object()) : json::object();
            const json blobs = data.is_object() ? data.value("blobs", json::object()) : json::object();
            for (const auto& [name, dataText] : blobs.items())
                uploaded[name] = UnpackedText(dataText);
        }
        return uploaded;
    }

    // The carrier's next answer hands the client these blobs, as "ud"."blobs".
    void AnswerWithBlobs(const json& blobs)
    {
        std::string error;
        ASSERT_TRUE(peer.ScriptResult(kCarrier, json{{"ud", {{"blobs", blobs}}}}.dump(), 1, &error)) << error;
    }

    std::unique_ptr<Nimbrel::Commands::BaseCommand> m_Carrier;
};

using Uploads = std::map<std::string, std::string>;

TEST_F(NimbrelHelperBlobsTest, TheChunksAreEventsThenOffersAvailableCompressedAndNotStored)
{
    const std::vector<Nimbrel::Context::Blob*> blobs = Blobs::GetBlobs();
    ASSERT_EQ(blobs.size(), 2u);
    EXPECT_EQ(blobs[0]->GetName(), kEvents);
    EXPECT_EQ(blobs[1]->GetName(), kOffers);
    for (const Nimbrel::Context::Blob* blob : blobs) {
        EXPECT_TRUE(blob->IsCompressing());
        EXPECT_FALSE(blob->IsPersistent());
    }
    EXPECT_EQ(Blobs::GetBlobs(), blobs);
}

TEST_F(NimbrelHelperBlobsTest, TwoSavesWithoutAChangeUploadOnce)
{
    EXPECT_EQ(SaveAndSend(), Uploads()) << "nothing has changed since the chunks were made";
    SetDocument(kEvents, {{"session", 3}, {"first", {{"day", 1}}}});
    EXPECT_EQ(SaveAndSend(), (Uploads{{kEvents, R"({"first":{"day":1},"session":3})"}}));
    EXPECT_EQ(SaveAndSend(), Uploads());
    SetDocument(kOffers, {{"shown", {7}}});
    EXPECT_EQ(SaveAndSend(), (Uploads{{kOffers, R"({"shown":[7]})"}}));
}

TEST_F(NimbrelHelperBlobsTest, ADocumentTheBackendClearedIsRemovedAndTheNextChangeUploads)
{
    SetDocument(kEvents, {{"session", 4}});
    ASSERT_EQ(SaveAndSend(), (Uploads{{kEvents, R"({"session":4})"}}));

    // The client clears every registered blob the answer leaves out: the other one is sent as it is.
    AnswerWithBlobs({{kEvents, nullptr}, {kOffers, PackedText("{}")}});
    EXPECT_EQ(SaveAndSend(), Uploads());
    EXPECT_EQ(DataIniter::FindBlobValue("session", kEvents), nullptr);

    // The text last uploaded, but the backend no longer holds it.
    SetDocument(kEvents, {{"session", 4}});
    EXPECT_EQ(SaveAndSend(), (Uploads{{kEvents, R"({"session":4})"}}));
}

TEST_F(NimbrelHelperBlobsTest, AReceivedDocumentIsNotUploadedBack)
{
    SetDocument(kEvents, {{"session", 2}});
    ASSERT_EQ(SaveAndSend(), (Uploads{{kEvents, R"({"session":2})"}}));
    const struct
    {
        const char* sent;
        json stored;
    } cases[] = {
        {R"({"session":2})", {{"session", 2}}},                                     // the local copy
        {R"({ "session": 9, "day" : [1, 2] })", {{"day", {1, 2}}, {"session", 9}}}, // another, not compact
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        AnswerWithBlobs({{kEvents, PackedText(c.sent)}, {kOffers, PackedText("{}")}});
        EXPECT_EQ(SaveAndSend(), Uploads()) << "the answer's own request";
        EXPECT_EQ(DataIniter::GetBlob(kEvents), c.stored);
        EXPECT_EQ(SaveAndSend(), Uploads());
    }
}

TEST_F(NimbrelHelperBlobsTest, ACopyThatIsNotAnObjectLeavesTheLocalDocumentAsItWas)
{
    SetDocument(kEvents, {{"session", 5}});
    ASSERT_EQ(SaveAndSend(), (Uploads{{kEvents, R"({"session":5})"}}));
    for (const char* sent : {"[1, 2]", "{\"session\": ", "7"}) {
        SCOPED_TRACE(sent);
        TestSupport::LogCapture log;
        AnswerWithBlobs({{kEvents, PackedText(sent)}, {kOffers, PackedText("{}")}});
        EXPECT_EQ(SaveAndSend(), Uploads()) << "the answer's own request";
        EXPECT_EQ(DataIniter::GetBlob(kEvents), json({{"session", 5}}));
        EXPECT_TRUE(log.Contains("Blobs: \"Events\" is not a JSON object; the local document is kept\n"))
            << log.Text();
        EXPECT_EQ(SaveAndSend(), Uploads());
    }
}

TEST_F(NimbrelHelperBlobsTest, ADocumentAboveTheLimitIsNeverUploaded)
{
    const size_t limit = Blobs::Chunk::kMaxUploadLength;
    ASSERT_EQ(limit, 1048575u);
    const json small = {{"session", 1}};
    const json atLimit = DocumentOfLength(limit, 'a');
    const json above = DocumentOfLength(limit + 1, 'b');
    // Back to the small document after the long one: it goes up again, because the long one's text
    // is what the chunk last saw.
    const struct
    {
        const char* step;
        json document;
        bool uploads;
    } steps[] = {
        {"small", small, true},       {"above", above, false},         {"above again", above, false},
        {"small again", small, true}, {"at the limit", atLimit, true}, {"above after it", above, false},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        SetDocument(kEvents, s.document);
        const Uploads uploads = SaveAndSend();
        if (s.uploads)
            EXPECT_EQ(uploads, (Uploads{{kEvents, s.document.dump()}}));
        else
            EXPECT_EQ(uploads, Uploads());
    }
}
}
