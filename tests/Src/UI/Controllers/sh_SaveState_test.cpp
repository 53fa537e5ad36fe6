// The save-summary control made by the game's control factory over a small layout: which objects it
// keeps under which key, and that it answers to none of the base control's state handling.
#include "Src/UI/Controllers/sh_SaveState.h"

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Registry.h"
#include "Src/UI/Units/sh_Factories.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using Skyhaul::SaveState;

// An object of that type, name and id; marker, when given, is its "AdditionalStringProperty".
std::string SaveStateObject(const char* type, const char* name, const char* id, const char* marker)
{
    // A Text object gets a plain source holding "-", while another type gets no source, so the one
    // builder also serves the Dummy.
    const std::string text = std::string(type) == "Text"
                                 ? "<TextSource Type=\"Plain\"><Properties><Text "
                                   "Type=\"string\">-</Text></Properties></TextSource>"
                                 : "";
    std::string properties;
    // A null id leaves the property out altogether instead of writing an empty one, and a null
    // marker does the same.
    if (id)
        properties += std::string("<UI_ObjectID Type=\"string\">") + id + "</UI_ObjectID>";
    if (marker)
        properties += std::string("<AdditionalStringProperty Type=\"string\">") + marker +
                      "</AdditionalStringProperty>";
    return std::string("<Object Type=\"") + type + "\" Name=\"" + name + "\"><Properties>" + properties +
           "</Properties>" + text + "</Object>";
}

// Each test gets a fresh registry, its own copy of the layout and a control that is created but
// not yet initialised, so a test can start capturing the log before Init runs.
class SaveStateTest : public LayoutTest::LayoutFiles
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, since loading the layout depends on
        // it.
        LayoutFiles::SetUp();
        Skyhaul::RegisterControlFactories(m_Registry);
        std::string objects;
        // These four objects use the key as both name and id, which lets a test look up the
        // expected object with Named(key).
        for (const char* key :
             {SaveState::kDeviceName, SaveState::kLastLogin, SaveState::kGems, SaveState::kAirports})
            objects += SaveStateObject("Text", key, key, "Text");
        // Two objects share the Coins id under different names, to show which one is kept. The
        // other four each break one condition: no marker, another marker ("Texts"), no id, or a
        // type that is no text.
        objects += SaveStateObject("Text", "CoinsFirst", SaveState::kCoins, "Text") +
                   SaveStateObject("Text", "CoinsLater", SaveState::kCoins, "Text") +
                   SaveStateObject("Text", "Unmarked", "Unmarked", nullptr) +
                   SaveStateObject("Text", "OtherMarker", "OtherMarker", "Texts") +
                   SaveStateObject("Text", "NoId", nullptr, "Text") +
                   SaveStateObject("Dummy", "NotAText", "NotAText", "Text");
        LoadLayout("Layout2D:SaveState", "SaveState", LayoutTest::LayoutXml("1.8", objects));
        m_Layout.reset(
            manager.GetResource<Orvane::CResourceLayout2D>("Layout2D:SaveState")->GetLayout()->Clone());
        m_Control.reset(m_Registry.GetControlFactory("SaveState")->Create());
    }
    void TearDown() override
    {
        // The control goes before the layout, because Init handed it a raw pointer to that layout.
        m_Control.reset();
        m_Layout.reset();
        LayoutFiles::TearDown();
    }
    Orvane::Layout::IObject* Named(const char* name) const
    {
        return LayoutTest::ChildNamed(m_Layout.get(), name);
    }

    Orvane::UI::Registry m_Registry;
    std::unique_ptr<Orvane::Layout::CLayout2D> m_Layout;
    std::unique_ptr<Orvane::UI::Control> m_Control;
};

TEST_F(SaveStateTest, KeepsTheMarkedTextsUnderTheFiveKeysTheLaterOfOneIdWinning)
{
    auto* state = dynamic_cast<SaveState*>(m_Control.get());
    ASSERT_NE(state, nullptr) << "the factory row makes the control";
    TestSupport::LogCapture log;
    state->Init(m_Layout.get(), nullptr, nullptr);

    // Joining the keys into one string checks missing and extra entries at once. The expected
    // order is alphabetical, not the order of the objects in the layout.
    std::string keys;
    for (const auto& entry : state->GetTexts())
        keys += (keys.empty() ? "" : " ") + entry.first;
    EXPECT_EQ(keys, "Airports Coins DeviceName Gems LastLogin");
    // Coins is left out here because neither of its objects is named after the key.
    for (const char* key :
         {SaveState::kDeviceName, SaveState::kLastLogin, SaveState::kGems, SaveState::kAirports})
        EXPECT_EQ(state->GetText(key), Named(key)) << key;
    EXPECT_EQ(state->GetText(SaveState::kCoins), Named("CoinsLater"));
    EXPECT_EQ(state->GetText("Unmarked"), nullptr);
    EXPECT_TRUE(log.Contains("SaveState: NotAText is marked as a text but is no text object"));
    EXPECT_STREQ(state->GetNamePrefix(), "SaveState-");
}

// The owner decides what of the summary shows: the base reset would show a text it hid.
TEST_F(SaveStateTest, ResetLeavesTheTextsAsTheOwnerSetThem)
{
    m_Control->Init(m_Layout.get(), nullptr, nullptr);
    // The text is hidden on the layout object itself, past the control, so a Reset that showed the
    // texts again would be caught.
    Named(SaveState::kGems)->SetVisible(false);
    m_Control->Reset();
    EXPECT_FALSE(Named(SaveState::kGems)->IsVisible());
}
}
