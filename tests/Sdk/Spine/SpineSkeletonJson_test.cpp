/*
 * Reads skeleton JSON from test data files and inline strings, and checks the resulting data, from
 * bones and attachments to timelines and error texts. Successful reads go through ReadFile, after
 * which the tests look items up by name or slot index and cast them to their concrete type. Tests
 * that need a pose or a current attachment build a Skeleton over the data, which must outlive it,
 * as an atlas must outlive the attachments that point at its regions. Failing reads use
 * SkeletonJson directly, because the error text stays in the reader.
 */
#include "Sdk/Spine/SpineSkeletonJson.h"

#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineAtlas.h"
#include "Sdk/Spine/SpineData.h"
#include "Sdk/Spine/SpineSkeleton.h"
#include "Sdk/Spine/SpineSkin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
using namespace Spine;

// Uses EXPECT because gtest's ASSERT macros cannot return from a function that yields a value. A
// failed read therefore reaches the caller as null, and callers check the pointer again with
// ASSERT_TRUE before using it.
std::unique_ptr<SkeletonData> ReadFile(const char* name, const Atlas* atlas = nullptr, float scale = 1)
{
    SkeletonJson json(atlas);
    // Has to be set before the read, since the values are scaled while they are being read.
    json.scale = scale;
    auto data = json.ReadSkeletonDataFile((std::string(SKYHAUL_SPINE_TEST_DATA) + name).c_str());
    EXPECT_TRUE(data) << json.GetError();
    return data;
}

// The static_cast checks nothing, so the type tag is compared first to report a mismatch. T and
// type must name the same kind of attachment.
template <typename T> const T& As(const Attachment* attachment, AttachmentType type)
{
    EXPECT_NE(attachment, nullptr);
    EXPECT_EQ(attachment->GetType(), type);
    return *static_cast<const T*>(attachment);
}

// The expected list sets how many floats are compared: actual must hold at least that many, and
// any beyond them go unnoticed. That is why callers assert a vector's size before passing its
// data.
void ExpectFloats(const float* actual, std::initializer_list<float> expected)
{
    int i = 0;
    for (float value : expected) {
        EXPECT_NEAR(actual[i], value, 1e-4f) << "at " << i;
        ++i;
    }
}

TEST(SpineSkeletonJson, ReadsEveryTransformModeAndPosesWithIt)
{
    auto data = ReadFile("inherit-modes.json");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->version, "3.6.53");
    EXPECT_EQ(data->hash, "inherit");
    EXPECT_FLOAT_EQ(data->width, 20);
    struct Case
    {
        const char* bone;
        TransformMode mode;
        float a, b, c, d;
    };
    // a and c are the bone's x axis in the world, b and d its y axis. Normal gives an x axis of
    // (0, 2), a quarter turn at scale 2; the other modes drop the turn, the scale or both. The two
    // scale-free modes agree here because nothing is mirrored: the Normal determinant is 0 * 0 -
    // (-2 * 2) = 4, which is positive.
    const Case cases[] = {
        {"normal", TransformMode::Normal, 0, -2, 2, 0},
        {"onlyTranslation", TransformMode::OnlyTranslation, 1, 0, 0, 1},
        {"noRotationOrReflection", TransformMode::NoRotationOrReflection, 2, 0, 0, 2},
        {"noScale", TransformMode::NoScale, 0, -1, 1, 0},
        {"noScaleOrReflection", TransformMode::NoScaleOrReflection, 0, -1, 1, 0},
    };
    Skeleton skeleton(*data);
    skeleton.UpdateWorldTransform();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.bone);
        const Bone* bone = skeleton.FindBone(test.bone);
        ASSERT_NE(bone, nullptr);
        EXPECT_EQ(bone->data.transformMode, test.mode);
        EXPECT_EQ(bone->parent, skeleton.GetRootBone());
        // Reads a and b, then c and d, as neighbours in memory, so these pairs must stay adjacent
        // in Bone. Nothing is assumed about what lies between the pairs.
        ExpectFloats(&bone->a, {test.a, test.b});
        ExpectFloats(&bone->c, {test.c, test.d});
        // The mode changes the axes but not the position, so the same point is expected in each
        // case.
        EXPECT_NEAR(bone->worldX, 10, 1e-4f);
        EXPECT_NEAR(bone->worldY, 10, 1e-4f);
    }
}

TEST(SpineSkeletonJson, ReadsEveryAttachmentKindWithItsAtlasRegion)
{
    std::string error;
    // Declared before the data so that it is destroyed after it: the attachments keep pointers to
    // its regions.
    auto atlas = Atlas::CreateFromFile(SKYHAUL_SPINE_TEST_DATA "attachments.atlas", nullptr, &error);
    ASSERT_TRUE(atlas) << error;
    auto data = ReadFile("attachments.json", atlas.get());
    ASSERT_TRUE(data);
    Skeleton skeleton(*data);
    skeleton.UpdateWorldTransform();

    const SlotData& regionSlot = *data->FindSlot("region");
    EXPECT_EQ(regionSlot.blendMode, BlendMode::Additive);
    EXPECT_FLOAT_EQ(regionSlot.color.r, 1);
    EXPECT_FLOAT_EQ(regionSlot.color.g, 0);
    // Colours are hex digits, two per channel, so an alpha byte of 128 becomes 128 / 255, about
    // 0.502, and not exactly one half.
    EXPECT_FLOAT_EQ(regionSlot.color.a, 128.f / 255);
    EXPECT_TRUE(regionSlot.hasDarkColor);
    EXPECT_FLOAT_EQ(regionSlot.darkColor.g, 1);
    EXPECT_EQ(data->FindSlot("mesh")->blendMode, BlendMode::Multiply);
    EXPECT_EQ(data->FindSlot("box")->blendMode, BlendMode::Screen);
    EXPECT_FALSE(data->FindSlot("mesh")->hasDarkColor);

    // A trimmed region (16 x 12 of 20 x 12, 2 from the left) turned 90 degrees at (2, 1), on a
    // bone at (10, 0) turned 90 degrees.
    const Slot& slot = *skeleton.FindSlot("region");
    const auto& region = As<RegionAttachment>(slot.GetAttachment(), AttachmentType::Region);
    EXPECT_EQ(region.region, atlas->FindRegion("head"));
    EXPECT_FLOAT_EQ(region.color.a, 128.f / 255);
    // Trimming leaves x from -8 to 8 and y from -6 to 6 around the full image's centre. The
    // quarter turn maps (x, y) to (-y, x), then (2, 1) is added: the bottom-right corner (8, -6)
    // becomes (6, 8), then (8, 9). The order is bottom-right, bottom-left, upper-left,
    // upper-right.
    ExpectFloats(region.offset, {8, 9, 8, -7, -4, -7, -4, 9});
    ExpectFloats(region.uvs, {0.25f, 0.1875f, 0, 0.1875f, 0, 0, 0.25f, 0});
    float world[8];
    region.ComputeWorldVertices(slot.bone, world, 0, 2);
    // The bone maps (x, y) to (10 - y, x), so the first corner (8, 9) lands on (1, 8).
    ExpectFloats(world, {1, 8, 17, 8, 17, -4, 1, -4});

    // The mesh's region is turned on its page: its top runs up the left side.
    const auto& mesh = As<MeshAttachment>(skeleton.FindSlot("mesh")->GetAttachment(), AttachmentType::Mesh);
    EXPECT_TRUE(mesh.regionRotate);
    ASSERT_EQ(mesh.uvs.size(), 8u);
    ExpectFloats(mesh.uvs.data(), {0.5f, 0.125f, 0.5f, 0, 0.75f, 0, 0.75f, 0.125f});
    // Both lengths count floats, not vertices: 8 stands for four vertices.
    EXPECT_EQ(mesh.hullLength, 8);
    EXPECT_EQ(mesh.worldVerticesLength, 8);

    const auto& linked =
        As<MeshAttachment>(data->defaultSkin->GetAttachment(1, "linked"), AttachmentType::Mesh);
    // A linked mesh shares its parent's geometry but maps it to a region of its own. The UVs below
    // show it: from the first vertex to the second they move along u, while the turned parent's
    // move along v.
    EXPECT_EQ(linked.parentMesh, &mesh);
    EXPECT_EQ(linked.triangles, mesh.triangles);
    EXPECT_EQ(linked.vertices, mesh.vertices);
    EXPECT_FALSE(linked.inheritDeform);
    // ApplyDeform tells whether deform keys made for the given attachment also move this mesh.
    // With inheritDeform off, the parent's keys do not, but the mesh's own still do.
    EXPECT_FALSE(linked.ApplyDeform(&mesh));
    EXPECT_TRUE(linked.ApplyDeform(&linked));
    ASSERT_EQ(linked.uvs.size(), 8u);
    ExpectFloats(linked.uvs.data(), {0, 0.5f, 0.125f, 0.5f, 0.125f, 0.75f, 0, 0.75f});

    const auto& box =
        As<BoundingBoxAttachment>(skeleton.FindSlot("box")->GetAttachment(), AttachmentType::BoundingBox);
    EXPECT_EQ(box.worldVerticesLength, 6);
    EXPECT_FLOAT_EQ(box.color.g, 0);

    const auto& path = As<PathAttachment>(skeleton.FindSlot("path")->GetAttachment(), AttachmentType::Path);
    EXPECT_FALSE(path.closed);
    EXPECT_FALSE(path.constantSpeed);
    EXPECT_EQ(path.lengths, (std::vector<float>{30, 60}));
    // Twelve floats are six points, three for each entry in lengths.
    EXPECT_EQ(path.worldVerticesLength, 12);

    const Slot& pointSlot = *skeleton.FindSlot("point");
    const auto& point = As<PointAttachment>(pointSlot.GetAttachment(), AttachmentType::Point);
    float px, py;
    point.ComputeWorldPosition(pointSlot.bone, px, py);
    EXPECT_NEAR(px, 10, 1e-4f);
    EXPECT_NEAR(py, 4, 1e-4f);
    EXPECT_NEAR(point.ComputeWorldRotation(pointSlot.bone), 135, 1e-3f);

    const auto& clip =
        As<ClippingAttachment>(skeleton.FindSlot("clip")->GetAttachment(), AttachmentType::Clipping);
    // The end slot is the set-up slot in the data, not the posed slot of this skeleton, so it is
    // compared with data->FindSlot.
    EXPECT_EQ(clip.endSlot, data->FindSlot("point"));
    EXPECT_EQ(clip.worldVerticesLength, 8);
}

TEST(SpineSkeletonJson, WithoutAnAtlasUVsSpanTheWholeImageAndScaleApplies)
{
    auto data = ReadFile("attachments.json", nullptr, 2);
    ASSERT_TRUE(data);
    const Skin& skin = *data->defaultSkin;
    const auto& region = As<RegionAttachment>(skin.GetAttachment(0, "head"), AttachmentType::Region);
    EXPECT_EQ(region.region, nullptr);
    // 40 x 24 centred on (4, 2), turned 90 degrees.
    ExpectFloats(region.offset, {16, 22, 16, -18, -8, -18, -8, 22});
    ExpectFloats(region.uvs, {1, 1, 0, 1, 0, 0, 1, 0});
    const auto& mesh = As<MeshAttachment>(skin.GetAttachment(1, "mesh"), AttachmentType::Mesh);
    // Scale applies to positions and lengths, never to UVs.
    EXPECT_EQ(mesh.uvs, mesh.regionUVs);
    EXPECT_FLOAT_EQ(mesh.vertices[4], 16);
    EXPECT_FLOAT_EQ(data->FindBone("arm")->x, 20);
    EXPECT_FLOAT_EQ(data->FindBone("arm")->length, 40);
}

TEST(SpineSkeletonJson, ReadsSkinsWithNamesPathsAndOrder)
{
    auto data = ReadFile("skins.json");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->skins.size(), 3u);
    EXPECT_EQ(data->defaultSkin, data->FindSkin("default"));
    const Skin& red = *data->FindSkin("red");
    const auto& torso = As<RegionAttachment>(red.GetAttachment(0, "torso"), AttachmentType::Region);
    // The skin's key, "torso", is what slots and lookups use; the attachment's own name and its
    // image path can both differ from it.
    EXPECT_EQ(torso.GetName(), "red-torso");
    EXPECT_EQ(torso.path, "torso-red");
    std::vector<std::string> names;
    red.GetAttachmentNames(1, names);
    EXPECT_EQ(names, (std::vector<std::string>{"cap", "feather"}));

    Skeleton skeleton(*data);
    // No skin has been set yet, so the set-up attachment is found in the default skin.
    EXPECT_EQ(skeleton.FindSlot("body")->GetAttachment(), data->defaultSkin->GetAttachment(0, "torso"));
    ASSERT_TRUE(skeleton.SetSkin("red"));
    EXPECT_EQ(skeleton.FindSlot("body")->GetAttachment(), &torso);
    ASSERT_TRUE(skeleton.SetAttachment("hat", "cap"));
    ASSERT_TRUE(skeleton.SetSkin("blue"));
    // The hat showed the red skin's "cap", so changing skins swaps it for the blue skin's
    // attachment under the same key.
    EXPECT_EQ(skeleton.FindSlot("hat")->GetAttachment(), data->FindSkin("blue")->GetAttachment(1, "cap"));
}

TEST(SpineSkeletonJson, ReadsEveryTimelineKind)
{
    auto data = ReadFile("every-timeline.json");
    ASSERT_TRUE(data);
    const Animation* animation = data->FindAnimation("all");
    ASSERT_NE(animation, nullptr);
    // The last key of all is the rotation's at 2 seconds.
    EXPECT_FLOAT_EQ(animation->GetDuration(), 2);

    std::vector<TimelineType> types;
    // Indexed by the enum's value, so the values must run from 0 to 14. Fifteen timelines with no
    // empty entry mean that each kind occurs exactly once; a new kind needs a larger array and new
    // counts.
    const Timeline* byType[15] = {};
    for (const auto& timeline : animation->GetTimelines()) {
        types.push_back(timeline->GetType());
        byType[static_cast<int>(timeline->GetType())] = timeline.get();
    }
    EXPECT_EQ(types.size(), 15u);
    for (int type = 0; type < 15; ++type)
        EXPECT_NE(byType[type], nullptr) << "timeline type " << type;
    auto get = [&](TimelineType type) { return byType[static_cast<int>(type)]; };

    const auto& attachment = *static_cast<const AttachmentTimeline*>(get(TimelineType::Attachment));
    EXPECT_EQ(attachment.attachmentNames, (std::vector<std::string>{"other", ""}));
    const auto& color = *static_cast<const ColorTimeline*>(get(TimelineType::Color));
    // Keys lie flat in one array, five floats each: time, red, green, blue, alpha. The second key
    // starts at index 5 with time 1.
    EXPECT_EQ(color.frames, (std::vector<float>{0, 1, 0, 0, 128.f / 255, 1, 1, 1, 1, 1}));
    // A stepped curve holds its key until the next one, so half way through the progress is still
    // 0.
    EXPECT_FLOAT_EQ(color.GetCurvePercent(0, 0.5f), 0);
    const auto& twoColor = *static_cast<const TwoColorTimeline*>(get(TimelineType::TwoColor));
    // A two-colour key takes eight floats: time, four light channels, three dark ones. Index 7 is
    // the first key's dark blue.
    EXPECT_FLOAT_EQ(twoColor.frames[7], 1);
    // A straight line would give exactly 0.25 here, so a smaller value shows that the key's curve
    // was read.
    EXPECT_LT(twoColor.GetCurvePercent(0, 0.25f), 0.25f);
    const auto& rotate = *static_cast<const RotateTimeline*>(get(TimelineType::Rotate));
    EXPECT_EQ(rotate.frames, (std::vector<float>{0, 10, 2, 90}));
    EXPECT_EQ(rotate.boneIndex, 1);
    const auto& scale = *static_cast<const ScaleTimeline*>(get(TimelineType::Scale));
    // An unkeyed scale axis stays 1.
    EXPECT_EQ(scale.frames, (std::vector<float>{0, 2, 1}));
    const auto& shear = *static_cast<const ShearTimeline*>(get(TimelineType::Shear));
    EXPECT_EQ(shear.frames, (std::vector<float>{0.5f, 5, 6}));
    const auto& ik = *static_cast<const IkConstraintTimeline*>(get(TimelineType::IkConstraint));
    // Each key is time, mix and bend direction.
    EXPECT_EQ(ik.frames, (std::vector<float>{0, 0.5f, -1}));
    const auto& transform =
        *static_cast<const TransformConstraintTimeline*>(get(TimelineType::TransformConstraint));
    EXPECT_EQ(transform.frames, (std::vector<float>{0, 0.1f, 0.2f, 0.3f, 0.4f}));
    const auto& mix = *static_cast<const PathConstraintMixTimeline*>(get(TimelineType::PathConstraintMix));
    EXPECT_EQ(mix.frames, (std::vector<float>{0, 0.25f, 0.75f}));
    const auto& spacing =
        *static_cast<const PathConstraintSpacingTimeline*>(get(TimelineType::PathConstraintSpacing));
    EXPECT_EQ(spacing.frames, (std::vector<float>{0, 3}));

    // Unweighted deform keys hold whole vertices: the set-up ones plus the key's offsets.
    const auto& deform = *static_cast<const DeformTimeline*>(get(TimelineType::Deform));
    EXPECT_EQ(deform.attachment, data->defaultSkin->GetAttachment(0, "skin"));
    ASSERT_EQ(deform.frameVertices.size(), 2u);
    EXPECT_EQ(deform.frameVertices[0], (std::vector<float>{0, 0, 4, 0, 0, 4}));
    // Against the first key, floats 2 and 3 are 1 higher: the middle vertex moves from (4, 0) to
    // (5, 1), and the others are repeated in full.
    EXPECT_EQ(deform.frameVertices[1], (std::vector<float>{0, 0, 5, 1, 0, 4}));

    const auto& drawOrder = *static_cast<const DrawOrderTimeline*>(get(TimelineType::DrawOrder));
    // Entry i is the index of the slot drawn at position i, so slot 2 is drawn first and slots 0
    // and 1 keep their order behind it. An empty list, as in the next key, stands for the set-up
    // order.
    EXPECT_EQ(drawOrder.drawOrders[0], (std::vector<int>{2, 0, 1}));
    EXPECT_TRUE(drawOrder.drawOrders[1].empty());

    const auto& events = *static_cast<const EventTimeline*>(get(TimelineType::Event));
    ASSERT_EQ(events.events.size(), 2u);
    EXPECT_EQ(events.events[0]->intValue, 7);
    EXPECT_EQ(events.events[0]->stringValue, "left");
    EXPECT_FLOAT_EQ(events.events[0]->time, 0.75f);
    EXPECT_EQ(events.events[1]->intValue, 3);
    EXPECT_FLOAT_EQ(events.events[1]->floatValue, 0.5f);
    EXPECT_EQ(events.events[1]->stringValue, "right");
    EXPECT_EQ(&events.events[1]->data, data->FindEvent("step"));
}

TEST(SpineSkeletonJson, BadInputFailsWithAClearError)
{
    // These fragments carry no outer braces: each case adds them and its own faulty section. They
    // give two bones, root at index 0 and b at 1, and one slot.
    const std::string bones = R"("bones": [ { "name": "root" }, { "name": "b", "parent": "root" } ])";
    const std::string slot = R"("slots": [ { "name": "s", "bone": "b" } ])";
    struct Case
    {
        std::string json;
        const char* message;
    };
    // Mesh vertices are plain x, y pairs if there are as many numbers as in uvs, otherwise
    // weighted: a bone count, then bone, x, y and weight for each. Four UV numbers mean two
    // vertices, so in the case with bone 9 the first vertex uses bone 0 and the second names a
    // bone that does not exist. In the case cut short, the second vertex promises two bones but
    // one number follows. Triangle index 2 fails because the vertices are 0 and 1.
    const Case cases[] = {
        {"", "malformed JSON at offset 0"},
        {"{ \"bones\": [ ", "malformed JSON"},
        {"{} trailing", "malformed JSON"},
        {"[]", "skeleton file: is not an object"},
        // Nesting deeper than any thread's stack is refused, not followed.
        {std::string(200000, '['), "malformed JSON"},
        {R"({ "bones": [ { "name": "a", "parent": "nobody" } ] })", "bone \"a\": bone \"nobody\" not found"},
        {R"({ "bones": [ { "name": "a" }, { "name": "a", "parent": "a" } ] })", "bone \"a\": is named twice"},
        {R"({ "bones": [ { "name": "a" }, { "name": "b" } ] })", "only the first bone may be the root"},
        {R"({ "bones": [ { "name": "a", "x": "left" } ] })", "bone \"a\": \"x\" is not a number"},
        {R"({ "bones": [ { "name": "a", "transform": "sideways" } ] })",
         "unknown \"transform\" value \"sideways\""},
        {"{" + bones + R"(, "slots": [ { "name": "s", "bone": "c" } ] })",
         "slot \"s\": bone \"c\" not found"},
        {"{" + bones + R"(, "slots": [ { "name": "s", "bone": "b", "color": "red" } ] })",
         "is not 8 hex digits"},
        {"{" + bones + R"(, "ik": [ { "name": "k", "bones": [ "b", "root" ], "target": "b" } ] })",
         "ik constraint \"k\": its second bone is not a child of its first"},
        {"{" + bones + R"(, "transform": [ { "name": "t", "bones": [ "b" ], "target": "x" } ] })",
         "transform constraint \"t\": bone \"x\" not found"},
        {"{" + bones + R"(, "path": [ { "name": "p", "bones": [ "b" ], "target": "s" } ] })",
         "path constraint \"p\": slot \"s\" not found"},
        {"{" + bones + R"(, "skins": { "default": { "s": {} } } })",
         "skin \"default\": slot \"s\" not found"},
        {"{" + bones + "," + slot + R"(, "skins": { "default": { "s": { "a": { "type": "sprite" } } } } })",
         "attachment \"a\": unknown attachment type \"sprite\""},
        {"{" + bones + "," + slot +
             R"(, "skins": { "default": { "s": { "m": { "type": "linkedmesh", "parent": "none" } } } } })",
         "parent mesh \"none\" not found"},
        {"{" + bones + "," + slot +
             R"(, "skins": { "default": { "s": { "m": { "type": "mesh", "uvs": [0, 0, 1, 1],
                "vertices": [1, 0, 0, 0, 1, 1, 9, 0, 0, 1] } } } } })",
         "a vertex names bone 9"},
        {"{" + bones + "," + slot +
             R"(, "skins": { "default": { "s": { "m": { "type": "mesh", "uvs": [0, 0, 1, 1],
                "vertices": [1, 0, 0, 0, 1, 2, 1] } } } } })",
         "weighted vertices are cut short"},
        {"{" + bones + "," + slot +
             R"(, "skins": { "default": { "s": { "m": { "type": "mesh", "uvs": [0, 0, 1, 1],
                "vertices": [0, 0, 1, 1], "triangles": [0, 1, 2] } } } } })",
         "a triangle names a vertex that does not exist"},
        {"{" + bones + "," + slot + R"(, "animations": { "a": { "events": [ { "name": "boom" } ] } } })",
         "animation \"a\", events: event \"boom\" not found"},
        {"{" + bones + "," + slot + R"(, "animations": { "a": { "bones": { "c": { "rotate": [] } } } } })",
         "animation \"a\", bone \"c\": bone \"c\" not found"},
        {"{" + bones + "," + slot + R"(, "animations": { "a": { "deform": { "red": {} } } } })",
         "deform of skin \"red\": skin not found"},
        {"{" + bones + "," + slot +
             R"(, "animations": { "a": { "slots": { "s": { "color": [ { "time": 1 }, { "time": 0 } ] } } } } })",
         "key times go backwards"},
        {"{" + bones + "," + slot +
             R"(, "animations": { "a": { "bones": { "b": { "rotate": [ { "curve": "bouncy" }, {} ] } } } } })",
         "a \"curve\" is neither \"stepped\" nor four numbers"},
        {"{" + bones + "," + slot +
             R"(, "animations": { "a": { "drawOrder": [ { "offsets": [ { "slot": "s", "offset": 1 } ] } ] } } })",
         "an offset moves a slot out of the draw order"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.json);
        // A new reader for each case, so an error text cannot come from the case before.
        SkeletonJson json(nullptr);
        EXPECT_EQ(json.ReadSkeletonData(test.json), nullptr);
        // Matched as a part of the text, so a case may leave out the context that the reader puts
        // around the message.
        EXPECT_NE(json.GetError().find(test.message), std::string::npos) << json.GetError();
    }

    SkeletonJson json(nullptr);
    EXPECT_EQ(json.ReadSkeletonDataFile("/nonexistent/hero.json"), nullptr);
    EXPECT_EQ(json.GetError(), "cannot read skeleton file \"/nonexistent/hero.json\"");
}

TEST(SpineSkeletonJson, AMissingAtlasRegionFailsTheRead)
{
    // The atlas is valid but has just one region, "other". The same skins.json reads well without
    // an atlas in the skins test, so the failure here comes from the region lookup.
    auto atlas = Atlas::Create("p.png\nsize: 8,8\nother\n  xy: 0, 0\n  size: 8, 8\n", "", nullptr);
    ASSERT_TRUE(atlas);
    SkeletonJson json(atlas.get());
    EXPECT_EQ(json.ReadSkeletonDataFile(SKYHAUL_SPINE_TEST_DATA "skins.json"), nullptr);
    EXPECT_NE(json.GetError().find("region \"torso\" not found in the atlas (region attachment \"torso\")"),
              std::string::npos)
        << json.GetError();
}
}
