// The HUD's units as the game's data volume ships them: every object that the HUD helper and the
// controls of its units look up by id is there and of the kind they take, and the skeleton that poses
// the switches between the units brings a unit up into place while it fades in and takes it back down
// while it fades out.
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSceneObject.h"
#include "Framework/Layout/ovSoundObject.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Framework/UI/ovUI_Utils.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Src/UI/DialogDataRig.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
using Orvane::Layout::CLayout2D;
using Orvane::Layout::IObject;

// The names stand for what is asked of an object, not for its layout type: Button, Counter, Badge
// and MovementSlider are all scene objects and are told apart by their "UI_Control" property.
enum class HudPart
{
    // Any object: the helper only shows and hides it.
    Plain,
    Text,
    // A sound object alone is not enough; its resource has to be loaded as well.
    Sound,
    // A skeleton with every animation of the row's list; an empty list asks for at least one.
    Spine,
    // A scene object with the control "Button" and an object of any type for its "ActiveArea"
    // part.
    Button,
    // A score board with a text object for its "Text" part.
    Counter,
    // A text and two circles, looked up by id among the direct children of the badge's layout.
    Badge,
    MovementSlider,
};

// One row of a unit's table. The animations are read for Spine rows alone; the default lets the
// other rows be written with two values.
struct HudExpectedObject
{
    const char* id;
    HudPart part;
    std::vector<const char*> animations = {};
};

// The lookups take null and answer null or false for it, so they can be nested:
// SubLayout(DirectChild(slider, id)) is null when the child is missing and also when it is no
// scene object.
class HudData : public TestSupport::DialogDataRig
{
protected:
    static CLayout2D* SubLayout(const IObject* object)
    {
        // The type is compared before the static_cast, which checks nothing itself.
        return object && object->GetTypeID() == IObject::TypeScene
                   ? static_cast<const Orvane::Layout::CSceneObject*>(object)->GetLayout()
                   : nullptr;
    }

    // The objects of the layout and of its scene objects' layouts by UI_ObjectID, the first of each.
    static void CollectIds(const CLayout2D* layout, std::map<std::string, IObject*>& ids)
    {
        // Ends the recursion: an object that is no scene object has a null sub-layout.
        if (!layout)
            return;
        for (size_t i = 0; i < layout->GetObjectCount(); ++i) {
            IObject* object = layout->GetObject(static_cast<int>(i));
            // emplace keeps an id that is already there. The walk goes depth first and enters an
            // object before its children, so a scene object wins over a nested one of the same id,
            // and an earlier sibling's subtree over a later sibling.
            if (const char* id = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID"))
                ids.emplace(id, object);
            // Stands outside the id check, since a scene object without an id may still hold
            // objects that have one.
            CollectIds(SubLayout(object), ids);
        }
    }

    static IObject* DirectChild(const CLayout2D* layout, const char* id)
    {
        // Testing the layout in the condition turns a null layout into no pass at all, and the
        // result is null.
        for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i) {
            IObject* object = layout->GetObject(static_cast<int>(i));
            const char* own = Orvane::UI::GetStringPropertyValue(object, "UI_ObjectID");
            // An object without the property gives null, which strcmp must not be handed.
            if (own && std::strcmp(own, id) == 0)
                return object;
        }
        return nullptr;
    }

    static bool HasPart(const CLayout2D* layout, const char* part, int type)
    {
        for (size_t i = 0; layout && i < layout->GetObjectCount(); ++i) {
            const IObject* object = layout->GetObject(static_cast<int>(i));
            const char* own = Orvane::UI::GetStringPropertyValue(object, "UI_ControlPart");
            // A negative type accepts any object. A part of the right name but the wrong type does
            // not end the search, so a later one can still match.
            if (own && std::strcmp(own, part) == 0 && (type < 0 || object->GetTypeID() == type))
                return true;
        }
        return false;
    }

    static bool IsControl(const IObject* object, const char* control)
    {
        const char* own = Orvane::UI::GetStringPropertyValue(object, "UI_Control");
        // True implies a sub-layout, so a caller may go on with SubLayout(object) afterwards.
        return SubLayout(object) && own && std::strcmp(own, control) == 0;
    }

    // What is wrong with the object for the part it plays; empty when nothing is.
    static std::string Fault(IObject* object, const HudExpectedObject& expected)
    {
        // The object is dereferenced in most cases, so it must not be null; the test passes just
        // what it found in its map.
        switch (expected.part) {
        case HudPart::Plain:
            return "";
        case HudPart::Text:
            return object->GetTypeID() == IObject::TypeText ? "" : "not a text object";
        case HudPart::Sound: {
            const auto* sound = object->GetTypeID() == IObject::TypeSound
                                    ? static_cast<Orvane::Layout::CSoundObject*>(object)
                                    : nullptr;
            // A wrong type has already become null above, so the one message covers a wrong kind,
            // a missing resource and one that is not loaded.
            return sound && sound->GetResource() && sound->GetResource()->IsLoaded() ? "" : "no loaded sound";
        }
        case HudPart::Spine: {
            auto* spine = object->GetTypeID() == IObject::TypeSpineAnim
                              ? static_cast<Orvane::Layout::CSpineAnimObject*>(object)
                              : nullptr;
            const Orvane::CSpineAnimation* animation = spine ? spine->GetAnimation() : nullptr;
            // The count matters for rows with an empty list: the loop below has nothing to look
            // for there and would pass a skeleton without animations.
            if (!animation || animation->GetAnimationCount() == 0)
                return "no skeleton with an animation";
            for (const char* name : expected.animations)
                if (!animation->DoesAnimationExist(name))
                    return std::string("no animation \"") + name + "\"";
            return "";
        }
        case HudPart::Button:
            return IsControl(object, "Button") && HasPart(SubLayout(object), "ActiveArea", -1) ? ""
                                                                                               : "no button";
        case HudPart::Counter:
            return IsControl(object, "ScoreBoardWithCounter") &&
                           HasPart(SubLayout(object), "Text", IObject::TypeText)
                       ? ""
                       : "no score board with a text";
        case HudPart::Badge: {
            // Null when the object is no scene object; DirectChild accepts that, and the fault is
            // reported by the condition below.
            const CLayout2D* badge = SubLayout(object);
            const IObject* text = DirectChild(badge, "TextValue");
            return IsControl(object, "Badge") && text && text->GetTypeID() == IObject::TypeText &&
                           DirectChild(badge, "CircleSmall") && DirectChild(badge, "CircleBig")
                       ? ""
                       : "no badge with its text and circles";
        }
        case HudPart::MovementSlider:
            return IsControl(object, "CartSliderControl") ? SliderFault(SubLayout(object)) : "no cart slider";
        }
        // Reached for a value outside the enum; every case above returns.
        return "unknown part";
    }

    // The slider's areas, drag parts and buttons, each button with its touch area, and the flash of each
    // order indicator.
    static std::string SliderFault(const CLayout2D* slider)
    {
        // These need to exist and no more; their types are not looked at. The first one missing
        // ends the check, so one call names one fault.
        for (const char* id : {"ActiveAreaNormal", "ActiveAreaWide", "SliderBound", "SliderButton"})
            if (!DirectChild(slider, id))
                return std::string("no ") + id;
        for (const char* id : {"CartSliderButtonTop", "CartSliderButtonBottom", "OrderIndicatorForward",
                               "OrderIndicatorBackward", "TrashIndicatorForward", "TrashIndicatorBackward",
                               "MoveButtonForward", "MoveButtonBackward"}) {
            const CLayout2D* button = SubLayout(DirectChild(slider, id));
            // One message for three faults: a missing child and a child that is no scene object
            // both arrive as a null layout, in which no part is found.
            if (!HasPart(button, "ActiveArea", -1))
                return std::string("no button ") + id;
            // 14 is the length of "OrderIndicator", so both order indicators go on to the flash
            // check, while "TrashIndicatorForward" and the move buttons end here.
            if (std::strncmp(id, "OrderIndicator", 14) != 0)
                continue;
            auto* flash = DirectChild(button, "NewRequestAnimation");
            auto* spine = flash && flash->GetTypeID() == IObject::TypeSpineAnim
                              ? static_cast<Orvane::Layout::CSpineAnimObject*>(flash)
                              : nullptr;
            // The name comes from the layout object and the animations from its skeleton, so this
            // finds the two out of step even when each loads by itself.
            const char* name = Orvane::UI::GetStringPropertyValue(flash, "AnimationName");
            if (!spine || !spine->GetAnimation() || !name || !spine->GetAnimation()->DoesAnimationExist(name))
                return std::string("no flash that plays in ") + id;
        }
        return "";
    }
};

// The rows shared by the menu, map and tournament units. "GemChanged" and "GemsChanged" are two
// separate ids, and both have to be there.
const std::vector<HudExpectedObject> kHudWallet = {
    {"TotalCoins", HudPart::Counter},
    {"TotalGems", HudPart::Counter},
    {"FuelBoard", HudPart::Counter},
    {"FuelButton", HudPart::Plain},
    {"FuelBG", HudPart::Plain},
    {"UnlimitedFuelBG", HudPart::Plain},
    {"UnlimitedFuelButton", HudPart::Plain},
    {"UnlimitedFuelTimeRemaining", HudPart::Text},
    {"CoinsChanged", HudPart::Spine, {"In", "Out"}},
    {"GemChanged", HudPart::Spine, {"In", "Out"}},
    {"GemsChanged", HudPart::Spine, {"In", "Out"}},
    {"FuelChanged", HudPart::Spine, {"In", "Out"}},
    {"StarsChanged", HudPart::Spine, {"In", "Out"}},
    {"UI_Gain_Coins", HudPart::Sound},
    {"UI_Lose_Coins", HudPart::Sound},
    {"UI_Gain_Gems", HudPart::Sound},
    {"UI_Lose_Gems", HudPart::Sound},
    {"UI_Gain_Fuel", HudPart::Sound},
    {"UI_Lose_Fuel", HudPart::Sound},
};

// Takes the unit's own rows by value, appends the 19 wallet rows and hands the list back. For
// HUD_Map that makes 1 + 19 = 20 rows.
std::vector<HudExpectedObject> HudWalletAnd(std::vector<HudExpectedObject> more)
{
    more.insert(more.end(), kHudWallet.begin(), kHudWallet.end());
    return more;
}

// A missing or unfit object is a non-fatal failure, so one run lists everything wrong in a unit. A
// unit that does not load ends the test.
TEST_F(HudData, EachHudUnitHoldsTheObjectsTheHelperAndItsControlsLookUp)
{
    const struct
    {
        const char* unit;
        std::vector<HudExpectedObject> objects;
    } cases[] = {
        {"HUD_Menu", HudWalletAnd({{"TotalStars", HudPart::Counter},
                                   {"Map", HudPart::Button},
                                   {"Restart", HudPart::Button},
                                   {"Next", HudPart::Button},
                                   {"Info", HudPart::Button},
                                   {"Tasks", HudPart::Button},
                                   {"HudAnimation", HudPart::Spine}})},
        {"HUD_Game",
         {{"LevelCoins", HudPart::Counter},
          {"CoinsChanged", HudPart::Spine, {"In", "Out"}},
          {"PauseButton", HudPart::Button},
          {"TasksButton", HudPart::Button},
          {"TaskBadge", HudPart::Badge},
          {"TargetStar1", HudPart::Spine, {"animation"}},
          {"TargetStar2", HudPart::Spine, {"animation"}},
          {"TargetStar3", HudPart::Spine, {"animation"}},
          {"TargetProgress", HudPart::Spine, {"animation"}},
          {"LevelSmiles", HudPart::Text},
          {"LevelOrders", HudPart::Text},
          {"CustomerLost", HudPart::Spine},
          {"TimeLow", HudPart::Spine},
          {"Star1Snd", HudPart::Sound},
          {"Star2Snd", HudPart::Sound},
          {"Star3Snd", HudPart::Sound},
          {"MovementSlider", HudPart::MovementSlider},
          {"HudAnimation", HudPart::Spine}}},
        {"HUD_Map", HudWalletAnd({{"TotalStars", HudPart::Counter}})},
        {"HUD_Tournament", HudWalletAnd({{"TotalTokens", HudPart::Counter}, {"Map", HudPart::Button}})},
        {"HUD_ReplayableTutorials",
         {{"MovementSlider", HudPart::MovementSlider},
          {"TotalCoins", HudPart::Counter},
          {"ReplayableTutorialsButtonPrevious", HudPart::Button},
          {"ReplayableTutorialsButtonNext", HudPart::Button},
          {"ReplayableTutorialsButtonCurrent", HudPart::Button},
          {"CloseButton", HudPart::Button},
          {"TutorialNumber", HudPart::Text}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        const CLayout2D* layout = Unit(c.unit);
        ASSERT_NE(layout, nullptr);
        // A new map for each unit: ids such as "TotalCoins" and "HudAnimation" recur, and emplace
        // would keep the previous unit's object.
        std::map<std::string, IObject*> ids;
        CollectIds(layout, ids);
        for (const HudExpectedObject& expected : c.objects) {
            // find leaves the map as it is, where operator[] would enter a null object for a
            // missing id.
            const auto found = ids.find(expected.id);
            if (found == ids.end()) {
                ADD_FAILURE() << "no object " << expected.id;
                continue;
            }
            EXPECT_EQ(Fault(found->second, expected), "") << expected.id;
        }
        // The stars are placed along the bar from the first one's offset towards the last one's, so the
        // offsets must share a parent.
        if (ids.count("TargetStar1")) {
            for (const char* other : {"TargetStar2", "TargetStar3", "TargetProgress"})
                EXPECT_EQ(ids[other]->GetParent(), ids["TargetStar1"]->GetParent()) << other;
            // With equal offsets there would be no distance to place the stars along.
            EXPECT_LT(ids["TargetStar1"]->GetOffset().x, ids["TargetStar3"]->GetOffset().x);
        }
    }
}

// The helper takes the skeleton's animations by index: an idle pose, the half that brings a unit in and
// the half that takes one out, each read off its slot's alpha and its bone's height in layout units.
TEST_F(HudData, TheHudAnimationBringsAUnitUpAsItFadesInAndTakesItDownAsItFadesOut)
{
    // Progress runs from 0 to 1 over an animation. The two halfway rows pin a linear course: "In"
    // goes from alpha 0 to 1 and from y -0.3 to 0, which gives 0.5 and -0.15 in the middle.
    const struct
    {
        int index;
        float progress;
        float alpha;
        float y;
    } poses[] = {
        {0, 0.0f, 1.0f, 0.0f}, {0, 1.0f, 1.0f, 0.0f},  {1, 0.0f, 0.0f, -0.3f},  {1, 1.0f, 1.0f, 0.0f},
        {2, 0.0f, 1.0f, 0.0f}, {2, 1.0f, 0.0f, -0.3f}, {1, 0.5f, 0.5f, -0.15f}, {2, 0.5f, 0.5f, -0.15f},
    };
    for (const char* unit : {"HUD_Menu", "HUD_Game"}) {
        SCOPED_TRACE(unit);
        const CLayout2D* layout = Unit(unit);
        ASSERT_NE(layout, nullptr);
        std::map<std::string, IObject*> ids;
        CollectIds(layout, ids);
        // operator[] gives null for a missing id, which the next line catches.
        IObject* object = ids["HudAnimation"];
        ASSERT_NE(object, nullptr);
        ASSERT_EQ(object->GetTypeID(), IObject::TypeSpineAnim);
        Orvane::CSpineAnimation* animation =
            static_cast<Orvane::Layout::CSpineAnimObject*>(object)->GetAnimation();
        ASSERT_NE(animation, nullptr);
        // Fatal, because the names and the poses below are taken by the indices 0 to 2.
        ASSERT_EQ(animation->GetAnimationCount(), 3);
        std::vector<std::string> names;
        for (int i = 0; i < 3; ++i) {
            names.push_back(animation->GetAnimationName(i));
            EXPECT_GT(animation->GetAnimationDuration(names.back().c_str()), 0.0f) << names.back();
        }
        // The order is checked along with the names. With "In" and "Out" swapped both would still
        // exist, but an index would play the wrong half.
        EXPECT_EQ(names, (std::vector<std::string>{"Idle", "In", "Out"}));
        // Fetched once and read again after each pose, as the animation poses this same skeleton
        // in place.
        const Spine::Slot* slot = animation->FindSlot("Animations/Textures/TX");
        ASSERT_NE(slot, nullptr);
        for (const auto& pose : poses) {
            SCOPED_TRACE(names[static_cast<size_t>(pose.index)] + " at " + std::to_string(pose.progress));
            // The poses follow one another without a reset: "In" at 0.5 comes right after "Out" at
            // 1. Each result has to depend on its own progress and not on the pose before it.
            animation->ApplyAnimationAtProgress(names[static_cast<size_t>(pose.index)].c_str(),
                                                pose.progress);
            EXPECT_NEAR(slot->color.a, pose.alpha, 1e-3f);
            EXPECT_NEAR(slot->bone.y, pose.y, 1e-4f);
            // The switch moves and fades a unit without resizing it.
            EXPECT_FLOAT_EQ(slot->bone.scaleX, 1.0f);
            EXPECT_FLOAT_EQ(slot->bone.scaleY, 1.0f);
        }
    }
}
}
