// The game's own passenger content as the packed volume holds it, read by the game's readers over the
// common and location 1's resource groups: the character tables of both character files and the
// passenger list, the accessories dressing a copied skin of a real skeleton, the passengers scene with
// one skeleton per character resource, and the cabin camera and its sway.
#include "Core/Camera/sh_AnimatedCameraController.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayout2D.h"
#include "Framework/Layout/ovSpineAnimObject.h"
#include "Framework/Resources/Layout/ovResourceLayout2D.h"
#include "Framework/Resources/Sound/ovResourceSound.h"
#include "Framework/Resources/Spine/ovResourceSpineAnim.h"
#include "Framework/Resources/Spine/ovSpineAnimation.h"
#include "Plinth/ViewCamera.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Sdk/Spine/SpineSkin.h"
#include "Src/Flight/Passengers/sh_PassengerCharacterTables.h"
#include "Src/GameAssetsRig.h"
#include "Src/Utilities/sh_SpineAttachmentsSystem.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace PassengerDataTests
{
namespace
{
using Orvane::Layout::CSpineAnimObject;
using Skyhaul::PassengerCharacter;
using Skyhaul::PassengerCharacterTables;

// Written exactly as the resources report their names, because SceneObject and the table checks
// compare them as text.
constexpr const char* kTraveller = "SpineAnim:Characters.Spine.Traveller";
constexpr const char* kYoungster = "SpineAnim:Characters.Spine.Youngster";
constexpr const char* kExecutive = "SpineAnim:Characters.Spine.Executive";
constexpr const char* kHello1 = "Sound:Characters.Sounds.Hello_01";
constexpr const char* kHello2 = "Sound:Characters.Sounds.Hello_02";
constexpr const char* kThanks = "Sound:Characters.Sounds.Thanks_01";
constexpr const char* kAngry = "Sound:Characters.Sounds.Angry_01";
constexpr const char* kGreeting = "Sound:Environments.Location_01.Characters.Sounds.Greeting_01";
constexpr const char* kScene = "Scene:Environments.Location_01.Passengers";

// Every test gets the packed resources loaded and m_Tables filled from them. The helpers join the
// two sides: Scene and SceneObject reach the layout through the resource manager, and
// SkinsByResource groups the listed skins by the skeleton their characters use.
class PassengerData : public testing::Test, protected TestSupport::GameAssetsRig
{
protected:
    void SetUp() override
    {
        // The rest of SetUp works through m_Resources, so a fatal failure in the rig has to stop
        // it here.
        ASSERT_NO_FATAL_FAILURE(SetUpAssets(nullptr));
        // Loaded before the tables, which look up the skeletons and sounds by name while they read
        // the character files.
        LoadGroups({{"Config/ResourceList.res", "Resources"},
                    {"Environments/Location_01/Characters/ResourceList.res", "Loc01_ResourcesCharacters"}});
        // In the plane's order.
        m_Tables.LoadCharacters(m_Resources, "XmlFile:Characters.CharactersList");
        // Second, so that the common records for the skins stay while this file's sound types
        // replace the common ones.
        m_Tables.LoadCharacters(m_Resources, "XmlFile:Environments.Location_01.Characters.CharactersList");
        m_Tables.LoadPassengers(m_Resources, "XmlFile:Environments.Location_01.Characters.PassengersList");
    }
    void TearDown() override { TearDownAssets(); }

    Orvane::Layout::CLayout2D* Scene() const
    {
        // Null when the resource is not there; SceneObject and the tests check for it.
        auto* scene = m_Resources->GetResource<Orvane::CResourceLayout2D>(kScene);
        return scene ? scene->GetLayout() : nullptr;
    }
    // The scene's top-level Spine object of the skeleton resource, or null.
    CSpineAnimObject* SceneObject(const char* resource) const
    {
        // A null scene is handled by the loop condition: the loop does not run and the result is
        // null.
        Orvane::Layout::CLayout2D* scene = Scene();
        for (int i = 0; scene && i < static_cast<int>(scene->GetObjectCount()); ++i) {
            // Objects of another kind and Spine objects without a resource are passed over. The
            // first match wins, and the scene test checks that no resource occurs twice.
            auto* object = dynamic_cast<CSpineAnimObject*>(scene->GetObject(i));
            if (object && object->GetResource() && std::string(object->GetResource()->GetName()) == resource)
                return object;
        }
        return nullptr;
    }
    // The listed skins of both types by the name of their character's skeleton resource.
    std::map<std::string, std::vector<std::string>> SkinsByResource() const
    {
        // With the present content this gives Traveller with Anna, Boris, Chloe and Gus, Youngster
        // with Dana, Eli, Fay and Ivy, and Executive with PB_Grace.
        std::map<std::string, std::vector<std::string>> skins;
        for (int type : {0, 1})
            for (const std::string& skin : m_Tables.GetSkinsOfType(type)) {
                const PassengerCharacter* character = m_Tables.FindCharacter(skin);
                // An EXPECT because ASSERT cannot be used in a function that returns a value. A
                // skin without a character is reported and then left out.
                EXPECT_NE(character, nullptr) << skin;
                if (character)
                    skins[character->resource->GetName()].push_back(skin);
            }
        return skins;
    }
    std::vector<Orvane::CResourceSound*> Sounds(std::initializer_list<const char*> names) const
    {
        std::vector<Orvane::CResourceSound*> sounds;
        for (const char* name : names)
            sounds.push_back(m_Resources->GetResource<Orvane::CResourceSound>(name));
        return sounds;
    }

    PassengerCharacterTables m_Tables;
};

TEST_F(PassengerData, TheTablesGiveTheListsTypesWithTheCommonRecordsAndTheLocationsBusinessLines)
{
    // Compared as vectors, so the order of the passenger list counts as well as its names.
    EXPECT_EQ(m_Tables.GetSkinsOfType(0),
              (std::vector<std::string>{"Anna", "Boris", "Chloe", "Dana", "Eli", "Fay", "Gus", "Ivy"}));
    EXPECT_EQ(m_Tables.GetSkinsOfType(1), std::vector<std::string>{"PB_Grace"});

    // Anna is defined again by the location file, on another skeleton and without requests: the common
    // record stays.
    const struct
    {
        const char* skin;
        const char* skeleton;
        bool requests;
        const char* type;
    } records[] = {{"Anna", kTraveller, true, "Default"},     {"Boris", kTraveller, true, "Default"},
                   {"Chloe", kTraveller, true, "Default"},    {"Dana", kYoungster, true, "Default"},
                   {"Eli", kYoungster, true, "Default"},      {"Fay", kYoungster, true, "Default"},
                   {"Gus", kTraveller, true, "Default"},      {"Ivy", kYoungster, false, "Default"},
                   {"PB_Grace", kExecutive, true, "Business"}};
    // Ivy is the only row with requests off, and PB_Grace the only one that is not of type
    // "Default".
    for (const auto& r : records) {
        SCOPED_TRACE(r.skin);
        const PassengerCharacter* character = m_Tables.FindCharacter(r.skin);
        ASSERT_NE(character, nullptr);
        ASSERT_NE(character->resource, nullptr);
        EXPECT_STREQ(character->resource->GetName(), r.skeleton);
        EXPECT_EQ(character->requestsEnabled, r.requests);
        EXPECT_EQ(character->typeName, r.type);
    }

    // The location's business lines replaced the common ones, whose Hello is 0.3 on Hello_02.
    const struct
    {
        const char* skin;
        const char* soundType;
        double probability;
        std::vector<Orvane::CResourceSound*> lines;
    } sounds[] = {{"Anna", "Hello", 0.6, Sounds({kHello1, kHello2})},
                  {"Gus", "Thanks", 0.8, Sounds({kThanks})},
                  {"Ivy", "Angry", 0.5, Sounds({kAngry})},
                  {"PB_Grace", "Hello", 0.4, Sounds({kGreeting})},
                  {"PB_Grace", "Thanks", 0.5, Sounds({kThanks})},
                  {"PB_Grace", "Angry", 0.9, Sounds({kAngry})}};
    for (const auto& s : sounds) {
        SCOPED_TRACE(std::string(s.skin) + " " + s.soundType);
        const PassengerCharacter* character = m_Tables.FindCharacter(s.skin);
        ASSERT_NE(character, nullptr);
        // Looked up with find because the record is const, and so that a missing sound type fails
        // here without being added.
        auto found = character->soundTypes.find(s.soundType);
        ASSERT_NE(found, character->soundTypes.end());
        EXPECT_DOUBLE_EQ(found->second.probability, s.probability);
        EXPECT_EQ(found->second.lines, s.lines);
        for (Orvane::CResourceSound* line : found->second.lines) {
            // Sounds gives null for a name the manager does not have. Without this check, a null
            // on both sides would pass the comparison above.
            ASSERT_NE(line, nullptr);
            ASSERT_NE(line->GetSound(), nullptr) << line->GetName();
            // A length between 0.2 and 0.4 shows that the line has real sound data behind it, not
            // just a registered name.
            EXPECT_GT(line->GetSound()->GetDuration(), 0.2f) << line->GetName();
            EXPECT_LT(line->GetSound()->GetDuration(), 0.4f) << line->GetName();
        }
    }
}

TEST_F(PassengerData, ThePassengersSceneHoldsOneIdlingSkeletonPerCharacterResourceWithItsSkins)
{
    std::map<std::string, std::vector<std::string>> skinsByResource = SkinsByResource();
    Orvane::Layout::CLayout2D* scene = Scene();
    ASSERT_NE(scene, nullptr);
    std::set<std::string> inScene;
    for (int i = 0; i < static_cast<int>(scene->GetObjectCount()); ++i) {
        auto* object = dynamic_cast<CSpineAnimObject*>(scene->GetObject(i));
        // Every top-level object has to be a Spine object; anything else in the scene ends the
        // test with its name.
        ASSERT_NE(object, nullptr) << scene->GetObject(i)->GetName();
        ASSERT_NE(object->GetResource(), nullptr) << object->GetName();
        const std::string resource = object->GetResource()->GetName();
        // insert reports false when the resource is already in the set, which means two objects
        // share a skeleton.
        EXPECT_TRUE(inScene.insert(resource).second) << resource << " twice";
        EXPECT_STREQ(object->GetAnimationName(), "Idle") << resource;
        // The skeleton of the resource, not the object's own animation: what is checked here is
        // the loaded data.
        const Orvane::CSpineAnimation* skeleton = object->GetResource()->GetSpineAnimation();
        ASSERT_NE(skeleton, nullptr) << resource;
        EXPECT_TRUE(skeleton->DoesAnimationExist("Idle")) << resource;
        EXPECT_NE(skeleton->FindSkin("default"), nullptr) << resource;
        for (const std::string& skin : skinsByResource[resource])
            EXPECT_NE(skeleton->FindSkin(skin.c_str()), nullptr) << resource << " " << skin;
    }
    std::set<std::string> used;
    for (const auto& entry : skinsByResource)
        used.insert(entry.first);
    EXPECT_EQ(inScene, used);
}

// As the plane dresses a seated passenger: a copy of the skeleton's skin under the skin's name gets the
// accessories; the occasion's named list adds the neck pillow only once it is switched on.
TEST_F(PassengerData, TheEverydayListPutsTheNeckPillowOnACopiedTravellerSkin)
{
    Skyhaul::SpineAttachmentsSystem accessories;
    ASSERT_TRUE(accessories.Load(Skyhaul::SpineAttachmentsSystem::kResourceName));
    CSpineAnimObject* traveller = SceneObject(kTraveller);
    ASSERT_NE(traveller, nullptr);
    // Dressing adds a skin and changes the pose, so it is done on a clone that this test owns, and
    // the object in the scene stays as it was.
    std::unique_ptr<Orvane::Layout::IObject> seated(traveller->Clone());
    Orvane::CSpineAnimation* animation = static_cast<CSpineAnimObject*>(seated.get())->GetAnimation();
    ASSERT_NE(animation, nullptr);
    const int neck = animation->FindSlotIndex("neck");
    ASSERT_GE(neck, 0);
    // The same accessory goes by two names: the default skin has it as "pillow", while a dressed
    // skin holds it as "neck", the name looked up on the copy below.
    const Spine::Attachment* pillow = animation->FindSkin("default")->GetAttachment(neck, "pillow");
    ASSERT_NE(pillow, nullptr);
    animation->SetSkin("Anna");

    // Fixes the C generator so that each run dresses the skin with the same draws.
    std::srand(113);
    Spine::Skin* plain = animation->CopySkin(animation->FindSkin("Anna"), "Anna");
    ASSERT_NE(plain, nullptr);
    accessories.Apply(kTraveller, *animation, *plain);
    // The named list is not switched on yet, so the copy must not have the pillow.
    EXPECT_EQ(plain->GetAttachment(neck, "neck"), nullptr);
    // The first copy has to go before another is made under the same name. The result also
    // confirms that it was there, and plain is not used after this.
    ASSERT_TRUE(animation->RemoveCustomSkin("Anna"));

    accessories.EnableNamedGroupList("Everyday");
    Spine::Skin* dressed = animation->CopySkin(animation->FindSkin("Anna"), "Anna");
    ASSERT_NE(dressed, nullptr);
    accessories.Apply(kTraveller, *animation, *dressed);
    // Both steps are needed: a new skin does not by itself replace what the slots show, and the
    // setup pose then looks up each slot's attachment in the skin now applied.
    animation->ApplySkin(dressed);
    animation->SetToSetupPose();
    // The very object from the default skin, compared by pointer: dressing refers to the accessory
    // and does not duplicate it.
    EXPECT_EQ(animation->FindSlot("neck")->GetAttachment(), pillow);
    const int body = animation->FindSlotIndex("body");
    // The copy keeps what Anna's skin already had: the body still shows her own torso.
    EXPECT_EQ(animation->FindSlot("body")->GetAttachment(),
              animation->FindSkin("Anna")->GetAttachment(body, "torso"));
}

// Every skin of every skeleton, dressed over and over: each gets accessories, and none the file names is
// missing from its skeleton.
TEST_F(PassengerData, EveryListedSkinIsDressedFromItsSkeletonsOwnAccessories)
{
    Skyhaul::SpineAttachmentsSystem accessories;
    ASSERT_TRUE(accessories.Load(Skyhaul::SpineAttachmentsSystem::kResourceName));
    accessories.EnableNamedGroupList("Everyday");
    // Opened after the accessories file is loaded, so a message in it comes from the dressing
    // loop.
    TestSupport::LogCapture log;
    std::srand(29);
    for (const auto& [resource, skins] : SkinsByResource()) {
        CSpineAnimObject* object = SceneObject(resource.c_str());
        ASSERT_NE(object, nullptr) << resource;
        Orvane::CSpineAnimation* skeleton = object->GetResource()->GetSpineAnimation();
        ASSERT_NE(skeleton, nullptr) << resource;
        for (const std::string& skin : skins)
            for (int round = 0; round < 16; ++round) {
                // A new, empty skin in every round, so whatever it holds afterwards was put there
                // by Apply. Sixteen rounds let the random choices vary: with nine listed skins
                // that makes 144 dressings.
                Spine::Skin dressed(skin);
                accessories.Apply(resource.c_str(), *skeleton, dressed);
                EXPECT_FALSE(dressed.GetEntries().empty()) << resource << " " << skin;
            }
    }
    // Any complaint during those rounds, such as an accessory its skeleton does not have, would
    // leave text here.
    EXPECT_EQ(log.Text(), "");
}

// Compares x, y and z and ignores the fourth component. Failures point at these lines, so a caller
// that loops needs a SCOPED_TRACE to tell its cases apart.
void ExpectNear(const Plinth::V4& actual, float x, float y, float z)
{
    EXPECT_NEAR(actual.x, x, 1e-4f);
    EXPECT_NEAR(actual.y, y, 1e-4f);
    EXPECT_NEAR(actual.z, z, 1e-4f);
}

// The cabin camera is placed against the first cabin row's stop, (0, 0, -1.2) in location 1's flight
// script; the sway leans the view 2 degrees each way, a quarter of its length apart, and comes back to
// rest.
TEST_F(PassengerData, TheCabinCameraLooksAheadOfTheFirstRowAndTheSwayLeansBothWays)
{
    // Subtracting the stop's z of -1.2 means adding 1.2. A camera at z = -0.2 thus comes out as
    // 1.0, and a target at z = -2.2 as -1.0; x and y stay as they are.
    const auto fromFirstRow = [](const Plinth::V4& v) { return Plinth::V4{v.x, v.y, v.z + 1.2f, 0.0f}; };
    // Declared before its controller, which takes a pointer to it, so that the camera is destroyed
    // last.
    CViewCamera cabinCamera(CViewCamera::kAspectModeFixed, 1.0f, 0.1f, 15.0f, 1.5f);
    KettleCore::Camera::AnimatedCameraController cabin(&cabinCamera, "Cameras/FlightCabin.atp");
    EXPECT_FLOAT_EQ(cabin.GetTrackLength(), 1.0f);
    EXPECT_NEAR(cabin.GetInitialFov(), 0.85f, 1e-6f);
    ExpectNear(fromFirstRow(cabin.GetInitialPosition()), 0.0f, 1.2f, 1.0f);
    ExpectNear(fromFirstRow(cabin.GetInitialLookAtTarget()), 0.0f, 0.4f, -1.0f);
    EXPECT_NEAR(cabin.GetInitialUpDirection().x, 0.0f, 1e-4f);
    // The view goes along (0, -0.8, -2), so an up vector square to it has y = 2 / 2.154, about
    // 0.93. The bound leaves room for that tilt instead of asking for 1.
    EXPECT_GT(cabin.GetInitialUpDirection().y, 0.9f);

    CViewCamera swayCamera(CViewCamera::kAspectModeFixed, 1.0f, 0.1f, 15.0f, 1.5f);
    KettleCore::Camera::AnimatedCameraController sway(&swayCamera, "Cameras/CabinSway.atp");
    EXPECT_FLOAT_EQ(sway.GetTrackLength(), 3.0f);
    // The x part of an up vector of length one that is tilted by 2 degrees, about 0.035.
    const float lean = std::sin(2.0f * 3.14159265f / 180.0f);
    // One row per quarter of the track, at times 0.75, 1.5, 2.25 and 3.0. The offset and the up
    // vector go to opposite sides in x, and both return to zero at the middle and at the end.
    const struct
    {
        float offsetX;
        float offsetY;
        float upX;
    } poses[] = {{0.03f, 0.01f, -lean}, {0.0f, 0.0f, 0.0f}, {-0.03f, 0.01f, lean}, {0.0f, 0.0f, 0.0f}};
    for (const auto& pose : poses) {
        // Each call advances the time, so the rows must stay in track order. Multiples of 0.75 are
        // exact in a float, so the fourth step lands on 3.0 without rounding.
        sway.Update(0.75f);
        SCOPED_TRACE(sway.GetTime());
        ExpectNear(sway.GetPositionOffset(), pose.offsetX, pose.offsetY, 0.0f);
        // Read from the camera, not the controller, so this also shows that Update passes the pose
        // on.
        EXPECT_NEAR(swayCamera.GetUp().x, pose.upX, 1e-4f);
        EXPECT_NEAR(sway.GetFovOffset(), 0.0f, 1e-6f);
    }
    // Holds only after all four steps, when the time has reached the track length of 3.0.
    EXPECT_TRUE(sway.IsFinished());
}
}
}
