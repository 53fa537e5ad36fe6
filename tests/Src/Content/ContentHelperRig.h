// A content helper on the content context of a client that is never started (its storage a fresh
// folder), published as the game's helper while the rig lives. A test lists the game configuration
// in the content list and writes its local copy, and the helper's own check installs it.
#pragma once

#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/Thread.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "services-peer/Peer.h"
#include "support/MemoryPlatform.h"
#include "support/NullManagerListener.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>

namespace TestSupport
{
// Client frames until done() holds, each waiting for the background work it may need.
[[nodiscard]] inline bool PumpClientUntil(Nimbrel::Manager& client, const std::function<bool()>& done)
{
    constexpr int kFrames = 2000;
    constexpr float kFrameSeconds = 0.01f;
    for (int frame = 0; frame < kFrames; ++frame) {
        client.Update(0.016f);
        if (done() || Plinth::WaitUntil(done, kFrameSeconds))
            return true;
    }
    ADD_FAILURE() << "the awaited content state did not come";
    return false;
}

// A content list naming the configuration entry with the MD5 of text, and text as its local copy in
// the client's storage folder.
inline void ListGameConfig(Nimbrel::Context::DLC& content, const TempDir& storage, const std::string& text)
{
    storage.WriteFile(std::string("DLC/") + Skyhaul::DLC_Helper::kGameConfigFile, text);
    const nlohmann::json files = {{Skyhaul::DLC_Helper::kGameConfigEntry,
                                   {{"p", "config"}, {"h", ServicesPeer::Peer::Md5Hex(text)}, {"s", 10}}}};
    EXPECT_TRUE(
        content.ParseDLC({{"cid", "rig"}, {"href", nlohmann::json::array()}, {"files", files}}, false));
}

// Lists the document and lets the helper check and install it; false (and a failed test) when the
// check never ends or the configuration is not loaded.
[[nodiscard]] inline bool InstallGameConfig(Nimbrel::Manager& client, const TempDir& storage,
                                            Skyhaul::DLC_Helper& helper, const nlohmann::json& config)
{
    ListGameConfig(*client.GetDLC(), storage, config.dump());
    helper.CheckDownloadParseGameConfig();
    return PumpClientUntil(client, [&helper] { return !helper.IsGameConfigChecking(); }) &&
           helper.IsGameConfigLoaded();
}

class ContentHelperRig
{
public:
    ContentHelperRig()
    {
        platform.documentsFolder = storage.Path();
        platform.cachesFolder = storage.Path() + "caches/";
        m_Client = std::make_unique<Nimbrel::Manager>(&m_Listener, platform);
        m_Client->GetUtils()->SetProbeHosts({});
        m_Client->GetUtils()->SetPingUrls({});
        m_Helper = std::make_unique<Skyhaul::DLC_Helper>(m_Client->GetDLC());
        m_Previous = Skyhaul::DLC_Helper::GetInstance();
        Skyhaul::DLC_Helper::SetInstance(m_Helper.get());
    }
    ~ContentHelperRig()
    {
        Skyhaul::DLC_Helper::SetInstance(m_Previous);
        // The helper listens to the client's downloads: the client goes first.
        m_Client.reset();
        m_Helper.reset();
    }
    ContentHelperRig(const ContentHelperRig&) = delete;
    ContentHelperRig& operator=(const ContentHelperRig&) = delete;

    Skyhaul::DLC_Helper& Helper() { return *m_Helper; }
    Nimbrel::Manager& Client() { return *m_Client; }
    Nimbrel::Context::DLC& Content() { return *m_Client->GetDLC(); }

    void ListGameConfig(const std::string& text) { TestSupport::ListGameConfig(Content(), storage, text); }
    [[nodiscard]] bool InstallGameConfig(const nlohmann::json& config)
    {
        return TestSupport::InstallGameConfig(Client(), storage, Helper(), config);
    }
    [[nodiscard]] bool PumpUntil(const std::function<bool()>& done)
    {
        return PumpClientUntil(Client(), done);
    }

    TempDir storage;
    MemoryPlatform platform;

private:
    NullManagerListener m_Listener;
    std::unique_ptr<Nimbrel::Manager> m_Client;
    std::unique_ptr<Skyhaul::DLC_Helper> m_Helper;
    Skyhaul::DLC_Helper* m_Previous = nullptr;
};
}
