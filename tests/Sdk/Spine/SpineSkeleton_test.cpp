/*
 * Builds small skeletons in memory and checks the bone transforms, the skin lookups and the slot
 * state that come out of them. Two helpers fill a SkeletonData with bones and slots, a Skeleton is
 * made over that data, and the tests then read its bones and slots. The bone tests set the pose
 * first and call UpdateWorldTransform before they read any world value. The skin tests share a
 * fixture whose skins hold distinct attachments under equal names, so comparing pointers tells
 * which skin an attachment came from.
 */
#include "Sdk/Spine/SpineSkeleton.h"
#include "Sdk/Spine/SpineSkin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Spine;

// The index is the list's size before the push, so it equals the bone's position in data.bones.
// The returned reference stays valid while more bones are added, because the list holds pointers
// and the bone itself does not move. A parent has to be added before its children, since they take
// its address.
BoneData& AddBone(SkeletonData& data, const std::string& name, BoneData* parent)
{
    auto bone = std::make_unique<BoneData>();
    bone->index = static_cast<int>(data.bones.size());
    bone->name = name;
    bone->parent = parent;
    data.bones.push_back(std::move(bone));
    return *data.bones.back();
}

// Slots are numbered in the order they are added, and that number is the slot index the skins use
// as part of their keys. An empty attachment name gives a slot that shows nothing in the setup
// pose.
SlotData& AddSlot(SkeletonData& data, const std::string& name, BoneData& bone, const std::string& attachment)
{
    auto slot = std::make_unique<SlotData>();
    slot->index = static_cast<int>(data.slots.size());
    slot->name = name;
    slot->boneData = &bone;
    slot->attachmentName = attachment;
    data.slots.push_back(std::move(slot));
    return *data.slots.back();
}

// The order of the members is the order in which the braces of the case table are read.
struct Matrix
{
    float a, b, c, d;
};

void ExpectMatrix(const Bone& bone, Matrix expected)
{
    EXPECT_NEAR(bone.a, expected.a, 1e-4f);
    EXPECT_NEAR(bone.b, expected.b, 1e-4f);
    EXPECT_NEAR(bone.c, expected.c, 1e-4f);
    EXPECT_NEAR(bone.d, expected.d, 1e-4f);
}

// A root at (10, 0) and a child at (5, 0) in it: the child's world matrix under each transform
// mode, for a root turned and scaled, the same under the skeleton's flip, and a mirrored root.
struct InheritCase
{
    // One position per case serves all five modes: the mode changes the child's matrix, but not
    // where the child ends up.
    const char* what;
    float rootRotation, rootScaleX, rootScaleY;
    bool flipX;
    float childX, childY;
    Matrix modes[5];
};

// Case one: the child's 5 is scaled to 10 and turned by 90 degrees to (0, 10), and the root's (10,
// 0) makes it (10, 10). The flip negates the x of that. In the mirrored case 5 * -2 + 10 gives 0.
// Only a mirrored root separates the last two modes: NoScale keeps the reflection as {-1, 0, 0,
// 1}, while NoScaleOrReflection turns it into a plain half turn, {-1, 0, 0, -1}.
const InheritCase kInheritCases[] = {
    {"turned 90 and scaled 2",
     90,
     2,
     2,
     false,
     10,
     10,
     {{0, -2, 2, 0}, {1, 0, 0, 1}, {2, 0, 0, 2}, {0, -1, 1, 0}, {0, -1, 1, 0}}},
    {"the same, skeleton flipped on x",
     90,
     2,
     2,
     true,
     -10,
     10,
     {{0, 2, 2, 0}, {-1, 0, 0, 1}, {-2, 0, 0, 2}, {0, 1, 1, 0}, {0, 1, 1, 0}}},
    {"mirrored by a negative scale x",
     0,
     -2,
     2,
     false,
     0,
     0,
     {{-2, 0, 0, 2}, {1, 0, 0, 1}, {2, 0, 0, 2}, {-1, 0, 0, 1}, {-1, 0, 0, -1}}},
};

TEST(SpineBone, ChildWorldTransformFollowsItsTransformMode)
{
    // The order must match the columns of InheritCase::modes, since one index picks both the mode
    // and its expected matrix.
    const TransformMode modes[] = {TransformMode::Normal, TransformMode::OnlyTranslation,
                                   TransformMode::NoRotationOrReflection, TransformMode::NoScale,
                                   TransformMode::NoScaleOrReflection};
    for (const InheritCase& test : kInheritCases) {
        for (int m = 0; m < 5; ++m) {
            SCOPED_TRACE(std::string(test.what) + ", mode " + std::to_string(m));
            // Data and skeleton are built anew for each mode, so no pose carries over from the one
            // before.
            SkeletonData data;
            BoneData& root = AddBone(data, "root", nullptr);
            root.x = 10;
            root.rotation = test.rootRotation;
            root.scaleX = test.rootScaleX;
            root.scaleY = test.rootScaleY;
            BoneData& child = AddBone(data, "child", &root);
            child.x = 5;
            child.transformMode = modes[m];
            Skeleton skeleton(data);
            // The flip is set before the update because the world matrices are worked out there; a
            // later change would not show in the values read below.
            skeleton.flipX = test.flipX;
            skeleton.UpdateWorldTransform();
            const Bone& bone = *skeleton.FindBone("child");
            EXPECT_NEAR(bone.worldX, test.childX, 1e-4f);
            EXPECT_NEAR(bone.worldY, test.childY, 1e-4f);
            ExpectMatrix(bone, test.modes[m]);
        }
    }
}

// Uses a different value for each input, so that a swapped axis or a missed sign shows up in the
// sums.
TEST(SpineBone, RootTakesTheSkeletonPositionAndBothFlips)
{
    SkeletonData data;
    BoneData& root = AddBone(data, "root", nullptr);
    root.x = 3;
    root.y = 4;
    root.rotation = 30;
    root.shearY = 10;
    Skeleton skeleton(data);
    skeleton.x = 100;
    skeleton.y = 50;
    skeleton.flipX = true;
    skeleton.flipY = true;
    skeleton.UpdateWorldTransform();
    Bone& bone = *skeleton.GetRootBone();
    // The flips mirror the root's own offset and not the skeleton's position: 100 - 3 = 97 and 50
    // - 4 = 46.
    EXPECT_FLOAT_EQ(bone.worldX, 97);
    EXPECT_FLOAT_EQ(bone.worldY, 46);
    // Both flips turn the bone by 180 degrees.
    EXPECT_NEAR(bone.GetWorldRotationX(), 30 - 180, 1e-3f);
    // The y axis stands 90 degrees on from the x axis, and the shear is added to it alone: 30 + 90
    // + 10 - 180 = -50.
    EXPECT_NEAR(bone.GetWorldRotationY(), 30 + 90 + 10 - 180, 1e-3f);

    // The applied transform comes back from the world one, flips and position undone.
    bone.UpdateAppliedTransform();
    EXPECT_NEAR(bone.ax, 3, 1e-4f);
    EXPECT_NEAR(bone.ay, 4, 1e-4f);
    EXPECT_NEAR(bone.arotation, 30, 1e-3f);
    EXPECT_NEAR(bone.ashearY, 10, 1e-3f);
}

// The root is stretched on x only, so the child turned by 45 degrees gets a skewed matrix, and the
// way back needs a true inverse instead of a mere turn in the other direction.
TEST(SpineBone, ConversionsBetweenWorldAndLocalAreInverse)
{
    SkeletonData data;
    BoneData& root = AddBone(data, "root", nullptr);
    root.rotation = 90;
    root.scaleX = 2;
    BoneData& child = AddBone(data, "child", &root);
    child.x = 10;
    child.rotation = 45;
    Skeleton skeleton(data);
    skeleton.UpdateWorldTransform();
    const Bone& bone = *skeleton.FindBone("child");
    float wx, wy, lx, ly;
    bone.LocalToWorld(1, 0, wx, wy);
    bone.WorldToLocal(wx, wy, lx, ly);
    EXPECT_NEAR(lx, 1, 1e-4f);
    EXPECT_NEAR(ly, 0, 1e-4f);
    EXPECT_NEAR(bone.worldX, 0, 1e-4f);
    // The child's 10 along the root's x axis is doubled to 20, and the turn by 90 degrees points
    // it up the world's y axis.
    EXPECT_NEAR(bone.worldY, 20, 1e-4f);
    EXPECT_NEAR(bone.LocalToWorldRotation(bone.WorldToLocalRotation(60)), 60, 1e-3f);
}

// Two slots, a default skin and two named skins sharing attachment names.
class SpineSkinTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        BoneData& root = AddBone(m_Data, "root", nullptr);
        AddSlot(m_Data, "body", root, "torso");
        // The empty name leaves the hat bare in the setup pose, although both named skins have a
        // cap for it.
        AddSlot(m_Data, "hat", root, "");
        m_Data.skins.push_back(std::make_unique<Skin>("default"));
        // A plain pointer into the list that owns the skin. It survives the later push_backs
        // because each skin is a separate heap object.
        m_Data.defaultSkin = m_Data.skins.back().get();
        // The first argument is the slot index: 0 is the body and 1 the hat, from the order of the
        // AddSlot calls above.
        m_Data.defaultSkin->AddAttachment(0, "torso", m_DefaultTorso);
        m_Data.skins.push_back(std::make_unique<Skin>("red"));
        m_Red = m_Data.skins.back().get();
        m_Red->AddAttachment(0, "torso", m_RedTorso);
        m_Red->AddAttachment(1, "cap", m_RedCap);
        m_Data.skins.push_back(std::make_unique<Skin>("blue"));
        m_Blue = m_Data.skins.back().get();
        m_Blue->AddAttachment(0, "torso", m_BlueTorso);
        m_Blue->AddAttachment(1, "cap", m_BlueCap);
    }

    SkeletonData m_Data;
    Skin* m_Red = nullptr;
    Skin* m_Blue = nullptr;
    // Equal names on separate objects: a check by name could not tell the torsos apart, a check by
    // pointer can.
    AttachmentPtr m_DefaultTorso = std::make_shared<PointAttachment>("torso");
    AttachmentPtr m_RedTorso = std::make_shared<PointAttachment>("torso");
    AttachmentPtr m_RedCap = std::make_shared<PointAttachment>("cap");
    AttachmentPtr m_BlueTorso = std::make_shared<PointAttachment>("torso");
    AttachmentPtr m_BlueCap = std::make_shared<PointAttachment>("cap");
};

TEST_F(SpineSkinTest, SetSkinWithoutACurrentOneShowsTheSetupNames)
{
    Skeleton skeleton(m_Data);
    Slot& body = *skeleton.FindSlot("body");
    Slot& hat = *skeleton.FindSlot("hat");
    // With no skin set, the new skeleton has already resolved the setup name "torso" through the
    // default skin.
    EXPECT_EQ(body.GetAttachment(), m_DefaultTorso.get());
    EXPECT_EQ(hat.GetAttachment(), nullptr);

    skeleton.SetSkin(m_Red);
    EXPECT_EQ(body.GetAttachment(), m_RedTorso.get());
    // The hat has no set-up attachment, so the skin shows nothing there yet.
    EXPECT_EQ(hat.GetAttachment(), nullptr);
    ASSERT_TRUE(skeleton.SetAttachment("hat", "cap"));
    EXPECT_EQ(hat.GetAttachment(), m_RedCap.get());
}

TEST_F(SpineSkinTest, SetSkinWithACurrentOneSwapsOnlyWhatTheOldSkinShowed)
{
    Skeleton skeleton(m_Data);
    Slot& body = *skeleton.FindSlot("body");
    Slot& hat = *skeleton.FindSlot("hat");
    skeleton.SetSkin(m_Red);
    ASSERT_TRUE(skeleton.SetAttachment("hat", "cap"));
    // A default-skin attachment on the body stays when skins change.
    body.SetAttachment(m_DefaultTorso);

    // The hat shows red's own cap, so it is swapped for blue's entry under the same slot and name.
    // The body shows the default skin's torso, which is not red's, so it stays even though blue
    // has a "torso" as well.
    ASSERT_TRUE(skeleton.SetSkin("blue"));
    EXPECT_EQ(skeleton.GetSkin(), m_Blue);
    EXPECT_EQ(hat.GetAttachment(), m_BlueCap.get());
    EXPECT_EQ(body.GetAttachment(), m_DefaultTorso.get());

    // An unknown name returns false and leaves the current skin in place.
    EXPECT_FALSE(skeleton.SetSkin("green"));
    EXPECT_EQ(skeleton.GetSkin(), m_Blue);
    // Taking the skin away does not touch the slots, so the hat goes on showing blue's cap.
    skeleton.SetSkin(nullptr);
    EXPECT_EQ(skeleton.GetSkin(), nullptr);
    EXPECT_EQ(hat.GetAttachment(), m_BlueCap.get());
}

TEST_F(SpineSkinTest, LookupsFallBackToTheDefaultSkin)
{
    Skeleton skeleton(m_Data);
    auto extra = std::make_shared<PointAttachment>("belt");
    m_Data.defaultSkin->AddAttachment(0, "belt", extra);
    // An entry without an attachment falls through too.
    m_Red->AddAttachment(0, "belt", nullptr);
    skeleton.SetSkin(m_Red);
    EXPECT_EQ(skeleton.GetAttachment("body", "belt"), extra);
    EXPECT_EQ(skeleton.GetAttachment("body", "torso"), m_RedTorso);
    // Red does have a "cap", but for slot 1. The slot is part of the key, so the body does not
    // find it.
    EXPECT_EQ(skeleton.GetAttachment("body", "cap"), nullptr);
    EXPECT_EQ(skeleton.GetAttachment("tail", "torso"), nullptr);

    // A failed call, for an unknown attachment or an unknown slot, leaves the slot showing what it
    // had.
    EXPECT_FALSE(skeleton.SetAttachment("body", "missing"));
    EXPECT_FALSE(skeleton.SetAttachment("tail", "torso"));
    EXPECT_EQ(skeleton.FindSlot("body")->GetAttachment(), m_RedTorso.get());
    // The empty name is a valid request to clear the slot and so returns true, unlike a name that
    // is not found.
    EXPECT_TRUE(skeleton.SetAttachment("body", ""));
    EXPECT_EQ(skeleton.FindSlot("body")->GetAttachment(), nullptr);
}

TEST(SpineSkin, EntriesKeepTheirOrderWhenReplacedAndRemoved)
{
    Skin skin("skin");
    auto first = std::make_shared<PointAttachment>("a");
    auto second = std::make_shared<PointAttachment>("b");
    auto replacement = std::make_shared<PointAttachment>("a");
    skin.AddAttachment(0, "a", first);
    // The same name in another slot makes an entry of its own, which the later replacement in slot
    // 0 must not change.
    skin.AddAttachment(1, "a", first);
    skin.AddAttachment(0, "b", second);
    skin.AddAttachment(0, "c", nullptr);
    // Replacing keeps the entry's place, so "a" is still listed before "b" and "c".
    skin.AddAttachment(0, "a", replacement);

    std::vector<std::string> names;
    skin.GetAttachmentNames(0, names);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(skin.GetAttachment(0, "a"), replacement.get());
    EXPECT_EQ(skin.GetAttachment(1, "a"), first.get());
    // FindAttachment answers whether an entry exists and GetAttachment what it holds. For "c",
    // stored with null, the first is not null and the second is.
    ASSERT_NE(skin.FindAttachment(0, "c"), nullptr);
    EXPECT_EQ(skin.GetAttachment(0, "c"), nullptr);
    EXPECT_EQ(skin.FindAttachment(2, "a"), nullptr);

    EXPECT_TRUE(skin.RemoveAttachment(0, "a"));
    EXPECT_FALSE(skin.RemoveAttachment(0, "a"));
    names.clear();
    skin.GetAttachmentNames(0, names);
    EXPECT_EQ(names, (std::vector<std::string>{"b", "c"}));
    // Four entries were held, (0, a), (1, a), (0, b) and (0, c), and one was removed. The count
    // runs over both slots.
    EXPECT_EQ(skin.GetEntries().size(), 3u);
}

TEST_F(SpineSkinTest, SlotAttachmentChangesRestartTimeAndClearDeform)
{
    Skeleton skeleton(m_Data);
    Slot& body = *skeleton.FindSlot("body");
    skeleton.Update(2);
    EXPECT_FLOAT_EQ(body.GetAttachmentTime(), 2);
    body.deform = {1, 2};
    // The same attachment again changes nothing.
    body.SetAttachment(m_DefaultTorso);
    EXPECT_FLOAT_EQ(body.GetAttachmentTime(), 2);
    EXPECT_EQ(body.deform.size(), 2u);

    // The red torso has the same name as the one shown, but it is another object, and that is
    // enough to restart the time and drop the deform.
    body.SetAttachment(m_RedTorso);
    EXPECT_FLOAT_EQ(body.GetAttachmentTime(), 0);
    EXPECT_TRUE(body.deform.empty());
    skeleton.Update(0.5f);
    EXPECT_FLOAT_EQ(body.GetAttachmentTime(), 0.5f);

    body.color.Set(0, 0, 0, 0);
    body.deform = {3};
    skeleton.FindSlot("hat")->SetAttachment(m_RedCap);
    // Put out of order so that the reset has to rebuild the draw order as well as the slots' own
    // state.
    std::swap(skeleton.drawOrder[0], skeleton.drawOrder[1]);
    skeleton.SetSlotsToSetupPose();
    EXPECT_EQ(body.GetAttachment(), m_DefaultTorso.get());
    EXPECT_FLOAT_EQ(body.color.a, 1);
    EXPECT_TRUE(body.deform.empty());
    EXPECT_EQ(skeleton.FindSlot("hat")->GetAttachment(), nullptr);
    EXPECT_EQ(skeleton.drawOrder[0], &body);
}
}
