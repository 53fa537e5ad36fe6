// Offer scripts as resources for tests that need running offers: a folder of the test's own in front
// of the file system, the asset module's resource manager over it, and script resources written there.
// The current Lua state (the test's, else one of the rig's own) runs them, so the rig is made after the
// test's state and goes before it. A manager
// given joins the event bus as the game's does (unless it already has) and loses its offers with the
// rig. The asset module of the test is used when there is one. Script errors are collected instead of
// ending the test.
#pragma once

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Core/Application/ovEventDispatcher.h"
#include "Framework/Core/Assets/ovAssetModule.h"
#include "Framework/Core/Script/Lua/ovFunction.h"
#include "Framework/Core/Script/Lua/ovLuaState.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVFS/Volume_FopenDir.h"
#include "Src/Offers/sh_OfferData.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/UI/Controllers/sh_ResourceHelper.h"
#include "Src/sh_ServerManager.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{
class OfferScriptsRig
{
public:
    // A module with the two required functions and nothing else.
    static constexpr const char* kPlainModule =
        "return { Created = function() end, Removed = function() end }";
    static constexpr const char* kPlainScript = "Script:Offers.Plain";

    explicit OfferScriptsRig(Skyhaul::OfferManager* offers = nullptr) : m_Offers(offers)
    {
        if (!Orvane::LuaState::GetCurrent())
            m_Lua = std::make_unique<Orvane::LuaState>(true);
        Plinth::VirtualFileSystem::Mount(&m_Volume, Plinth::VirtualFileSystem::kMountFront);
        m_Resources = Orvane::CAssetModule::FindResourceManager();
        if (!m_Resources) {
            m_Assets = std::make_unique<Orvane::CAssetModule>("");
            m_Assets->SetContext(&m_Context, &m_Dispatcher);
            EXPECT_TRUE(m_Assets->Init());
            m_Resources = m_Assets->GetResourceManager();
        }
        m_PreviousHelperResources = Skyhaul::ResourceHelper::GetResourceManager();
        if (m_PreviousHelperResources != m_Resources)
            Skyhaul::ResourceHelper::SetResourceManager(m_Resources);
        // A copy, which the rig owns.
        m_PreviousOnError.reset(Orvane::LuaState::GetErrorCallback());
        Orvane::LuaState::SetErrorCallback(&m_OnError);
        if (m_Offers && !m_Offers->IsRegisteredAsEventHandler()) {
            m_Offers->Init();
            m_Joined = true;
        }
        AddScript(kPlainScript, kPlainModule);
    }
    ~OfferScriptsRig()
    {
        if (m_Offers)
            m_Offers->RemoveAllOffers();
        if (m_Joined)
            m_Offers->UnregisterAsEventHandler();
        Orvane::LuaState::SetErrorCallback(m_PreviousOnError.get());
        if (m_PreviousHelperResources != m_Resources)
            Skyhaul::ResourceHelper::SetResourceManager(m_PreviousHelperResources);
        if (m_Assets)
            m_Assets->Shutdown();
        if (m_Lua) {
            m_Lua.reset();
            Orvane::LuaState::SetCurrent(nullptr);
        }
        Plinth::VirtualFileSystem::Unmount(&m_Volume);
    }
    OfferScriptsRig(const OfferScriptsRig&) = delete;
    OfferScriptsRig& operator=(const OfferScriptsRig&) = delete;

    Orvane::CResourceManager& Resources() { return *m_Resources; }
    const TempDir& Folder() const { return m_Folder; }
    const std::vector<std::string>& Errors() const { return m_Errors; }

    // Registers the script resource `name` over a file of that source.
    void AddScript(const std::string& name, const std::string& source)
    {
        AddScriptTo(Resources(), m_Folder, name, source);
    }
    // The same with another resource manager, over a folder that its file system reads.
    static void AddScriptTo(Orvane::CResourceManager& resources, const TempDir& folder,
                            const std::string& name, const std::string& source)
    {
        static int32_t scripts = 0;
        const std::string file = "offer_script_" + std::to_string(++scripts);
        folder.WriteFile(file + ".lua", source);
        folder.WriteFile(file + ".res",
                         "<Resources><Directory Path=\"\" ExplicitDir=\"True\"><Script Name=\"" + name +
                             "\" FileName=\"" + file + "\"/></Directory></Resources>");
        resources.LoadDescriptors((file + ".res").c_str(), nullptr);
    }

    // An offer from the server without a package, running the script.
    static Skyhaul::Offers::OfferData Offer(int32_t id, nlohmann::json data = nlohmann::json::object(),
                                            const char* script = kPlainScript)
    {
        Skyhaul::Offers::OfferData offer;
        offer.id = id;
        offer.data = std::move(data);
        offer.data["script"] = script;
        offer.data["contentAvailable"] = "false";
        offer.script = script;
        offer.deletable = true;
        return offer;
    }

    // The offer becomes one of the server manager's current offers (which posts "OFFER_DELETED" and
    // "OFFER_CHANGED").
    static void Publish(Skyhaul::ServerManager& server, const Skyhaul::Offers::OfferData& offer)
    {
        server.SetOffer(offer.id, offer);
        server.CheckOfferDLC(offer.id);
        ASSERT_EQ(server.GetOffers().count(offer.id), 1u) << offer.id;
    }
    // An offer of that type published to the running server manager.
    static void PublishOfType(int32_t id, const char* type, nlohmann::json data = nlohmann::json::object())
    {
        data["typeName"] = type;
        Skyhaul::ServerManager* server = Skyhaul::ServerManager::GetInstance();
        ASSERT_NE(server, nullptr);
        Publish(*server, Offer(id, std::move(data)));
    }
    // Published, and the offer manager runs it.
    static void Run(Skyhaul::ServerManager& server, Skyhaul::OfferManager& offers,
                    const Skyhaul::Offers::OfferData& offer)
    {
        Publish(server, offer);
        offers.ProcessOffer(offer.id);
        ASSERT_TRUE(offers.HasOffer(offer.id)) << offer.id;
    }

private:
    void OnError(const char* message, const Orvane::LuaObject*) { m_Errors.emplace_back(message); }

    std::unique_ptr<Orvane::LuaState> m_Lua;
    Skyhaul::OfferManager* m_Offers;
    TempDir m_Folder;
    CVolumeDir_Ios m_Volume{m_Folder.Path().c_str()};
    Orvane::CEventDispatcher m_Dispatcher;
    Orvane::CAppContext m_Context;
    std::unique_ptr<Orvane::CAssetModule> m_Assets;
    Orvane::CResourceManager* m_Resources = nullptr;
    Orvane::CResourceManager* m_PreviousHelperResources = nullptr;
    bool m_Joined = false;
    const Orvane::FunctionMember<void, OfferScriptsRig, const char*, const Orvane::LuaObject*> m_OnError{
        this, &OfferScriptsRig::OnError};
    std::unique_ptr<Orvane::LuaState::ErrorCallback> m_PreviousOnError;
    std::vector<std::string> m_Errors;
};
}
