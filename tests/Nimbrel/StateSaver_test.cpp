/*
 * Checks that unsent requests survive a restart: StateSaver turns the host's queue into
 * Base64-encoded JSON in the platform store and later rebuilds request builders from it. A fake
 * host supplies the snapshot, the player id and the restoring flag, and collects what Enqueue
 * hands back. A short queue becomes one document under kStateKey; a long one, or one with a
 * request already sent, is split over numbered chunk keys. Restore loads the first document, and
 * each call of its continuation loads the next until the done callback runs. Tests usually queue,
 * save, replace the saver with NewSaver() to imitate a restart, and then restore.
 */
#include "Nimbrel/Utils/StateSaver.h"

#include "Nimbrel/Commands/BaseCommand.h"
#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "Nimbrel/Utils/SavedRequest.h"
#include "support/ClientFixture.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

using Nimbrel::Utils::RequestBuilder;
using Nimbrel::Utils::StateSaver;
using nlohmann::json;

namespace
{
// Stands in for the request sender. The queue holds plain pointers to builders owned by the
// fixture, while Enqueue takes ownership of what it is given, so restored builders live until the
// list is cleared.
class FakeHost : public StateSaver::Host
{
public:
    Snapshot TakeSnapshot() override
    {
        Snapshot snapshot;
        snapshot.figures = figures;
        std::vector<Nimbrel::Utils::SavedRequest>& requests = snapshot.requests;
        for (RequestBuilder* builder : queue) {
            // Queue order becomes saving order. The flag is true just for the builder that went
            // out; with inFlight null, no request is marked.
            requests.push_back(Nimbrel::Utils::SavedRequest::From(*builder, builder == inFlight));
            // Looked up with find so that a builder without blobs keeps whatever From gave it and
            // adds no empty entry to the map.
            auto it = blobs.find(builder);
            if (it != blobs.end())
                requests.back().blobs = it->second;
        }
        return snapshot;
    }
    void Enqueue(RequestBuilder* builder) override { restored.emplace_back(builder); }
    std::string GetPlayerId() override { return playerId; }
    bool IsRestoring() override { return restoring; }

    std::vector<RequestBuilder*> queue;
    // Listed in the queue too: the request that went out.
    RequestBuilder* inFlight = nullptr;
    std::vector<std::unique_ptr<RequestBuilder>> restored;
    std::string playerId = "p1";
    // Filled in order: session id, play time, the "p" figure, the request index, and whether an
    // open is on its way. {"s1", 1500, 2} is stored as "sess" with sid s1, t 1500 and p 2.
    SessionFigures figures;
    bool restoring = false;
    std::map<RequestBuilder*, std::map<std::string, std::string>> blobs;
};

class StateSaverTest : public TestSupport::ClientFixture
{
protected:
    StateSaver& Saver()
    {
        // Created on first use, so a test can set up the host before the saver exists. The host is
        // shared by each saver of a test, which is how its figures carry over a restart.
        if (!m_Saver)
            m_Saver = std::make_unique<StateSaver>(&Client(), m_Holder(), host);
        return *m_Saver;
    }
    // Imitates a restart. The platform store survives, and so does host.queue: a Save after this
    // writes the old queue again unless the test empties it.
    void NewSaver()
    {
        m_Saver.reset();
        host.restored.clear();
    }
    Nimbrel::Utils::RequestBuildersHolder& m_Holder()
    {
        if (!m_HolderObject)
            m_HolderObject = std::make_unique<Nimbrel::Utils::RequestBuildersHolder>(&Client());
        return *m_HolderObject;
    }
    // The fixture keeps the command alive because builders are given a bare pointer to it. The
    // last constructor argument, 1 or 0, is what makes it restorable.
    Nimbrel::Commands::BaseCommand* Command(const std::string& name, bool restorable)
    {
        m_Commands.push_back(
            std::make_unique<Nimbrel::Commands::BaseCommand>(&Client(), name.c_str(), 1, restorable ? 1 : 0));
        return m_Commands.back().get();
    }
    // Finds one of the client's own commands, which the saver treats differently from those made
    // by Command(). Gives null for an unknown name.
    Nimbrel::Commands::BaseCommand* ClientCommand(const std::string& name)
    {
        for (auto* command : Client().GetCommands()) {
            if (command->GetName() == name)
                return command;
        }
        return nullptr;
    }
    // A batch in the sender's queue: each command with the payload {"i": its index}.
    RequestBuilder* Queued(const std::vector<Nimbrel::Commands::BaseCommand*>& commands)
    {
        m_Builders.push_back(std::make_unique<RequestBuilder>(&Client(), 0.0f));
        RequestBuilder* builder = m_Builders.back().get();
        // The index in the payload shows later which commands survived and whether names and
        // payloads still line up: {"i": 20} is the twenty-first command of its batch.
        for (size_t i = 0; i < commands.size(); ++i) {
            json payload = {{"i", static_cast<int>(i)}};
            builder->AddCommand(commands[i], &payload, nullptr);
        }
        host.queue.push_back(builder);
        return builder;
    }
    // Nothing stored gives a null value. Text that isn't Base64 fails the test but carries on, and
    // text that isn't JSON gives a discarded value instead of throwing.
    json Stored(const std::string& key)
    {
        const std::string text = platform.GetStoredString(key);
        if (text.empty())
            return json();
        std::string decoded;
        EXPECT_TRUE(Nimbrel::Utils::DecodeBase64(text, decoded)) << key;
        return json::parse(decoded, nullptr, false);
    }
    // Plants a document without going through Save, so a test can restore content that the saver
    // itself didn't write.
    void StoreDocument(const std::string& key, const json& document)
    {
        platform.stored[key] = Nimbrel::Utils::EncodeBase64(document.dump());
    }
    std::vector<std::string> RestoredCommands()
    {
        std::vector<std::string> texts;
        for (auto& builder : host.restored)
            texts.push_back(builder->Build(nullptr).GetBody()["cmd"].get<std::string>());
        return texts;
    }

    FakeHost host;

private:
    // Members are destroyed in reverse order, so the saver, declared last, goes before the
    // builders, the commands, the holder and the host it was given. Moving it up would leave it
    // with dangling references during teardown.
    std::unique_ptr<Nimbrel::Utils::RequestBuildersHolder> m_HolderObject;
    std::vector<std::unique_ptr<Nimbrel::Commands::BaseCommand>> m_Commands;
    std::vector<std::unique_ptr<RequestBuilder>> m_Builders;
    std::unique_ptr<StateSaver> m_Saver;
};

TEST_F(StateSaverTest, OneBatchIsOneDocumentWithRestorableNamesMarked)
{
    Queued({Command("complete-task", true), Command("upd-tasks", false)});
    host.figures = {"s1", 1500, 2};
    Saver().Save();
    const json stored = Stored(StateSaver::kStateKey);
    // Names are joined with ":" and each restorable one gets "sc#" in front. The "ccd" array holds
    // the payloads in the same order, one for each name.
    EXPECT_EQ(stored, json::parse(R"({"cmd": "sc#complete-task:upd-tasks", "pid": "p1",
        "ccd": [{"i": 0}, {"i": 1}], "blobs": {}, "sess": {"sid": "s1", "t": 1500.0, "p": 2}, "ri": 0})"));
    EXPECT_TRUE(platform.GetStoredString(StateSaver::ChunkKey(0)).empty());

    // Without play time "sess" has the id only; without a session id there is none.
    host.figures = {"s1", 0, 2};
    Saver().Save();
    // With a play time of 0 both "t" and "p" are dropped, although "p" was set to 2.
    EXPECT_EQ(Stored(StateSaver::kStateKey)["sess"], json({{"sid", "s1"}}));
    host.figures = {};
    Saver().Save();
    EXPECT_FALSE(Stored(StateSaver::kStateKey).contains("sess"));
}

TEST_F(StateSaverTest, LongQueuesAreStoredInChunksAndNoStaleChunkStays)
{
    // The expected sizes below rest on this limit: 45 commands split into 20, 20 and 5. If the
    // default changes, this line fails first and explains the rest.
    ASSERT_EQ(Client().GetSettings()->GetMaxSavedCommands(), 20);
    std::vector<Nimbrel::Commands::BaseCommand*> commands;
    for (int i = 0; i < 45; ++i)
        commands.push_back(Command("c" + std::to_string(i), false));
    RequestBuilder* batch = Queued(commands);
    host.blobs[batch] = {{"profile", "data"}};
    Saver().Save();
    EXPECT_EQ(platform.GetStoredString(StateSaver::kStateKey), "");
    const json first = Stored(StateSaver::ChunkKey(0));
    const json second = Stored(StateSaver::ChunkKey(1));
    const json third = Stored(StateSaver::ChunkKey(2));
    EXPECT_EQ(first["ccd"].size(), 20u);
    EXPECT_EQ(first["blobs"], json({{"profile", "data"}}));
    EXPECT_EQ(first["cmd"].get<std::string>().substr(0, 6), "c0:c1:");
    EXPECT_EQ(second["ccd"].size(), 20u);
    // Blobs belong to the batch and not to single commands, so they are written with its first
    // chunk and not repeated in the later ones.
    EXPECT_FALSE(second.contains("blobs"));
    EXPECT_EQ(second["ccd"][0], json({{"i", 20}}));
    EXPECT_EQ(third["cmd"], "c40:c41:c42:c43:c44");
    EXPECT_TRUE(third["sess"].is_null());
    EXPECT_EQ(third["pid"], "p1");
    EXPECT_EQ(platform.GetStoredString(StateSaver::ChunkKey(3)), "");

    host.queue.clear();
    // 25 commands need two chunks, 20 and 5. The third chunk of the earlier save must be removed,
    // or a restore would go on after chunk 1 and send old commands again.
    Queued(std::vector<Nimbrel::Commands::BaseCommand*>(commands.begin(), commands.begin() + 25));
    Saver().Save();
    EXPECT_EQ(Stored(StateSaver::ChunkKey(0))["ccd"].size(), 20u);
    EXPECT_EQ(Stored(StateSaver::ChunkKey(1))["cmd"], "c20:c21:c22:c23:c24");
    EXPECT_EQ(platform.GetStoredString(StateSaver::ChunkKey(2)), "");
}

TEST_F(StateSaverTest, ARequestThatWentOutIsStoredFirstWithItsOwnSessionAndIndex)
{
    RequestBuilder* sent = Queued({Command("a", true), Command("b", false)});
    // The body holds its own player, session and index, and "p0" differs on purpose from the
    // host's "p1": a request that went out has to be stored with what it was sent with.
    sent->GetRequestData().GetBody()["data"] = {{"sess", {{"sid", "s0"}}}, {"ri", 7}, {"pid", "p0"}};
    sent->GetRequestData().SetSendTime(1);
    host.inFlight = sent;
    host.figures = {"s0", 0, 0, 7, false};
    // Three commands would fit one document, but the unsent one must not be merged into the
    // request already sent, which has to be repeated under its own index 7. Hence two chunks.
    Queued({Command("c", false)});
    Saver().Save();
    EXPECT_EQ(platform.GetStoredString(StateSaver::kStateKey), "");
    EXPECT_EQ(Stored(StateSaver::ChunkKey(0)), json::parse(R"({"cmd": "sc#a:b", "pid": "p0",
        "ccd": [{"i": 0}, {"i": 1}], "blobs": {}, "sess": {"sid": "s0"}, "ri": 7})"));
    // What never went out takes the index after the one in flight.
    EXPECT_EQ(Stored(StateSaver::ChunkKey(1)), json::parse(R"({"cmd": "c", "pid": "p1", "ccd": [{"i": 0}],
        "blobs": {}, "sess": {"sid": "s0"}, "ri": 8})"));

    NewSaver();
    // The host now reports another session and index. The restored requests must still carry s0
    // with 7 and 8 from the store, not s9 and 3.
    host.figures = {"s9", 0, 0, 3, false};
    Saver().Restore(nullptr);
    ASSERT_EQ(host.restored.size(), 1u);
    const json first = host.restored[0]->Build(nullptr).GetBody();
    EXPECT_EQ(first["cmd"], "a:b");
    EXPECT_EQ(first["data"]["ri"], 7);
    EXPECT_EQ(first["data"]["sess"], json({{"sid", "s0"}}));
    Saver().GetRestoreContinuation()();
    ASSERT_EQ(host.restored.size(), 2u);
    const json second = host.restored[1]->Build(nullptr).GetBody();
    EXPECT_EQ(second["cmd"], "c");
    EXPECT_EQ(second["data"]["ri"], 8);

    // Once it is confirmed the rest fits one document, and the chunks go in the same write.
    host.queue.erase(host.queue.begin());
    host.inFlight = nullptr;
    host.figures = {"s0", 0, 0, 8, false};
    Saver().Save();
    EXPECT_EQ(Stored(StateSaver::kStateKey)["ri"], 8);
    EXPECT_EQ(platform.GetStoredString(StateSaver::ChunkKey(0)), "");
    EXPECT_EQ(platform.GetStoredString(StateSaver::ChunkKey(1)), "");

    // While an open is on its way the last session's id and a restarted index would name requests
    // it answered: the commands go without either.
    host.figures = {"s0", 0, 0, 0, true};
    Saver().Save();
    EXPECT_TRUE(Stored(StateSaver::kStateKey)["sess"].is_null());
    NewSaver();
    Saver().Restore(nullptr);
    ASSERT_EQ(host.restored.size(), 1u);
    const json data = host.restored[0]->Build(nullptr).GetBody()["data"];
    EXPECT_FALSE(data.contains("ri"));
    EXPECT_FALSE(data.contains("sess"));
}

TEST_F(StateSaverTest, RestoreLoadsOneChunkPerContinuationThenFinishes)
{
    std::vector<Nimbrel::Commands::BaseCommand*> commands;
    for (int i = 0; i < 45; ++i)
        commands.push_back(Command("c" + std::to_string(i), i == 44));
    Queued(commands);
    Saver().Save();
    NewSaver();

    int done = 0;
    // Restore loads the first chunk by itself, before any continuation call. For three chunks the
    // continuation runs three times: two load the rest, and the third finds nothing more and calls
    // done.
    Saver().Restore([&] { ++done; });
    ASSERT_EQ(host.restored.size(), 1u);
    auto continuation = Saver().GetRestoreContinuation();
    ASSERT_TRUE(continuation);
    // Each call may come through a copy the sender took: they share the chunk number.
    continuation();
    Saver().GetRestoreContinuation()();
    EXPECT_EQ(host.restored.size(), 3u);
    EXPECT_EQ(done, 0);
    continuation();
    EXPECT_EQ(done, 1);
    const std::vector<std::string> sent = RestoredCommands();
    EXPECT_EQ(sent[0].substr(0, 6), "c0:c1:");
    // c44 was saved as restorable, yet its name comes back without "sc#": the mark belongs to the
    // stored form and is not sent.
    EXPECT_EQ(sent[2], "c40:c41:c42:c43:c44");
    json body = host.restored[1]->Build(nullptr).GetBody();
    EXPECT_EQ(body["data"]["ccd"][0], json({{"i", 20}}));
    EXPECT_EQ(body["data"]["pid"], "p1");
}

TEST_F(StateSaverTest, ARestoredRequestGoesOutWithoutTheRestorableMark)
{
    // "sess" and "ri" are missing here, and the document is still accepted; they are optional.
    StoreDocument(
        StateSaver::kStateKey,
        {{"cmd", "sc#a:b"}, {"pid", "p9"}, {"ccd", {{{"x", 1}}, json::object()}}, {"blobs", json::object()}});
    int done = 0;
    Saver().Restore([&] { ++done; });
    ASSERT_EQ(RestoredCommands(), (std::vector<std::string>{"a:b"}));
    // The player id comes from the document, not from the host, whose id is "p1". The request goes
    // out for the player who made it.
    EXPECT_EQ(host.restored[0]->GetRequestData().GetBody()["data"]["pid"], "p9");
    Saver().GetRestoreContinuation()();
    EXPECT_EQ(done, 1);
    EXPECT_EQ(host.restored.size(), 1u);

    // Nothing stored: done at once.
    NewSaver();
    platform.stored.clear();
    // With an empty store, done runs inside Restore itself, so a caller waiting for it isn't left
    // hanging.
    Saver().Restore([&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(host.restored.empty());
}

TEST_F(StateSaverTest, ClearCarriesRestorableCommandsOverUnlessDropped)
{
    Queued({Command("a", true), Command("b", false), Command("c", true)});
    // A batch with no commands but one blob, so that Clear has a blob to discard; the expected
    // document has empty "blobs".
    RequestBuilder* blobs = Queued({});
    host.blobs[blobs] = {{"save", "z"}};
    Saver().Save();
    Saver().Clear();
    // Clear rewrites the stored state instead of just deleting it. "b" goes together with its
    // payload, leaving indexes 0 and 2, and neither session nor request index is kept.
    EXPECT_EQ(Stored(StateSaver::kStateKey),
              json::parse(R"({"cmd": "sc#a:sc#c", "pid": "p1", "ccd": [{"i": 0}, {"i": 2}], "blobs": {}})"));

    // Saved again first, so that there are restorable commands for the drop flag to discard. With
    // the flag set, Clear leaves nothing under the key.
    Saver().Save();
    Saver().SetDropRestorable(true);
    Saver().Clear();
    EXPECT_EQ(platform.GetStoredString(StateSaver::kStateKey), "");
}

TEST_F(StateSaverTest, RegisteredBuildersGiveOnlyRestorableCommandsAndSessionCommandsStayOut)
{
    // Builders registered with the holder are a second source beside the host's queue. From them
    // only restorable commands are saved, so "plain" is lost and "kept" stays.
    auto* registered = new RequestBuilder(&Client(), 0.0f);
    json payload = json::object();
    registered->AddCommand(Command("plain", false), &payload, nullptr);
    registered->AddCommand(Command("kept", true), &payload, nullptr);
    m_Holder().AddBuilder(registered);
    ASSERT_NE(ClientCommand("open-session"), nullptr);
    Queued({ClientCommand("open-session"), ClientCommand("refresh"), Command("x", false),
            ClientCommand("close-session"), ClientCommand("get-subscriptions")});
    Saver().Save();
    // The holder's command comes before the queue's. "x" is saved although it isn't restorable,
    // because it was already queued, while the four session commands around it are skipped.
    EXPECT_EQ(Stored(StateSaver::kStateKey)["cmd"], "sc#kept:x");
    // "x" was third in its batch and keeps {"i": 2}, so a skipped command takes its payload out
    // with its name.
    EXPECT_EQ(Stored(StateSaver::kStateKey)["ccd"], json::parse(R"([{}, {"i": 2}])"));
}

TEST_F(StateSaverTest, BlobsWithoutCommandsTravelWithARefresh)
{
    // open-session isn't saved, so this batch is left with blobs and no command. A "refresh" with
    // an empty payload is written to carry them, which also keeps names and payloads equal in
    // number.
    RequestBuilder* batch = Queued({ClientCommand("open-session")});
    host.blobs[batch] = {{"profile", "abc"}, {"progress", "null"}};
    Saver().Save();
    EXPECT_EQ(Stored(StateSaver::kStateKey), json::parse(R"({"cmd": "refresh", "pid": "p1", "ccd": [{}],
        "blobs": {"profile": "abc", "progress": "null"}, "ri": 0})"));
    NewSaver();
    Saver().Restore(nullptr);
    ASSERT_EQ(host.restored.size(), 1u);
    json data = host.restored[0]->Build(nullptr).GetBody()["data"];
    EXPECT_EQ(data["blobs"], json({{"profile", "abc"}, {"progress", "null"}}));
}

TEST_F(StateSaverTest, WithoutAPlayerIdNothingIsStoredAndTheOldStateGoes)
{
    Queued({Command("a", false)});
    Saver().Save();
    // Makes sure there is an old state to remove; without it the last check would pass on a store
    // that had been empty throughout.
    ASSERT_NE(platform.GetStoredString(StateSaver::kStateKey), "");
    host.playerId = "";
    Saver().Save();
    EXPECT_EQ(platform.GetStoredString(StateSaver::kStateKey), "");
}

TEST_F(StateSaverTest, SaveRequestsWaitForTheUpdateAndNeverRunWhileRestoring)
{
    Queued({Command("a", false)});
    // Saving and restoring use the same keys, so a save in the middle of a restore could overwrite
    // chunks that haven't been loaded yet. Both the immediate and the delayed request must write
    // nothing.
    host.restoring = true;
    Saver().RequestSave(0);
    Saver().RequestSave(1);
    Saver().OnUpdate();
    EXPECT_EQ(platform.GetStoredString(StateSaver::kStateKey), "");
    host.restoring = false;
    Saver().RequestSave(1);
    // Two delayed requests before one update lead to a single save: the first OnUpdate writes, and
    // the second, after the store is emptied, finds nothing pending.
    Saver().RequestSave(7);
    EXPECT_EQ(platform.GetStoredString(StateSaver::kStateKey), "");
    Saver().OnUpdate();
    EXPECT_EQ(Stored(StateSaver::kStateKey)["cmd"], "a");
    // The pending request was used up by that save.
    platform.stored.clear();
    Saver().OnUpdate();
    EXPECT_EQ(platform.GetStoredString(StateSaver::kStateKey), "");
    // A delay of 0 saves inside the call, without waiting for OnUpdate.
    Saver().RequestSave(0);
    EXPECT_EQ(Stored(StateSaver::kStateKey)["cmd"], "a");
}

TEST_F(StateSaverTest, DamagedStoredDocumentsRestoreNothingAndAreOverwritten)
{
    struct Case
    {
        const char* name;
        std::string text;
    };
    auto encoded = [](const std::string& text) { return Nimbrel::Utils::EncodeBase64(text); };
    // Each entry breaks one rule of the format: valid Base64, valid JSON, an object at the top,
    // the right type for each field, a name in "cmd", and as many payloads as names. "a:b" with
    // one payload fails, as does "a" with two.
    const Case cases[] = {
        {"not Base64", "!!!!"},
        {"a lone character", "Q"},
        {"not JSON", encoded("{\"cmd\": ")},
        {"an array", encoded("[1, 2]")},
        {"null", encoded("null")},
        {"cmd a number", encoded(R"({"cmd": 5, "pid": "p", "ccd": [{}]})")},
        {"ccd an object", encoded(R"({"cmd": "a", "pid": "p", "ccd": {}})")},
        {"fewer ccd than names", encoded(R"({"cmd": "a:b", "pid": "p", "ccd": [{}]})")},
        {"more ccd than names", encoded(R"({"cmd": "a", "pid": "p", "ccd": [{}, {}]})")},
        {"empty cmd", encoded(R"({"cmd": "", "pid": "p", "ccd": []})")},
        {"pid a number", encoded(R"({"cmd": "a", "pid": 1, "ccd": [{}]})")},
        {"blobs an array", encoded(R"({"cmd": "a", "pid": "p", "ccd": [{}], "blobs": []})")},
        {"sess a text", encoded(R"({"cmd": "a", "pid": "p", "ccd": [{}], "sess": "s"})")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewSaver();
        // The damaged text sits under both the single key and the first chunk key, so refusing one
        // form can't hide a restore from the other.
        platform.stored = {{StateSaver::kStateKey, c.text}, {StateSaver::ChunkKey(0), c.text}};
        int done = 0;
        Saver().Restore([&] { ++done; });
        // Refusing the state must still call done exactly once, or whoever waits for the restore
        // would never continue.
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(host.restored.empty());
        // The damaged state is not carried over, and the next save replaces it.
        Saver().Clear();
        EXPECT_EQ(platform.GetStoredString(StateSaver::kStateKey), "");
        EXPECT_EQ(platform.GetStoredString(StateSaver::ChunkKey(0)), "");
    }
    Queued({Command("a", false)});
    Saver().Save();
    EXPECT_EQ(Stored(StateSaver::kStateKey)["cmd"], "a");
}

// A stored state that is JSON but unusable is still not restored, and says so once, naming its key.
TEST_F(StateSaverTest, WrongTypedOrTooDeepStoredStateIsNotRestoredWithOneLine)
{
    // 300 nested arrays go beyond the 256 levels named in the expected message, while the text
    // remains well-formed JSON.
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const struct
    {
        const char* name;
        std::string text;
        std::string line;
    } cases[] = {
        {"cmd a number", R"({"cmd": 5, "pid": "p", "ccd": [{}]})",
         "StateSaver: Nimbrel::STATE holds a state of the wrong shape; it is not restored\n"},
        {"an array", "[1, 2]",
         "StateSaver: Nimbrel::STATE holds a state of the wrong shape; it is not restored\n"},
        {"ccd nested too deep", R"({"cmd": "a", "pid": "p", "ccd": [)" + deep + "]}",
         "JSON: Nimbrel::STATE is nested deeper than 256 levels; refused\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewSaver();
        platform.stored = {{StateSaver::kStateKey, Nimbrel::Utils::EncodeBase64(c.text)}};
        // Capturing starts just before Restore, because the log is compared as a whole: any other
        // line, or the same one twice, fails the case. The document nested too deep must give the
        // JSON message without the shape message after it.
        TestSupport::LogCapture log;
        int done = 0;
        Saver().Restore([&] { ++done; });
        EXPECT_EQ(done, 1);
        EXPECT_TRUE(host.restored.empty());
        EXPECT_EQ(log.Text(), c.line);
    }
}

TEST(StateSaverBase64, RoundTripsAndDecodesUpToTheFirstForeignCharacter)
{
    struct Case
    {
        std::string text, bytes;
        bool ok;
    };
    // Decoding stops at the first character outside the alphabet and keeps what it has:
    // "QUJD=garbage" and "QUJD\nQUJD" both give "ABC". Padding may be missing, as in "QQ". A
    // single leftover character holds just 6 bits, too few for a byte, so "QUJDQ" fails and its
    // output is empty.
    const Case cases[] = {
        {"", "", true},    {"QQ==", "A", true},           {"QUI=", "AB", true},        {"QUJD", "ABC", true},
        {"QQ", "A", true}, {"QUJD=garbage", "ABC", true}, {"QUJD\nQUJD", "ABC", true}, {"QUJDQ", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string bytes;
        EXPECT_EQ(Nimbrel::Utils::DecodeBase64(c.text, bytes), c.ok);
        EXPECT_EQ(bytes, c.bytes);
    }
    EXPECT_EQ(Nimbrel::Utils::EncodeBase64("AB"), "QUI=");
    // Covers each byte value, including zero and those above 127 that may be negative as char. 256
    // is 85 groups of three plus one byte, so the padded ending is exercised too.
    std::string every;
    for (int b = 0; b < 256; ++b)
        every += static_cast<char>(b);
    std::string back;
    ASSERT_TRUE(Nimbrel::Utils::DecodeBase64(Nimbrel::Utils::EncodeBase64(every), back));
    EXPECT_EQ(back, every);
}
}
