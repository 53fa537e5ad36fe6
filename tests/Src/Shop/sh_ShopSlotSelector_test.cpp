// The shop popups' slot selector over the controls of a unit of the engine: where each control is
// filed by its host's slot properties, the controls it disables and hides, the fuel pack of a fuel
// button, and the pick of a slot with and without triggers and the fallback, for paying players and
// for players who never paid.
#include "Src/Shop/sh_ShopSlotSelector.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/UI/UIFixture.h"
#include "Framework/UI/ovObjectFactory.h"
#include "Framework/UI/ovUI_BasicUnit.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/Map/sh_FuelButton.h"
#include "Src/StandIn/sh_StandInLog.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/sh_GameData.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ShopSlotSelectorTests
{
namespace
{
using namespace UITest;
using Skyhaul::ShopSlotSelector;
using Skyhaul::StandInLog;

// The name serves as both the opening and the closing tag and nothing is escaped, so it has to be
// a plain element name.
std::string SlotInt(const char* name, int value)
{
    return std::string("<") + name + " Type=\"int\">" + std::to_string(value) + "</" + name + ">";
}

// The host's slot properties; -1 leaves one out.
std::string Slots(int paying, int payingPriority, int notPaying, int notPayingPriority)
{
    std::string properties;
    const std::pair<const char*, int> values[] = {{"Paying_SlotID", paying},
                                                  {"Paying_Priority", payingPriority},
                                                  {"NotPaying_SlotID", notPaying},
                                                  {"NotPaying_Priority", notPayingPriority}};
    // The test is against -1 alone, so a 0 would still be written. Slots(2, -1, 2, 1) yields
    // Paying_SlotID 2, NotPaying_SlotID 2 and NotPaying_Priority 1, with no Paying_Priority at
    // all.
    for (const auto& [name, value] : values)
        if (value != -1)
            properties += SlotInt(name, value);
    return properties;
}

class ShopSlotSelectorTest : public UIFixture
{
protected:
    void SetUp() override
    {
        UIFixture::SetUp();
        StandInLog::Clear();
        // The layout names its control classes by these strings, so both factories have to be
        // registered before Init builds the unit's controls.
        m_Registry.RegisterControlFactory(
            "SmartButton", new Orvane::GenericTypedFactory<Orvane::UI::Control, Skyhaul::SmartButton>());
        m_Registry.RegisterControlFactory(
            "FuelButton", new Orvane::GenericTypedFactory<Orvane::UI::Control, Skyhaul::FuelButton>());
        // Candidate uses this skin as the asset of each object, so it is loaded before the popup
        // that places them.
        LoadLayout("Layout2D:Skin", "Skin", SkinXml("0.4;0.4"));
        // Paying slot 1: Pack (1), Video (3), Offer (5); slot 3: Fuel3. Non-paying slot 1: Video (1),
        // Pack (2); slot 2: Half; slot 3: Fuel. Half's paying slot has no priority, so it has none.
        const std::string objects =
            Candidate("Video", "SmartButton", Slots(1, 3, 1, 1)) +
            Candidate("Pack", "SmartButton", Slots(1, 1, 1, 2)) +
            Candidate("Offer", "SmartButton", Slots(1, 5, -1, -1)) +
            Candidate("Half", "SmartButton", Slots(2, -1, 2, 1)) +
            Candidate("Fuel", "FuelButton", Slots(-1, -1, 3, 1)) +
            Candidate("Fuel3", "FuelButton", Slots(3, 1, -1, -1) + SlotInt("AdditionalIntProperty", 3)) +
            Candidate("Close", "SmartButton", "");
        LoadLayout("Layout2D:Popup", "Popup", LayoutTest::LayoutXml("1.8", objects));
        m_Unit = std::make_unique<Orvane::UI::BasicUnit>();
        m_Unit->Init("Popup", "Layout2D:Popup", &manager, &m_Registry, &m_Ids);
        // The selector gets raw pointers while the unit keeps ownership. The objects are declared
        // with Video ahead of Pack, yet a paying player's slot 1 asks Pack first, because priority
        // 1 comes before 3.
        for (const auto& [id, control] : m_Unit->GetControls())
            m_Selector.AddControl(control.get());
    }
    void TearDown() override
    {
        // The unit releases its scene, so it goes before the resource manager.
        m_Unit.reset();
        StandInLog::Clear();
        UIFixture::TearDown();
    }

    // The id becomes the object's name as well as its UI_ObjectID. That lets GetControl,
    // SetTrigger and NameOf all speak of a control by the same word.
    static std::string Candidate(const char* id, const char* controlClass, const std::string& properties)
    {
        return ControlObject(id, "Layout2D:Skin", controlClass, "0;0",
                             StringProperty("UI_ObjectID", id) + properties);
    }
    // A null control reads as "none", so a case can expect an empty pick in the same column as a
    // real one.
    static std::string NameOf(const Orvane::UI::Control* control)
    {
        return control ? control->GetHostObject()->GetName() : "none";
    }

    // The unit is given the address of this registry in SetUp, so it is a member and outlives the
    // unit.
    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Orvane::UI::BasicUnit> m_Unit;
    ShopSlotSelector m_Selector;
    // The selector is not handed this object. The test sets the revenue tag here and expects the
    // next pick to follow it.
    Skyhaul::GameData m_Data;
};

TEST_F(ShopSlotSelectorTest, EveryControlAddedIsDisabledAndHiddenAndAFuelButtonSellsItsPack)
{
    // Seven includes Close, which has no slot properties: a control that is filed in no slot is
    // disabled and hidden as well.
    ASSERT_EQ(m_Unit->GetControls().size(), 7u);
    for (const auto& [id, control] : m_Unit->GetControls()) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(control->IsEnabled());
        EXPECT_FALSE(control->GetHostObject()->IsVisible());
    }
    // Fuel has no AdditionalIntProperty and is expected to sell pack 1, while Fuel3 carries a 3
    // and sells pack 3.
    const struct
    {
        const char* id;
        int pack;
    } fuels[] = {{"Fuel", 1}, {"Fuel3", 3}};
    for (const auto& fuel : fuels) {
        SCOPED_TRACE(fuel.id);
        auto* button = dynamic_cast<Skyhaul::FuelButton*>(m_Unit->GetControl(fuel.id));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetPackageId(), fuel.pack);
    }
}

TEST_F(ShopSlotSelectorTest, ASlotPicksTheFirstCandidateWhoseTriggerAcceptsElseMaybeItsLast)
{
    const struct
    {
        const char* name;
        bool paying;
        // An id missing here has no trigger, which differs from a trigger that answers false. In
        // the first case Pack (priority 1) declines, Video (3) accepts, and Offer (5) is not
        // reached.
        std::map<std::string, bool> triggers;
        int slot;
        // The fallback takes the slot's last candidate when it has no trigger. Offer is picked
        // that way after Pack and Video decline, but once Offer has a trigger that declines too,
        // the slot gives nothing.
        bool fallbackToLast;
        const char* picked;
        // The names of the controls whose triggers ran, in order. It shows that asking stops at
        // the first to accept and that a candidate without a trigger is passed over.
        const char* asked;
    } cases[] = {
        {"paying: the first to accept by priority",
         true,
         {{"Video", true}, {"Pack", false}},
         1,
         false,
         "Video",
         "Pack Video"},
        {"paying: both accept", true, {{"Video", true}, {"Pack", true}}, 1, false, "Pack", "Pack"},
        {"paying: none accepts, a candidate without trigger",
         true,
         {{"Video", false}, {"Pack", false}},
         1,
         true,
         "Offer",
         "Pack Video"},
        {"paying: none accepts, no fallback",
         true,
         {{"Video", false}, {"Pack", false}},
         1,
         false,
         "none",
         "Pack Video"},
        {"paying: every candidate declines",
         true,
         {{"Video", false}, {"Pack", false}, {"Offer", false}},
         1,
         true,
         "none",
         "Pack Video Offer"},
        {"paying: no triggers", true, {}, 1, false, "none", ""},
        {"paying: no triggers, fallback", true, {}, 1, true, "Offer", ""},
        {"non-paying: its own order",
         false,
         {{"Video", false}, {"Pack", true}},
         1,
         false,
         "Pack",
         "Video Pack"},
        {"non-paying: a slot only non-paying players have",
         false,
         {{"Half", true}},
         2,
         false,
         "Half",
         "Half"},
        {"paying: a slot without paying candidates", true, {{"Half", true}}, 2, true, "none", ""},
        {"a slot nobody names", true, {{"Video", true}}, 9, true, "none", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Data.SetRevenueTag(c.paying ? "paying" : "non-paying");
        std::string asked;
        // One selector serves all the cases, so each of these ids is either given a new trigger or
        // cleared with nullptr; otherwise an answer from the case before would leak in. The fuel
        // buttons are left out because no case asks for slot 3.
        for (const char* id : {"Video", "Pack", "Offer", "Half"}) {
            const auto trigger = c.triggers.find(id);
            if (trigger == c.triggers.end()) {
                m_Selector.SetTrigger(id, nullptr);
                continue;
            }
            const bool answer = trigger->second;
            // The answer is captured by value because it goes out of scope before the trigger
            // runs. The string is captured by reference and lives until the end of this case, so
            // the selection must happen inside the loop body.
            m_Selector.SetTrigger(id, [&asked, answer](Orvane::UI::Control* control) {
                asked += (asked.empty() ? "" : " ") + NameOf(control);
                return answer;
            });
        }
        // Selecting is what runs the triggers and fills the string, so this check has to come
        // before the one on the order asked.
        EXPECT_EQ(NameOf(m_Selector.SelectControl(c.slot, c.fallbackToLast)), c.picked);
        EXPECT_EQ(asked, c.asked);
    }
}
}
}
