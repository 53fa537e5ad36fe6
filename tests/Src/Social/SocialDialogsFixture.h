// The game's dialogs with a sample unit of the test's own in front of the game's sample: its layout
// places the social and account controls over the game's skins, and an item skin carries the
// account reward's amounts. Opens and closes units by id and presses a button as a release inside it
// would: its action, then its extra action.
#pragma once

#include "Src/UI/Units/GameDialogsFixture.h"

#include "Framework/Layout/ovTextObject.h"
#include "Framework/UI/ovUI_Action.h"
#include "Src/Saves/sh_SavesHelper.h"
#include "Src/UI/Controllers/sh_SmartButton.h"
#include "Src/UI/Units/sh_BaseUnit.h"

#include <string>

namespace TestSupport
{
// A test opens a unit, takes a typed control from it with ControlOf, presses it and then closes
// the unit or waits for it to go. The private helpers write the layouts as text, and their ids
// have to match those the tests look up.
class SocialDialogsFixture : public GameDialogsFixture
{
protected:
    // This has to equal the base name of the unit layout that SetUp writes, since units are opened
    // and found by it.
    static constexpr const char* kSampleUnit = "ControlSample";

    // Accepted terms keep their popup from taking the top.
    void BeforeUnits() override { Skyhaul::SavesHelper::SetTermsAccepted(1); }
    void SetUp() override
    {
        // The layouts are written ahead of the base SetUp so that they are in place when it brings
        // up the dialogs.
        m_Dir.WriteFile("GUI/Units/ControlSample.2dl", SampleLayout());
        m_Dir.WriteFile("GUI/Skins/AccountSampleItem.2dl", ItemLayout());
        m_Dir.WriteFile("GUI/Skins/FBSample.2dl", Document("", Text("TextObject", "-")));
        GameDialogsFixture::SetUp();
        // A fatal failure inside the base SetUp returns from that function alone, so without this
        // check the next line would go on to use dialogs that may not have been made.
        if (HasFatalFailure())
            return;
        Dialogs().SetForceShow(true);
    }

    Skyhaul::BaseUnit& Open(const char* id)
    {
        // The unit to show goes in the second argument. Close passes its id in the first one,
        // which names the unit to hide.
        Orvane::UI::ActionParameters request("", id, false, false, false, nullptr, "", 0);
        Dialogs().ShowUnit(&request);
        // Showing is finished over frames, so callers get a unit that has already reached its
        // active state.
        FramesUntil([this, id] { return IsShown(id); });
        Skyhaul::BaseUnit* unit = Dialogs().FindUnit(id);
        EXPECT_TRUE(unit && unit->IsActive()) << id << " under " << Top();
        return *unit;
    }
    void Close(const char* id)
    {
        Orvane::UI::ActionParameters request(id, "", false, false, false, nullptr, "", 0);
        Dialogs().HideUnit(&request);
        // Waiting out the fade here means that a later Open of the same id begins from an inactive
        // unit and activates it anew.
        FramesUntil([this, id] { return IsGone(id); });
    }
    // An id that no unit has is neither shown nor gone, and a unit still fading out is not yet
    // gone. One test is therefore not the negation of the other.
    bool IsShown(const char* id)
    {
        const Skyhaul::BaseUnit* unit = Dialogs().FindUnit(id);
        return unit && unit->IsActive();
    }
    // Hidden and done fading out.
    bool IsGone(const char* id)
    {
        const Skyhaul::BaseUnit* unit = Dialogs().FindUnit(id);
        return unit && unit->IsInactive();
    }
    // Frames until the unit is gone; whether it went.
    bool WaitGone(const char* id)
    {
        FramesUntil([this, id] { return IsGone(id); });
        const bool gone = IsGone(id);
        // The result is read before this extra frame, so whatever the frame does cannot change the
        // answer.
        Frames(1);
        return gone;
    }
    // A missing control and one of another class both end as a null pointer from the cast, and the
    // failure message names the id.
    template <typename T> T& ControlOf(Skyhaul::BaseUnit& unit, const char* id)
    {
        auto* control = dynamic_cast<T*>(unit.GetControl(id));
        EXPECT_NE(control, nullptr) << id;
        return *control;
    }
    // "?" for what is not a text object.
    static std::string TextOf(const Orvane::Layout::IObject* object)
    {
        // The cast also accepts a null object, so a child that was not found reads "?" and shows
        // up in a comparison of texts.
        const auto* text = dynamic_cast<const Orvane::Layout::CTextObject*>(object);
        return text && text->GetText() ? text->GetText() : "?";
    }
    static void Press(Orvane::UI::Control& control)
    {
        control.ExecuteAction();
        // The extra action belongs to SmartButton, so another kind of control just runs its
        // action, as does a button whose extra action is null.
        if (auto* button = dynamic_cast<Skyhaul::SmartButton*>(&control))
            if (Orvane::UI::Action* extra = button->GetExtraAction())
                extra->Execute();
    }

private:
    // The name is also the UI_ObjectID by which tests find the button. The last argument is
    // inserted inside the Properties element, so it must consist of whole property elements.
    static std::string Button(const char* name, const char* control, const char* offset,
                              const std::string& more = "")
    {
        return std::string(R"(<Object Type="Layout2D" Name=")") + name + R"("><Properties>)" +
               R"(<Asset Type="Asset">Layout2D:GUI.Skins.Button</Asset><Offset Type="Vector2">)" + offset +
               R"(</Offset><UI_Control Type="string">)" + control +
               R"(</UI_Control><UI_ObjectID Type="string">)" + name + "</UI_ObjectID>" + more +
               "</Properties></Object>";
    }
    // The tests' layouts start their texts as "-", so an amount that reads "0" was put there by a
    // control and is not the initial text.
    static std::string Text(const char* id, const char* text)
    {
        return std::string(R"(<Object Type="Text" Name=")") + id +
               R"("><Properties><Asset Type="Asset">Font:System.Fonts.Main</Asset>)" +
               R"(<Scale Type="Vector2">0.4;0.1</Scale><FontSize Type="float">14</FontSize>)" +
               R"(<UI_ObjectID Type="string">)" + id + R"(</UI_ObjectID></Properties>)" +
               R"(<TextSource Type="Plain"><Properties><Text Type="string">)" + text +
               "</Text></Properties></TextSource></Object>";
    }
    // The declared name is the one an object's Asset property has to use: AccountSampleItem
    // becomes Layout2D:GUI.Skins.AccountSampleItem. The file name is relative to the directory
    // element in Document.
    static std::string Skin(const char* name)
    {
        return std::string(R"(<Layout2D Name="Layout2D:GUI.Skins.)") + name + R"(" FileName=")" + name +
               R"("/>)";
    }
    // The skins go into the resource directory and the objects into the scene, so a skin used by
    // an object must be passed in the first argument. It may be empty, as for the sample whose one
    // text needs no skin.
    static std::string Document(const std::string& skins, const std::string& objects)
    {
        return R"(<?xml version="1.0" encoding="UTF-8"?><Layout><Version>1.8</Version><Resources>)"
               R"(<Directory Path="GUI\Skins\" ExplicitDir="True">)" +
               skins + "</Directory></Resources><Objects>" + objects + "</Objects></Layout>";
    }
    static std::string SampleLayout()
    {
        // The connect button closes the unit on top, with a fade.
        const std::string closes =
            R"(<UI_Action Type="string">Hide</UI_Action>)"
            R"(<UI_Action_DeactivateParent Type="bool">True</UI_Action_DeactivateParent>)"
            R"(<UI_Action_Fade Type="bool">True</UI_Action_Fade>)";
        // The item's amounts and its Toggle button live in its own skin, so a test reaches them
        // through the item and not through the unit.
        const std::string item = R"(<Object Type="Layout2D" Name="Item"><Properties>)"
                                 R"(<Asset Type="Asset">Layout2D:GUI.Skins.AccountSampleItem</Asset>)"
                                 R"(<UI_Control Type="string">HBIDSlider</UI_Control>)"
                                 R"(<UI_ObjectID Type="string">Item</UI_ObjectID></Properties></Object>)";
        const std::string fbText = R"(<Object Type="Layout2D" Name="FB"><Properties>)"
                                   R"(<Asset Type="Asset">Layout2D:GUI.Skins.FBSample</Asset>)"
                                   R"(<UI_Control Type="string">FacebookButton</UI_Control>)"
                                   R"(<UI_ObjectID Type="string">FB</UI_ObjectID></Properties></Object>)";
        return Document(Skin("Button") + Skin("AccountSampleItem") + Skin("FBSample"),
                        Button("Connect", "HBIDButton", "0;0.5", closes) + item +
                            Button("News", "SubscribeToNews", "0;-0.5") + fbText);
    }
    // The three value ids are the ones the tests read back, in the order coins, gems, fuel.
    static std::string ItemLayout()
    {
        const std::string toggle = R"(<UI_Action Type="string">ToggleHBID</UI_Action>)";
        return Document(Skin("Button"), Text("CoinsValue", "-") + Text("GemsValue", "-") +
                                            Text("FuelValue", "-") +
                                            Button("Toggle", "SmartButton", "0;0", toggle));
    }
};
}
