// The general frame's data as the game's volume ships it: the skeleton every unit fades in and out with,
// loaded with the dialogs; the sample unit on the frame with the objects the unit base reads by name and
// the script of its action; the map's list of units; and the scripted clicks that lead to the sample
// unit, each landing on the one button it means.
#include "Core/Utilities/Rendering/sh_LayoutHelper.h"
#include "Framework/Core/Script/ovScript.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/Resources/Xml/ovXmlDocument.h"
#include "Framework/UI/ovUI_Manager.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Platform/InputScript.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Src/UI/DialogDataRig.h"
#include "Src/UI/sh_SessionUnitList.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <strings.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
using Orvane::Layout::CLayout2D;
using Orvane::Layout::CSceneObject;
using Orvane::Layout::IObject;

constexpr const char* kFrameDataFadeResource = "SpineAnim:GUI.GeneralFrame.Animations.GeneralFrame";
constexpr const char* kFrameDataScene = "Layout2D:GUI.GeneralFrame.GeneralFrame";
// The window of the scripted runs: 1280 x 720 pixels, 360 a layout unit, y down from the top.
constexpr float kFrameDataPixelsPerUnit = 360.0f;
constexpr float kFrameDataCentreX = 640.0f;
constexpr float kFrameDataCentreY = 360.0f;

class GeneralFrameData : public TestSupport::DialogDataRig
{
protected:
    static const char* Text(const IObject* object, const char* name)
    {
        const char* value = Orvane::UI::GetStringPropertyValue(object, name);
        return value ? value : "";
    }

    static CLayout2D* SubLayout(const IObject* object)
    {
        return object && object->GetTypeID() == IObject::TypeScene
                   ? static_cast<const CSceneObject*>(object)->GetLayout()
                   : nullptr;
    }

    // The layout's buttons, and those of the scenes in it that are no control themselves, as a unit finds
    // the buttons of the frame it embeds.
    static void CollectButtons(const CLayout2D* layout, std::vector<IObject*>& buttons)
    {
        for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i) {
            IObject* object = layout->GetObject(static_cast<int>(i));
            const std::string control = Text(object, "UI_Control");
            if (control == "Button" || control == "SmartButton")
                buttons.push_back(object);
            else if (control.empty())
                CollectButtons(SubLayout(object), buttons);
        }
    }

    static IObject* FindButton(const CLayout2D* layout, const char* id)
    {
        std::vector<IObject*> buttons;
        CollectButtons(layout, buttons);
        for (IObject* button : buttons)
            if (std::strcmp(Text(button, "UI_ObjectID"), id) == 0)
                return button;
        return nullptr;
    }

    // Whether the point hits one of the touch areas of the button's skin.
    static bool HitsButton(const Vector2& point, const IObject* button)
    {
        const CLayout2D* skin = SubLayout(button);
        for (size_t i = 0; skin && i < skin->GetObjectCount(); ++i) {
            const IObject* part = skin->GetObject(static_cast<int>(i));
            if (std::strcmp(Text(part, "UI_ControlPart"), "ActiveArea") == 0 &&
                Orvane::UI::HitTestObject(point, part))
                return true;
        }
        return false;
    }
};

TEST_F(GeneralFrameData, TheFadeSkeletonLoadsWithTheDialogsWithItsSlotAndBothFades)
{
    auto* resource = m_Resources->GetResource<Orvane::CResourceSpineAnim>(kFrameDataFadeResource);
    ASSERT_NE(resource, nullptr);
    ASSERT_TRUE(resource->IsLoaded());
    const std::vector<Orvane::CResourceBase*>* dialogs = m_Resources->GetGroupResources("ResourcesDialogs");
    ASSERT_NE(dialogs, nullptr);
    EXPECT_EQ(std::count(dialogs->begin(), dialogs->end(), resource), 1);
    const Orvane::CSpineAnimation* animation = resource->GetSpineAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_NE(animation->FindSlot("Fade_In"), nullptr);
    EXPECT_FLOAT_EQ(animation->GetAnimationDuration("Fade_In"), 0.4f);
    EXPECT_FLOAT_EQ(animation->GetAnimationDuration("Fade_Out"), 0.2f);
}

// What the unit base makes the layout root's parent: the slot's geometry, which only scales and tints;
// a third of a second into the fade-in the layout is still clearly smaller and about half transparent.
TEST_F(GeneralFrameData, TheFadesScaleAndTintTheSlotInPlace)
{
    auto* resource = m_Resources->GetResource<Orvane::CResourceSpineAnim>(kFrameDataFadeResource);
    ASSERT_TRUE(resource && resource->GetSpineAnimation());
    const std::unique_ptr<Orvane::CSpineAnimation> player(resource->GetSpineAnimation()->Clone());
    ASSERT_NE(player, nullptr);
    Spine::Slot* slot = player->FindSlot("Fade_In");
    ASSERT_NE(slot, nullptr);
    const struct
    {
        const char* animation;
        float seconds;
        float scale;
        float alpha;
    } poses[] = {
        {"Fade_In", 0.0f, 0.6f, 0.0f},  {"Fade_In", 0.2f, 0.75625f, 0.375f}, {"Fade_In", 0.32f, 0.85f, 0.6f},
        {"Fade_In", 0.4f, 1.0f, 1.0f},  {"Fade_Out", 0.0f, 1.0f, 1.0f},      {"Fade_Out", 0.1f, 0.9f, 0.5f},
        {"Fade_Out", 0.2f, 0.8f, 0.0f},
    };
    for (const auto& pose : poses) {
        SCOPED_TRACE(std::string(pose.animation) + " at " + std::to_string(pose.seconds));
        player->ApplyAnimationAtProgress(pose.animation,
                                         pose.seconds / player->GetAnimationDuration(pose.animation));
        Vector2 position{1.0f, 1.0f};
        Vector2 scale{0.0f, 0.0f};
        Vector2 size{0.0f, 0.0f};
        float angle = 1.0f;
        uint32_t colour = 0;
        ASSERT_NE(player->GetSlotGeometry(slot, position, scale, angle, colour, size), nullptr);
        EXPECT_NEAR(scale.x, pose.scale, 1e-4f);
        EXPECT_NEAR(scale.y, pose.scale, 1e-4f);
        // The colour's channels are bytes, cut off rather than rounded.
        EXPECT_NEAR(static_cast<float>(colour >> 24) / 255.0f, pose.alpha, 1.5f / 255.0f);
        EXPECT_EQ(colour & 0xFFFFFFu, 0xFFFFFFu) << "white: the layout keeps its own colours";
        EXPECT_FLOAT_EQ(position.x, 0.0f);
        EXPECT_FLOAT_EQ(position.y, 0.0f);
        EXPECT_FLOAT_EQ(angle, 0.0f);
    }
}

TEST_F(GeneralFrameData, TheSampleUnitSitsOnTheFrameAndMarksWhatTheUnitBaseReads)
{
    const CLayout2D* layout = Unit("UnitSample");
    ASSERT_NE(layout, nullptr);
    const IObject* frame = nullptr;
    std::vector<IObject*> movers;
    std::set<std::string> marks;
    for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
        IObject* object = layout->GetObject(static_cast<int>(i));
        if (object->GetTypeID() == IObject::TypeScene) {
            const Orvane::CResourceLayout2D* scene = static_cast<CSceneObject*>(object)->GetResource();
            if (scene && scene->GetName() && strcasecmp(scene->GetName(), kFrameDataScene) == 0)
                frame = object;
        }
        if (std::strcmp(Text(object, "AnimationType"), "ObjectMover") == 0)
            movers.push_back(object);
        if (std::strcmp(Text(object, "Occasion"), "halloween") == 0)
            marks.insert("occasion");
        if (Orvane::UI::GetBoolPropertyValue(object, "Exclude"))
            marks.insert("excluded");
        // Kept clear of the notch, so it lies at the right edge of the 16:9 screen.
        if (std::strcmp(Text(object, "AdditionalStringProperty"), "RightNotch") == 0 &&
            object->GetOffset().x > 1.4f && object->GetOffset().x < 16.0f / 9.0f)
            marks.insert("notch");
    }
    EXPECT_EQ(marks, (std::set<std::string>{"excluded", "notch", "occasion"}));

    ASSERT_NE(frame, nullptr);
    ASSERT_NE(SubLayout(frame), nullptr);
    const IObject* close = FindButton(SubLayout(frame), "FrameClose");
    ASSERT_NE(close, nullptr);
    EXPECT_STREQ(Text(close, "UI_Control"), "SmartButton");
    EXPECT_STREQ(Text(close, "UI_Action"), "Hide");
    EXPECT_TRUE(Orvane::UI::GetBoolPropertyValue(close, "UI_Action_Fade"));

    // A mover takes its riders onto the slot named like its animation; the unit fades it out with its own
    // "Fade_Out".
    ASSERT_EQ(movers.size(), 1u);
    IObject* mover = movers[0];
    ASSERT_EQ(mover->GetTypeID(), IObject::TypeSpineAnim);
    EXPECT_EQ(mover->GetUpLink()->GetEffectiveValue().object, nullptr);
    const auto* spine = static_cast<Orvane::Layout::CSpineAnimObject*>(mover);
    const Orvane::CSpineAnimation* animation = spine->GetAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_NE(animation->FindSlot(spine->GetAnimationName()), nullptr) << spine->GetAnimationName();
    EXPECT_TRUE(animation->DoesAnimationExist(spine->GetAnimationName()));
    EXPECT_NEAR(animation->GetAnimationDuration("Fade_Out"), 0.2f, 1e-4f);
    const std::vector<IObject*> riders = KettleCore::Utilities::LayoutHelper::GetDownLinkChain(mover);
    EXPECT_EQ(riders.size(), 2u);
    for (const IObject* rider : riders)
        EXPECT_EQ(rider->GetTypeID(), IObject::TypeSprite) << rider->GetName();
}

// The hide action runs no script, so the action button runs its script alone.
TEST_F(GeneralFrameData, TheSampleActionRunsTheScriptThatWritesItsLine)
{
    const IObject* action = FindButton(Unit("UnitSample"), "SampleAction");
    ASSERT_NE(action, nullptr);
    EXPECT_STREQ(Text(action, "UI_Control"), "SmartButton");
    EXPECT_STREQ(Text(action, "UI_Action"), "RunScript");
    auto* script =
        dynamic_cast<Orvane::IScriptResource*>(m_Resources->GetResource(Text(action, "UI_Action_Script")));
    ASSERT_NE(script, nullptr) << Text(action, "UI_Action_Script");
    ASSERT_NE(script->GetScript(), nullptr);
    // What the assets wrote before stays out of the capture.
    std::fflush(stdout);
    testing::internal::CaptureStdout();
    EXPECT_EQ(script->GetScript()->Execute(true), 0);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("UnitSample: action ran\n"), std::string::npos) << output;
}

TEST_F(GeneralFrameData, TheMapLoadsTheSamplesAndShowsNoneAtItsStart)
{
    Skyhaul::SessionUnitList list;
    ASSERT_TRUE(list.Load(m_Resources, "XmlFile:Config.UI_Session_Map"));
    EXPECT_EQ(list.GetUnitsToLoad(), (std::set<std::string>{"ControlSample", "ListSample", "UnitSample"}));
    EXPECT_TRUE(list.GetInitialUnits().empty());

    tinyxml2::XMLDocument document;
    ASSERT_EQ(Orvane::LoadXmlDocument("Config/UI_Config.xml", document), tinyxml2::XML_SUCCESS);
    Orvane::UI::Manager manager;
    manager.LoadUnits(document, m_Resources);
    for (const std::string& unit : list.GetUnitsToLoad()) {
        const Orvane::UI::UnitDescription* description = manager.GetUnitDescription(unit.c_str());
        ASSERT_NE(description, nullptr) << unit;
        EXPECT_NE(Unit(unit), nullptr) << description->ResourceID;
    }
    const Orvane::UI::UnitDescription* sample = manager.GetUnitDescription("UnitSample");
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->Class, "Base");
    EXPECT_EQ(sample->TrackAnalytics, "True_v2");
    EXPECT_EQ(sample->Buttons, std::vector<std::string>{"SampleAction"});
}

// The scripted runs' ways, each click a down and an up at one point: the sample bench's to its sample
// unit and its popup, and the one who signs in with the platform account from the options.
TEST_F(GeneralFrameData, TheScriptedClicksEachHitTheOneButtonTheyMean)
{
    struct Click
    {
        const char* unit;
        const char* button;
    };
    const struct
    {
        const char* file;
        std::vector<Click> clicks;
    } scripts[] = {
        {"UnitSample.input",
         {{"ManagementScreen", "Sample"},
          {"UnitSample", "SampleAction"},
          {"UnitSample", "Popup"},
          {"PopupSample", "Close"}}},
        {"PlatformSignIn.input",
         {{"Popup_TermsOfService", "AcceptButton"},
          {"ManagementScreen", "Options"},
          {"Options", "ButtonApple"},
          {"Options", "Close"},
          {"ManagementScreen", "Options"}}},
    };
    for (const auto& script : scripts) {
        SCOPED_TRACE(script.file);
        const std::string source = TestSupport::ReadFile(std::string(SKYHAUL_GAME_TEST_DATA) + script.file);
        std::vector<Platform::ScriptedEvent> events;
        std::string error;
        ASSERT_TRUE(Platform::ParseInputScript(source, events, error)) << error;
        // Two taps on the studio logo first.
        constexpr size_t logoEvents = 4;
        ASSERT_EQ(events.size(), logoEvents + 2 * script.clicks.size());
        for (size_t i = 0; i < script.clicks.size(); ++i) {
            const Click& click = script.clicks[i];
            SCOPED_TRACE(click.button);
            const Platform::ScriptedEvent& down = events[logoEvents + 2 * i];
            const Platform::ScriptedEvent& up = events[logoEvents + 1 + 2 * i];
            ASSERT_EQ(down.kind, Platform::ScriptedEvent::Kind::Down);
            ASSERT_EQ(up.kind, Platform::ScriptedEvent::Kind::Up);
            EXPECT_EQ(up.x, down.x);
            EXPECT_EQ(up.y, down.y);
            const CLayout2D* layout = Unit(click.unit);
            ASSERT_NE(layout, nullptr);
            const Vector2 point{(down.x - kFrameDataCentreX) / kFrameDataPixelsPerUnit,
                                (kFrameDataCentreY - down.y) / kFrameDataPixelsPerUnit};
            std::vector<IObject*> buttons;
            CollectButtons(layout, buttons);
            std::vector<std::string> hit;
            for (const IObject* button : buttons)
                if (HitsButton(point, button))
                    hit.emplace_back(Text(button, "UI_ObjectID"));
            EXPECT_EQ(hit, std::vector<std::string>{click.button});
        }
    }
}
}
