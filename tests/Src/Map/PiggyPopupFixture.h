// The piggy bank's smaller popups over the dialog manager: small layouts of our own with a bank skeleton
// ("PopIn" 0.4 s, "Idle" 1 s, "Break_1" to "Break_4" 0.2 s, "Break_Open" 1 s moving the slots
// "Text_Coins" and "Text_Gems" into sight, the three tier skins) or one without "Break_Open", every
// sound object playing one short sound, the bank's offer in the server manager, and the event manager
// in the managers list over the client's event module.
#pragma once

#include "Framework/Core/Sound/ovSoundModule.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/SoundFixture.h"
#include "Src/Map/sh_PopupPiggyBankMain.h"
#include "Src/Offers/OfferScriptsRig.h"
#include "Src/Offers/sh_OfferManager.h"
#include "Src/Quests/EventManagerRig.h"
#include "Src/Quests/sh_NimbrelEventManager.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Units/DialogManagerFixture.h"
#include "Src/UI/Units/sh_ObjectProperties.h"
#include "Src/sh_GameData.h"
#include "Src/sh_Manager.h"
#include "Src/sh_ServerManager.h"
#include "Src/sh_StateChanger.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <tinyxml2.h>

#include <memory>
#include <string>

namespace PiggyPopupTests
{
// Runs popup tests against a live dialog manager with sound, offers, player data and events set up
// around it. A test builds layouts from the string helpers, passes them with its unit list to
// LoadPiggyUnits, places the bank's offer with SetBank and reads the result back through TextOf,
// Visible, SoundOf and Playing. SetUp registers the sound and the skeletons before a layout can
// name them. The offer manager is a fixture member published through a static pointer, so TearDown
// has to clear that pointer before the fixture goes away.
constexpr int32_t kPiggyOffer = 7;

inline std::string PiggySkeletonJson(bool withOpening)
{
    // This first part ends without a comma and each later part begins with one, so the list stays
    // valid JSON with or without the opening animation.
    std::string animations =
        R"("PopIn": {"bones": {"root": {"scale": [{"time": 0, "x": 0, "y": 0}, {"time": 0.4, "x": 1, "y": 1}]}}},
  "Idle": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 0}]}}})";
    // Both angle keys are 0, so these four give only a name and a length of 0.2 s; nothing moves.
    for (int i = 1; i <= 4; ++i)
        animations +=
            ",\n  \"Break_" + std::to_string(i) +
            R"(": {"bones": {"root": {"rotate": [{"time": 0, "angle": 0}, {"time": 0.2, "angle": 0}]}}})";
    // The slot colours go from alpha 00 to ff by 0.5 s, while the coins bone keeps sliding to -50
    // until 1 s. The gems bone stays at its own x of 40.
    if (withOpening)
        animations += R"(,
  "Break_Open": {"bones": {"coins": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": -50, "y": 0}]}},
    "slots": {"Text_Coins": {"color": [{"time": 0, "color": "ffffff00"}, {"time": 0.5, "color": "ffffffff"}]},
              "Text_Gems": {"color": [{"time": 0, "color": "ffffff00"}, {"time": 0.5, "color": "ffffffff"}]}}})";
    // Both slots start with alpha 00, so they stay out of sight in the skeleton that has no
    // opening animation.
    return R"({
"skeleton": {"spine": "3.6.53"},
"bones": [{"name": "root"}, {"name": "coins", "parent": "root"}, {"name": "gems", "parent": "root", "x": 40}],
"slots": [{"name": "Text_Coins", "bone": "coins", "color": "ffffff00"},
          {"name": "Text_Gems", "bone": "gems", "color": "ffffff00"}],
"skins": {"default": {}, "Piggy_T1": {}, "Piggy_T2": {}, "Piggy_T3": {}},
"animations": {
  )" + animations +
           "\n}\n}";
}

inline std::string PiggyPopupObject(const char* type, const char* id, const std::string& properties = "",
                                    const std::string& body = "")
{
    // The id is written both as the name and as UI_ObjectID. Nothing is escaped, so arguments must
    // already be valid XML.
    return std::string("<Object Type=\"") + type + "\" Name=\"" + id + "\"><Properties>" +
           UITest::StringProperty("UI_ObjectID", id) + properties + "</Properties>" + body + "</Object>";
}

inline std::string PiggyPopupText(const std::string& id)
{
    // The dash lets a test tell a text that was never written from one set to something else or
    // emptied.
    return PiggyPopupObject(
        "Text", id.c_str(), "",
        "<TextSource Type=\"Plain\"><Properties><Text Type=\"string\">-</Text></Properties></TextSource>");
}

inline std::string PiggyPopupSpine(const char* id, const char* asset, const std::string& extra = "")
{
    // Without autoplay the animation starts only when code asks for it, so a test can tell who
    // started it.
    return PiggyPopupObject("SpineAnim", id,
                            std::string("<Asset Type=\"Asset\">") + asset + "</Asset>" +
                                UITest::BoolProperty("Autoplay", false) + extra);
}

inline std::string PiggyPopupSound(const std::string& id)
{
    return PiggyPopupObject("Sound", id.c_str(), "<Asset Type=\"Asset\">Sound:PiggyPop</Asset>");
}

class PiggyPopupTest : public DialogTest::DialogManagerTest
{
protected:
    void SetUp() override
    {
        DialogManagerTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so it has to be checked
        // here before building on it.
        if (HasFatalFailure())
            return;
        m_Module.SetContext(nullptr, &m_SoundEvents);
        m_Module.Init();
        m_Module.StopTicker();
        auto* sounds = new Orvane::CResourceSound::Loader();
        manager.AddLoader(sounds);
        // The file has to exist before the resource that names it is loaded below.
        m_Audio.WriteWav("Root/PiggyPop.wav", 500);
        auto* pop = sounds->ParseParams("Sound:PiggyPop", "PiggyPop", Element("<Sound/>"), true);
        manager.AddResource("Sound:PiggyPop", pop);
        Load(pop);
        ASSERT_TRUE(pop->IsLoaded());
        // The request holds the resource, so that it is not flushed while no layout uses it.
        manager.RequestResource(pop, false, false);

        // In the map, away from any flight.
        Skyhaul::StateChanger::SetMapStateId(2);
        // The current id 2 equals the map's id and differs from this one, which is what keeps the
        // flight state inactive.
        Skyhaul::StateChanger::SetFlightStateId(3);
        Skyhaul::StateChanger::SetCurrentStateId(2);
        // Published before the server manager and the rigs are built, so that they find the
        // fixture's offers from their first call on.
        Skyhaul::OfferManager::SetInstance(&m_Offers);
        m_Server = std::make_unique<Skyhaul::ServerManager>();
        m_OfferScripts = std::make_unique<TestSupport::OfferScriptsRig>(&m_Offers);
        m_Data = std::make_unique<Skyhaul::GameData>();
        m_Events = std::make_unique<TestSupport::EventManagerRig>();
        ASSERT_NO_FATAL_FAILURE(AddSkeleton("PiggyBankTest", PiggySkeletonJson(true)));
        ASSERT_NO_FATAL_FAILURE(AddSkeleton("PiggyNoOpenTest", PiggySkeletonJson(false)));
    }
    void TearDown() override
    {
        m_Dialogs.reset();
        m_Manager.DestroyAllUnits();
        m_Module.StopGroup(-1);
        // Runs while the rigs, the player data and the server manager still exist, in case a
        // manager reaches for them as it goes.
        Skyhaul::Manager::DestroyAll();
        m_Events.reset();
        m_Data.reset();
        m_OfferScripts.reset();
        m_Server.reset();
        // The static pointer would otherwise outlive m_Offers and dangle into the next test.
        Skyhaul::OfferManager::SetInstance(nullptr);
        Skyhaul::StateChanger::ResetStates();
        Skyhaul::StandInLog::Clear();
        DialogManagerTest::TearDown();
        // Comes after the base teardown, so sound objects released there still find the module
        // running.
        m_Module.Shutdown();
    }

    // Writes the two source files and registers the loaded skeleton: "PiggyBankTest" becomes the
    // resource "SpineAnim:PiggyBankTest". It asserts inside, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void AddSkeleton(const char* name, const std::string& json)
    {
        auto* loader = static_cast<Orvane::CResourceSpineAnim::CLoader*>(
            manager.FindLoader(Orvane::CResourceSpineAnim::kKindName));
        ASSERT_NE(loader, nullptr);
        Write(std::string(name) + ".json", json);
        Write(std::string(name) + ".xml", "<SpineAnim><UseAtlas>False</UseAtlas></SpineAnim>");
        Orvane::CResourceSpineAnim::CParams params;
        const std::string id = std::string("SpineAnim:") + name;
        auto* skeleton = loader->Create(id.c_str(), name, params);
        manager.AddResource(id.c_str(), skeleton);
        Load(skeleton);
        ASSERT_TRUE(skeleton->IsLoaded());
        manager.RequestResource(skeleton, false, false);
    }
    // The units, each with its layout given here, then the start screen passed and the map shown.
    void LoadPiggyUnits(const char* unitsXml, const std::vector<std::pair<const char*, std::string>>& layouts)
    {
        // The layouts are registered first because the units loaded below refer to them by id.
        for (const auto& [name, xml] : layouts)
            manager.RequestResource(LoadLayout((std::string("Layout2D:") + name).c_str(), name, xml), false,
                                    false);
        tinyxml2::XMLDocument units;
        ASSERT_EQ(units.Parse(unitsXml), tinyxml2::XML_SUCCESS);
        m_Manager.LoadUnits(units, &manager);
        ASSERT_NO_FATAL_FAILURE(PassStartScreen());
        Show("Map");
        PastFade();
        // Cleared last, so the log holds only what the test itself causes.
        Skyhaul::StandInLog::Clear();
    }
    void SetBank(const nlohmann::json& data)
    {
        TestSupport::OfferScriptsRig::Run(*m_Server, m_Offers,
                                          TestSupport::OfferScriptsRig::Offer(kPiggyOffer, data));
    }
    static std::string TextOf(const Skyhaul::BaseUnit& unit, const std::string& id)
    {
        const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(
            Skyhaul::FindLayoutChildById(unit.GetLayout(), id.c_str()));
        // A missing object and one that is no text both give "(none)"; a text still untouched
        // gives "-".
        return text ? text->GetText() : "(none)";
    }
    static bool Visible(const Skyhaul::BaseUnit& unit, const std::string& id)
    {
        const Orvane::Layout::IObject* object = Skyhaul::FindLayoutChildById(unit.GetLayout(), id.c_str());
        // A missing object counts as not visible, so a false result does not prove that the object
        // exists.
        return object && object->IsVisible();
    }
    static Orvane::Layout::CSoundObject* SoundOf(const Skyhaul::BaseUnit& unit, const std::string& id)
    {
        return dynamic_cast<Orvane::Layout::CSoundObject*>(
            Skyhaul::FindLayoutChildById(unit.GetLayout(), id.c_str()));
    }
    static bool Playing(const Skyhaul::BaseUnit& unit, const std::string& id)
    {
        const Orvane::Layout::CSoundObject* sound = SoundOf(unit, id);
        return sound && sound->IsPlaying();
    }

    SoundTest::AudioSession m_Audio;
    // Handed to m_Module by address; declared before it and therefore destroyed after it.
    Orvane::CEventDispatcher m_SoundEvents;
    Orvane::CSoundModule m_Module;
    Skyhaul::OfferManager m_Offers;
    std::unique_ptr<Skyhaul::ServerManager> m_Server;
    std::unique_ptr<TestSupport::OfferScriptsRig> m_OfferScripts;
    std::unique_ptr<Skyhaul::GameData> m_Data;
    std::unique_ptr<TestSupport::EventManagerRig> m_Events;
};
}
