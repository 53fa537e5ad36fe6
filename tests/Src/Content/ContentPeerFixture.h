// The content helper on a real client opened against the local peer, with a content host of its own:
// the player data over a live bus, the bridge's stand-in reporting a connection, a bare dialog
// manager whose popup queue shows what failures raise, and the crash reporter's journal.
#pragma once

#include "Nimbrel/Context/DLC.h"
#include "Nimbrel/Context/DLCFile.h"
#include "Nimbrel/Utils/RequestChannels.h"
#include "Sdk/Firebase/Firebase.h"
#include "Src/Content/sh_DLC_Helper.h"
#include "Src/GameDataRig.h"
#include "Src/Network/sh_Nimbrel_Helper.h"
#include "Src/UI/Units/sh_DialogManager.h"
#include "Src/sh_GameData.h"
#include "support/DownloadFixture.h"
#include "support/JsonLines.h"
#include "support/ZipWriter.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{
class ContentPeerFixture : public DownloadFixture
{
protected:
    void SetUp() override
    {
        DownloadFixture::SetUp();
        firebase::Reset();
        firebase::SetJournalPath(m_JournalDir.Path() + "journal.jsonl");
        m_Data = std::make_unique<GameDataRig>();
        m_Dialogs = std::make_unique<Skyhaul::DialogManager>();
        Skyhaul::Nimbrel_Helper::SetInstance(&bridge);
        Skyhaul::Nimbrel_Helper::SetInternetConnected(true);
        Skyhaul::Nimbrel_Helper::SetSessionAlive(true);
        AddHost();
    }

    void TearDown() override
    {
        // The helper hears of the client's downloads: the client goes first.
        ResetClient();
        Skyhaul::DLC_Helper::SetInstance(nullptr);
        m_Helper.reset();
        Skyhaul::Nimbrel_Helper::SetManager(nullptr);
        Skyhaul::Nimbrel_Helper::SetInstance(nullptr);
        DownloadFixture::TearDown();
        nlohmann::json none;
        Skyhaul::GameData::SetGameConfig(none);
        m_Dialogs.reset();
        m_Data.reset();
        firebase::Reset();
    }

    // Opens the client's session with the peer and makes the helper on its content context.
    void StartHelper()
    {
        StartClient();
        ASSERT_TRUE(PumpUntilOpened());
        m_Helper = std::make_unique<Skyhaul::DLC_Helper>(&Content());
        Skyhaul::DLC_Helper::SetInstance(m_Helper.get());
        Skyhaul::Nimbrel_Helper::SetManager(&Client());
    }
    Skyhaul::DLC_Helper& Helper() { return *m_Helper; }

    // Serves name (".zip") holding one file, the name without ".zip", and answers its list entry.
    nlohmann::json ServeEntry(const std::string& name, const std::string& unpacked)
    {
        const std::string inner = name.substr(0, name.size() - 4);
        const std::string zip = WriteZip({ZipEntry::Deflated(inner, unpacked)});
        Serve(0, name, zip);
        return {{"p", "content"}, {"h", ServicesPeer::Peer::Md5Hex(unpacked)}, {"s", zip.size()}};
    }
    // A content list of the first host with these entries.
    void List(const nlohmann::json& files)
    {
        ASSERT_TRUE(Content().ParseDLC(
            {{"cid", "list-" + std::to_string(++m_Lists)}, {"href", {HostName(0)}}, {"files", files}},
            false));
    }
    // Frames of the client and the helper (dt seconds each) until done() holds.
    [[nodiscard]] bool PumpHelper(const std::function<bool()>& done, float dt = 0.016f)
    {
        for (int frame = 0; frame < kDownloadFrames; ++frame) {
            Client().Update(0.016f);
            m_Helper->Update(dt);
            if (done() || Plinth::WaitUntil(done, kFrameSeconds))
                return true;
        }
        ADD_FAILURE() << "the awaited content state did not come";
        return false;
    }
    [[nodiscard]] bool PumpUntilChecked()
    {
        return PumpHelper([this] { return !Helper().IsGameConfigChecking(); });
    }

    // The crash reporter's recorded errors, as "domain: message".
    std::vector<std::string> RecordedErrors() const
    {
        std::vector<std::string> errors;
        for (const nlohmann::json& call : ReadJsonLines(m_JournalDir.Path() + "journal.jsonl")) {
            if (call.value("call", "") == "CrashReports.RecordError")
                errors.push_back(call.value("domain", "") + ": " +
                                 call.at("userInfo").value("Message", std::string()));
        }
        return errors;
    }
    // The crash reporter's custom keys, as "key=value".
    std::vector<std::string> CustomValues() const
    {
        std::vector<std::string> values;
        for (const nlohmann::json& call : ReadJsonLines(m_JournalDir.Path() + "journal.jsonl")) {
            if (call.value("call", "") == "CrashReports.SetCustomValue" &&
                call.value("key", "") != "BUILD_TYPE")
                values.push_back(call.value("key", "") + "=" +
                                 (call.at("value").is_string() ? call.at("value").get<std::string>()
                                                               : call.at("value").dump()));
        }
        return values;
    }
    // The telemetry lines waiting in the session's sender.
    std::string PendingTelemetry() { return Sender().GetChannels().GetEvents().GetPending().dump(); }
    std::vector<std::string> QueuedPopups() const { return m_Dialogs->GetQueuedPopups(); }
    Skyhaul::DialogManager& Dialogs() { return *m_Dialogs; }
    std::vector<std::string>& Posted() { return m_Data->Posted(); }
    Skyhaul::GameData& Data() { return m_Data->Data(); }

    Skyhaul::Nimbrel_Helper bridge;

private:
    TempDir m_JournalDir;
    std::unique_ptr<GameDataRig> m_Data;
    std::unique_ptr<Skyhaul::DialogManager> m_Dialogs;
    std::unique_ptr<Skyhaul::DLC_Helper> m_Helper;
    int m_Lists = 0;
};
}
