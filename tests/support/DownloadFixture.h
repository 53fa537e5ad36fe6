// Content downloads for the client's tests: a client whose storage is a fresh folder, started against
// the local peer, content servers of their own (one peer per download host, each serving its own
// folder), and recording listeners in the game's place and in the content context's.
#pragma once

#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/DLCFile.h"
#include "Nimbrel/Utils/DownloadListener.h"
#include "support/PeerFixture.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{
// The game's listener: every call with a copy of what the entry said then.
class RecordingDownloadListener : public Nimbrel::Utils::DownloadListener
{
public:
    struct Call
    {
        std::string kind; // "fail", "progress", "finish"
        std::string name;
        Error error = Other;
        uint64_t done = 0;
        uint64_t total = 0;
        int32_t status = 0;
        bool downloading = false;
        const Nimbrel::Context::DLCFile* file = nullptr;
    };

    void OnFail(Nimbrel::Context::DLCFile* file, Error error) override { Record("fail", file, error, 0, 0); }
    void OnProgress(Nimbrel::Context::DLCFile* file, uint64_t done, uint64_t total) override
    {
        Record("progress", file, Other, done, total);
    }
    void OnFinish(Nimbrel::Context::DLCFile* file) override { Record("finish", file, Other, 0, 0); }

    // The fail and finish calls: a download's end.
    std::vector<Call> Ends() const
    {
        std::vector<Call> ends;
        for (const Call& call : calls) {
            if (call.kind != "progress")
                ends.push_back(call);
        }
        return ends;
    }

    std::vector<Call> calls;

private:
    void Record(const char* kind, Nimbrel::Context::DLCFile* file, Error error, uint64_t done, uint64_t total)
    {
        calls.push_back(
            {kind, file->GetName(), error, done, total, file->GetStatus(), file->IsDownloading(), file});
    }
};

// The downloaders' listener: their calls come from their own threads.
class RecordingDownloads : public Nimbrel::Utils::DownloadListenerI
{
public:
    struct Outcome
    {
        int id = 0;
        bool finished = false;
        Nimbrel::Utils::DownloadListener::Error error = Nimbrel::Utils::DownloadListener::Other;
    };

    void OnFail(int id, Nimbrel::Utils::DownloadListener::Error error) override { Add({id, false, error}); }
    void OnProgress(int, uint64_t, uint64_t) override {}
    void OnFinish(int id) override { Add({id, true, Nimbrel::Utils::DownloadListener::Other}); }

    std::vector<Outcome> Outcomes() const
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Outcomes;
    }
    size_t Count() const { return Outcomes().size(); }

private:
    void Add(const Outcome& outcome)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Outcomes.push_back(outcome);
        }
        Announce();
    }

    mutable std::mutex m_Mutex;
    std::vector<Outcome> m_Outcomes;
};

class DownloadFixture : public PeerFixture
{
protected:
    void SetUp() override
    {
        PeerFixture::SetUp();
        platform.documentsFolder = storage.Path();
        platform.cachesFolder = storage.Path() + "caches/";
    }

    void TearDown() override
    {
        PeerFixture::TearDown();
        for (std::unique_ptr<ServicesPeer::Peer>& host : m_Hosts)
            host->Stop();
    }

    // A content server of its own: a started peer serving the files of its folder at "/content".
    ServicesPeer::Peer& AddHost()
    {
        m_HostFolders.push_back(std::make_unique<TempDir>());
        m_Hosts.push_back(std::make_unique<ServicesPeer::Peer>());
        ServicesPeer::Peer& host = *m_Hosts.back();
        const nlohmann::json scenario = {
            {"content", {{"path", "/content"}, {"folder", m_HostFolders.back()->Path()}}}};
        std::string error;
        EXPECT_TRUE(host.Configure(scenario.dump(), &error)) << error;
        EXPECT_TRUE(host.Start(&error)) << error;
        return host;
    }
    ServicesPeer::Peer& Host(size_t index) { return *m_Hosts.at(index); }
    // Puts a file into a host's folder, under the entry's folder "content" of the list.
    void Serve(size_t index, const std::string& name, const std::string& bytes)
    {
        m_HostFolders.at(index)->WriteFile(name, bytes);
    }
    // "127.0.0.1:<port>" of a host, as a list's "href" names it.
    std::string HostName(size_t index) const
    {
        return "127.0.0.1:" + std::to_string(m_Hosts.at(index)->Port());
    }

    Nimbrel::Context::DLC& Content() { return *Client().GetDLC(); }

    // Runs frames until the listener has heard of as many ends.
    [[nodiscard]] bool PumpUntilEnds(const RecordingDownloadListener& listener, size_t count)
    {
        return PumpFrames([&] { return listener.Ends().size() >= count; });
    }
    // Frames at a game's pace until done() holds, each frame's wait cut short by any change the
    // client announces; every frame first moves the client's clocks on by advanceMs.
    [[nodiscard]] bool PumpFrames(const std::function<bool()>& done, uint64_t advanceMs = 0)
    {
        for (int frame = 0; frame < kDownloadFrames; ++frame) {
            if (advanceMs != 0)
                AdvanceClock(advanceMs);
            Client().Update(0.016f);
            if (done() || Plinth::WaitUntil(done, kFrameSeconds))
                return true;
        }
        ADD_FAILURE() << "the awaited download state did not come within " << kDownloadFrames << " frames";
        return false;
    }

    static constexpr int kDownloadFrames = 3000;
    static constexpr float kFrameSeconds = 0.01f;

    TempDir storage;

private:
    std::vector<std::unique_ptr<TempDir>> m_HostFolders;
    std::vector<std::unique_ptr<ServicesPeer::Peer>> m_Hosts;
};
}
