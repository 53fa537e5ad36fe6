// Reads skeleton JSON: "skeleton", "bones", "slots", "ik", "transform", "path", "skins",
// "events" and "animations". Names refer to what was read before them (bones to earlier bones,
// slots to bones, constraints to bones and slots, animations to all of them); linked meshes are
// joined to their parents once every skin is read.
#include "Sdk/Spine/SpineSkeletonJson.h"

#include "Sdk/Spine/SpineAnimation.h"
#include "Sdk/Spine/SpineAtlas.h"
#include "Sdk/Spine/SpineData.h"
#include "Sdk/Spine/SpineHost.h"
#include "Sdk/Spine/SpineSkin.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

namespace Spine
{
namespace
{
using Value = rapidjson::Value;

// Ends the read with its message; caught at the reader's edge.
struct ReadError
{
    std::string message;
};

// Every problem found in the data ends up here, so a reader function either returns a usable value
// or does not return at all. The message is joined as place, colon, problem, for example: slot
// "arm": bone "hand" not found. Because it is marked noreturn, functions such as Choose and
// ReadAttachment may end with a call to it instead of a return.
[[noreturn]] void Fail(const std::string& where, const std::string& what)
{
    throw ReadError{where + ": " + what};
}

std::string Quoted(std::string_view name)
{
    return "\"" + std::string(name) + "\"";
}

// Null when the member is absent, when it is an explicit JSON null, or when the value is not an
// object, so a null in the file gets the same fallback as a missing key. The object test comes
// first because FindMember may only be called on an object. The result points into the parsed
// document and is valid only while that lives.
const Value* Member(const Value& object, const char* key)
{
    if (!object.IsObject())
        return nullptr;
    const auto found = object.FindMember(key);
    return found == object.MemberEnd() || found->value.IsNull() ? nullptr : &found->value;
}

// Falls back only when the key is missing or null; a value of the wrong type stops the read
// instead of being replaced by the fallback.
float Float(const Value& object, const char* key, float fallback, const std::string& where)
{
    const Value* value = Member(object, key);
    if (!value)
        return fallback;
    if (!value->IsNumber())
        Fail(where, Quoted(key) + " is not a number");
    const double number = value->GetDouble();
    // The range is tested on the double, before narrowing: converting a double beyond the float
    // range, such as 1e300, is undefined in C++.
    if (!std::isfinite(number) || std::fabs(number) > std::numeric_limits<float>::max())
        Fail(where, Quoted(key) + " is out of range");
    return static_cast<float>(number);
}

int Int(const Value& object, const char* key, int fallback, const std::string& where)
{
    const Value* value = Member(object, key);
    if (!value)
        return fallback;
    // IsInt is true only for numbers written without a fraction or exponent that fit 32 bits, so 3
    // is accepted while 3.0 and 3000000000 are refused.
    if (!value->IsInt())
        Fail(where, Quoted(key) + " is not a whole number");
    return value->GetInt();
}

bool Bool(const Value& object, const char* key, bool fallback, const std::string& where)
{
    const Value* value = Member(object, key);
    if (!value)
        return fallback;
    if (!value->IsBool())
        Fail(where, Quoted(key) + " is not true or false");
    return value->GetBool();
}

std::string String(const Value& object, const char* key, std::string_view fallback, const std::string& where)
{
    const Value* value = Member(object, key);
    if (!value)
        return std::string(fallback);
    if (!value->IsString())
        Fail(where, Quoted(key) + " is not a string");
    // Built from pointer and length, so a string holding an escaped zero character is not cut off
    // at it.
    return std::string(value->GetString(), value->GetStringLength());
}

// The presence test is made here so that the error says the key is missing; String would quietly
// return its fallback. A null value counts as missing too.
std::string RequiredString(const Value& object, const char* key, const std::string& where)
{
    if (!Member(object, key))
        Fail(where, "no " + Quoted(key));
    return String(object, key, "", where);
}

// A missing array gives null, which callers treat either as nothing to read or as an error of
// their own. A value of another type fails here, so a non-null result can be iterated with
// GetArray straight away.
const Value* Array(const Value& object, const char* key, const std::string& where)
{
    const Value* value = Member(object, key);
    if (value && !value->IsArray())
        Fail(where, Quoted(key) + " is not an array");
    return value;
}

// Same contract as Array: null for a missing member, failure for a wrong type, otherwise something
// GetObject may be called on.
const Value* Object(const Value& object, const char* key, const std::string& where)
{
    const Value* value = Member(object, key);
    if (value && !value->IsObject())
        Fail(where, Quoted(key) + " is not an object");
    return value;
}

// For values that come from iterating an array or an object, which have not passed through Object
// and could be of any type.
void RequireObject(const Value& value, const std::string& where)
{
    if (!value.IsObject())
        Fail(where, "is not an object");
}

// Takes any JSON string value, so it serves both for member names, which the format uses as names
// of skins, slots and animations, and for string items of an array. The caller must know it is a
// string.
std::string Name(const Value& member)
{
    return std::string(member.GetString(), member.GetStringLength());
}

// Multiplies each number by the scale while reading. Callers pass 1 where the array holds things
// that are not distances, such as texture coordinates, curve points or mixed vertex data.
std::vector<float> Floats(const Value& array, float scale, const std::string& where)
{
    std::vector<float> values;
    values.reserve(array.Size());
    for (const Value& item : array.GetArray()) {
        if (!item.IsNumber())
            Fail(where, "holds something that is not a number");
        values.push_back(static_cast<float>(item.GetDouble()) * scale);
    }
    return values;
}

// "rrggbbaa" (or "rrggbb" for a dark colour) in hex.
Color ParseColor(const std::string& text, bool withAlpha, const std::string& where)
{
    const size_t digits = withAlpha ? 8 : 6;
    // Length and digits are both checked before converting, because stoi would otherwise accept
    // signs and leading spaces, stop early at a bad character, or throw an exception that the
    // reader does not catch.
    if (text.size() != digits || text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        Fail(where, "colour " + Quoted(text) + " is not " + std::to_string(digits) + " hex digits");
    // Channel i is the pair of digits at 2i. With "ff8000ff", channel 1 is "80", which is 128,
    // giving 128 / 255 or about 0.502; the whole colour is 1, 0.502, 0, 1.
    auto channel = [&](size_t i) {
        return static_cast<float>(std::stoi(text.substr(i * 2, 2), nullptr, 16)) / 255.f;
    };
    Color color;
    // The fourth channel is converted only when alpha was asked for: six digits leave an empty
    // pair there, on which stoi would throw. Without it the alpha is 1.
    color.Set(channel(0), channel(1), channel(2), withAlpha ? channel(3) : 1.f);
    return color;
}

// The fallback is returned untouched when the key is missing. Attachments use this to keep the
// colour they were constructed with, by passing their own colour as the fallback.
Color ReadColor(const Value& object, const char* key, Color fallback, bool withAlpha,
                const std::string& where)
{
    if (!Member(object, key))
        return fallback;
    return ParseColor(String(object, key, "", where), withAlpha, where);
}

// Pairs the spelling used in the JSON with its enum value. The tables below are plain arrays so
// that Choose can deduce their length.
template <typename T> struct Keyword
{
    const char* name;
    T value;
};

// The fallback stands for a missing key only. A present but unknown word is an error, so a
// misspelt mode is not silently read as the default. The comparison is exact, including upper and
// lower case, and the order of a table does not matter.
template <typename T, size_t N>
T Choose(const Value& object, const char* key, T fallback, const Keyword<T> (&keywords)[N],
         const std::string& where)
{
    if (!Member(object, key))
        return fallback;
    const std::string text = String(object, key, "", where);
    for (const auto& keyword : keywords)
        if (text == keyword.name)
            return keyword.value;
    Fail(where, "unknown " + Quoted(key) + " value " + Quoted(text));
}

constexpr Keyword<TransformMode> kTransformModes[] = {
    {"normal", TransformMode::Normal},
    {"onlyTranslation", TransformMode::OnlyTranslation},
    {"noRotationOrReflection", TransformMode::NoRotationOrReflection},
    {"noScale", TransformMode::NoScale},
    {"noScaleOrReflection", TransformMode::NoScaleOrReflection},
};
constexpr Keyword<BlendMode> kBlendModes[] = {
    {"normal", BlendMode::Normal},
    {"additive", BlendMode::Additive},
    {"multiply", BlendMode::Multiply},
    {"screen", BlendMode::Screen},
};
constexpr Keyword<PositionMode> kPositionModes[] = {{"fixed", PositionMode::Fixed},
                                                    {"percent", PositionMode::Percent}};
constexpr Keyword<SpacingMode> kSpacingModes[] = {
    {"length", SpacingMode::Length}, {"fixed", SpacingMode::Fixed}, {"percent", SpacingMode::Percent}};
constexpr Keyword<RotateMode> kRotateModes[] = {
    {"tangent", RotateMode::Tangent}, {"chain", RotateMode::Chain}, {"chainScale", RotateMode::ChainScale}};

// Fills one SkeletonData from one parsed document. It keeps pointers into the data being built and
// gathers linked meshes and timelines in members along the way, so an instance is meant for a
// single Read. Any failure throws and leaves the data half filled; the caller then has to drop it.
class Reader
{
public:
    // The atlas may be null, in which case regions are not looked up. The data is held by
    // reference and must outlive the reader.
    Reader(const Atlas* atlas, float scale, SkeletonData& data) : m_Atlas(atlas), m_Scale(scale), m_Data(data)
    {}

    // The order of the sections here is the order of their dependencies, whatever their order in
    // the file. Each section is optional. Weighted vertices and clipping ends in skins need the
    // bones and slots, and event keys in animations need the events.
    void Read(const Value& root)
    {
        RequireObject(root, "skeleton file");
        if (const Value* skeleton = Object(root, "skeleton", "skeleton")) {
            m_Data.hash = String(*skeleton, "hash", "", "skeleton");
            m_Data.version = String(*skeleton, "spine", "", "skeleton");
            m_Data.width = Float(*skeleton, "width", 0, "skeleton");
            m_Data.height = Float(*skeleton, "height", 0, "skeleton");
        }
        if (const Value* bones = Array(root, "bones", "skeleton"))
            for (const Value& bone : bones->GetArray())
                ReadBone(bone);
        if (const Value* slots = Array(root, "slots", "skeleton"))
            for (const Value& slot : slots->GetArray())
                ReadSlot(slot);
        if (const Value* iks = Array(root, "ik", "skeleton"))
            for (const Value& ik : iks->GetArray())
                ReadIk(ik);
        if (const Value* transforms = Array(root, "transform", "skeleton"))
            for (const Value& transform : transforms->GetArray())
                ReadTransform(transform);
        if (const Value* paths = Array(root, "path", "skeleton"))
            for (const Value& path : paths->GetArray())
                ReadPath(path);
        if (const Value* skins = Object(root, "skins", "skeleton"))
            for (const auto& skin : skins->GetObject())
                ReadSkin(Name(skin.name), skin.value);
        // Has to come before the animations: deform timelines take their length from an
        // attachment's vertices and bones, and ReadAttachment returns a linked mesh without having
        // read any.
        ResolveLinkedMeshes();
        if (const Value* events = Object(root, "events", "skeleton"))
            for (const auto& event : events->GetObject())
                ReadEvent(Name(event.name), event.value);
        if (const Value* animations = Object(root, "animations", "skeleton"))
            for (const auto& animation : animations->GetObject())
                ReadAnimation(Name(animation.name), animation.value);
    }

private:
    // What is needed to join a linked mesh to its parent later, when the JSON entry is no longer
    // at hand. The parent is searched in the named skin but in the linked mesh's own slot, hence
    // the slot index.
    struct LinkedMesh
    {
        // Not owned: the mesh belongs to the shared pointer that ReadAttachment returns for the
        // skin.
        MeshAttachment* mesh;
        std::string skin;
        int slotIndex;
        std::string parent;
        // Kept so that an error found while joining can still name the skin, slot and attachment
        // it came from.
        std::string where;
    };

    // The reference stays valid while more bones are added, because the list holds unique pointers
    // and only those move when it grows.
    BoneData& FindBone(const std::string& name, const std::string& where) const
    {
        BoneData* bone = m_Data.FindBone(name);
        if (!bone)
            Fail(where, "bone " + Quoted(name) + " not found");
        return *bone;
    }

    // Returns the index rather than the slot since skins and timelines refer to slots by index.
    // The result is never negative, so callers cast it to size_t and index the slot list directly.
    int FindSlot(const std::string& name, const std::string& where) const
    {
        const int index = m_Data.FindSlotIndex(name);
        if (index < 0)
            Fail(where, "slot " + Quoted(name) + " not found");
        return index;
    }

    // Shared by the three kinds of constraint. The order of the names is kept, which matters to
    // ReadIk, where the first bone must be the parent of the second. A missing list and an empty
    // one are the same error.
    std::vector<BoneData*> Bones(const Value& map, const std::string& where) const
    {
        std::vector<BoneData*> bones;
        const Value* names = Array(map, "bones", where);
        if (!names || names->Empty())
            Fail(where, "no bones");
        for (const Value& name : names->GetArray()) {
            if (!name.IsString())
                Fail(where, "a bone name is not a string");
            bones.push_back(&FindBone(Name(name), where));
        }
        return bones;
    }

    void ReadBone(const Value& map)
    {
        RequireObject(map, "bone");
        auto bone = std::make_unique<BoneData>();
        bone->name = RequiredString(map, "name", "bone");
        const std::string where = "bone " + Quoted(bone->name);
        if (m_Data.FindBone(bone->name))
            Fail(where, "is named twice");
        // The index is the bone's place in the list, fixed before it is appended. Weighted
        // vertices and bone timelines refer to bones by this number.
        bone->index = static_cast<int>(m_Data.bones.size());
        // The new bone is not in the list yet, so it cannot find itself as parent, and a parent
        // always has a smaller index than its child. That rules out cycles. The first bone cannot
        // name a parent, as the list is still empty, and later ones must, so there is exactly one
        // root.
        if (Member(map, "parent"))
            bone->parent = &FindBone(String(map, "parent", "", where), where);
        else if (!m_Data.bones.empty())
            Fail(where, "has no parent, but only the first bone may be the root");
        // Lengths and positions are multiplied by the scale; angles, scale factors and shears are
        // not, as they do not depend on the size of the skeleton. The same division holds for
        // constraints, attachments and timelines.
        bone->length = Float(map, "length", 0, where) * m_Scale;
        bone->x = Float(map, "x", 0, where) * m_Scale;
        bone->y = Float(map, "y", 0, where) * m_Scale;
        bone->rotation = Float(map, "rotation", 0, where);
        bone->scaleX = Float(map, "scaleX", 1, where);
        bone->scaleY = Float(map, "scaleY", 1, where);
        bone->shearX = Float(map, "shearX", 0, where);
        bone->shearY = Float(map, "shearY", 0, where);
        bone->transformMode = Choose(map, "transform", TransformMode::Normal, kTransformModes, where);
        m_Data.bones.push_back(std::move(bone));
    }

    void ReadSlot(const Value& map)
    {
        RequireObject(map, "slot");
        auto slot = std::make_unique<SlotData>();
        slot->name = RequiredString(map, "name", "slot");
        const std::string where = "slot " + Quoted(slot->name);
        if (m_Data.FindSlot(slot->name))
            Fail(where, "is named twice");
        slot->index = static_cast<int>(m_Data.slots.size());
        slot->boneData = &FindBone(RequiredString(map, "bone", where), where);
        // A slot without a colour gets the default Color.
        slot->color = ReadColor(map, "color", Color(), true, where);
        // Presence of the key is what turns on two-colour tinting, so a dark colour of "000000"
        // still sets the flag. The value has six digits and no alpha.
        if (Member(map, "dark")) {
            slot->hasDarkColor = true;
            slot->darkColor = ReadColor(map, "dark", Color(), false, where);
        }
        // Stored as a name only and not checked here, since the skins that could supply the
        // attachment are read after the slots.
        slot->attachmentName = String(map, "attachment", "", where);
        slot->blendMode = Choose(map, "blend", BlendMode::Normal, kBlendModes, where);
        m_Data.slots.push_back(std::move(slot));
    }

    void ReadIk(const Value& map)
    {
        RequireObject(map, "ik constraint");
        auto ik = std::make_unique<IkConstraintData>();
        ik->name = RequiredString(map, "name", "ik constraint");
        const std::string where = "ik constraint " + Quoted(ik->name);
        ik->order = Int(map, "order", 0, where);
        ik->bones = Bones(map, where);
        // With the empty case already refused by Bones, this leaves one or two bones, matching the
        // two forms of IkConstraint::Apply.
        if (ik->bones.size() > 2)
            Fail(where, "has more than two bones");
        // The second bone must be a direct child, not a deeper descendant: the two-bone form of
        // Apply works on a parent and its child.
        if (ik->bones.size() == 2 && ik->bones[1]->parent != ik->bones[0])
            Fail(where, "its second bone is not a child of its first");
        ik->target = &FindBone(RequiredString(map, "target", where), where);
        ik->mix = Float(map, "mix", 1, where);
        // The JSON flag becomes a sign, 1 or -1. ReadIkTimeline encodes its keys the same way, and
        // the two have to agree.
        ik->bendDirection = Bool(map, "bendPositive", true, where) ? 1 : -1;
        m_Data.ikConstraints.push_back(std::move(ik));
    }

    void ReadTransform(const Value& map)
    {
        RequireObject(map, "transform constraint");
        auto transform = std::make_unique<TransformConstraintData>();
        transform->name = RequiredString(map, "name", "transform constraint");
        const std::string where = "transform constraint " + Quoted(transform->name);
        transform->order = Int(map, "order", 0, where);
        transform->bones = Bones(map, where);
        transform->target = &FindBone(RequiredString(map, "target", where), where);
        transform->local = Bool(map, "local", false, where);
        transform->relative = Bool(map, "relative", false, where);
        transform->offsetRotation = Float(map, "rotation", 0, where);
        transform->offsetX = Float(map, "x", 0, where) * m_Scale;
        transform->offsetY = Float(map, "y", 0, where) * m_Scale;
        // These are offsets, so a missing scale is 0 here, unlike a bone's own scale, which
        // defaults to 1. The mixes further down default to 1.
        transform->offsetScaleX = Float(map, "scaleX", 0, where);
        transform->offsetScaleY = Float(map, "scaleY", 0, where);
        transform->offsetShearY = Float(map, "shearY", 0, where);
        transform->rotateMix = Float(map, "rotateMix", 1, where);
        transform->translateMix = Float(map, "translateMix", 1, where);
        transform->scaleMix = Float(map, "scaleMix", 1, where);
        transform->shearMix = Float(map, "shearMix", 1, where);
        m_Data.transformConstraints.push_back(std::move(transform));
    }

    void ReadPath(const Value& map)
    {
        RequireObject(map, "path constraint");
        auto path = std::make_unique<PathConstraintData>();
        path->name = RequiredString(map, "name", "path constraint");
        const std::string where = "path constraint " + Quoted(path->name);
        path->order = Int(map, "order", 0, where);
        path->bones = Bones(map, where);
        // A path constraint follows a slot, not a bone. FindSlot fails on an unknown name, so the
        // index is within the list.
        path->target =
            m_Data.slots[static_cast<size_t>(FindSlot(RequiredString(map, "target", where), where))].get();
        path->positionMode = Choose(map, "positionMode", PositionMode::Percent, kPositionModes, where);
        path->spacingMode = Choose(map, "spacingMode", SpacingMode::Length, kSpacingModes, where);
        path->rotateMode = Choose(map, "rotateMode", RotateMode::Tangent, kRotateModes, where);
        path->offsetRotation = Float(map, "rotation", 0, where);
        path->position = Float(map, "position", 0, where);
        // A fixed position is a distance along the path and is scaled; a percent position is a
        // fraction and must not be. At a scale of 0.5, a fixed 100 becomes 50 while a percent 0.25
        // stays 0.25. ReadPathTimelines applies the same rule to animated values, so a change here
        // belongs there too.
        if (path->positionMode == PositionMode::Fixed)
            path->position *= m_Scale;
        path->spacing = Float(map, "spacing", 0, where);
        // Both the length and the fixed modes measure spacing as a distance, so percent is the
        // only one left unscaled.
        if (path->spacingMode != SpacingMode::Percent)
            path->spacing *= m_Scale;
        path->rotateMix = Float(map, "rotateMix", 1, where);
        path->translateMix = Float(map, "translateMix", 1, where);
        m_Data.pathConstraints.push_back(std::move(path));
    }

    void ReadSkin(const std::string& name, const Value& map)
    {
        const std::string where = "skin " + Quoted(name);
        RequireObject(map, where);
        if (m_Data.FindSkin(name))
            Fail(where, "is named twice");
        // Added to the data before its attachments are read. The reference taken next stays valid
        // because the list owns the skin through a pointer.
        m_Data.skins.push_back(std::make_unique<Skin>(name));
        Skin& skin = *m_Data.skins.back();
        // The name "default" is special: this skin is the one Skeleton::GetAttachment falls back
        // to, and it is also where a linked mesh looks for its parent when it names no skin.
        if (name == "default")
            m_Data.defaultSkin = &skin;
        for (const auto& slot : map.GetObject()) {
            const int slotIndex = FindSlot(Name(slot.name), where);
            RequireObject(slot.value, where + ", slot " + Quoted(Name(slot.name)));
            for (const auto& entry : slot.value.GetObject()) {
                // The entry name is the key under which the skin stores the attachment. The
                // attachment's own name may differ, through its "name" member, and linked meshes
                // and deform timelines look it up by the entry name.
                const std::string entryName = Name(entry.name);
                const std::string at =
                    where + ", slot " + Quoted(Name(slot.name)) + ", attachment " + Quoted(entryName);
                skin.AddAttachment(slotIndex, entryName,
                                   ReadAttachment(entry.value, entryName, slotIndex, at));
            }
        }
    }

    // Null means there is no atlas at all, and callers then use stand-alone texture coordinates.
    // With an atlas, a region that is not in it is an error, so the two cases are never confused.
    AtlasRegion* FindRegion(const std::string& path, const char* kind, const std::string& name,
                            const std::string& where) const
    {
        if (!m_Atlas)
            return nullptr;
        AtlasRegion* region = m_Atlas->FindRegion(path);
        if (!region)
            Fail(where, "region " + Quoted(path) + " not found in the atlas (" + kind + " attachment " +
                            Quoted(name) + ")");
        return region;
    }

    // Unweighted: x, y per vertex. Weighted: per vertex a bone count, then per bone its index,
    // x, y and weight.
    void ReadVertices(const Value& map, VertexAttachment& attachment, int verticesLength,
                      const std::string& where)
    {
        const Value* array = Array(map, "vertices", where);
        if (!array)
            Fail(where, "no \"vertices\"");
        // Read with a scale of 1 because the two layouts cannot be told apart yet, and a weighted
        // array mixes positions with counts, bone indices and weights that must not be scaled.
        std::vector<float> values = Floats(*array, 1, where);
        // The number of floats of the finished vertices, two per vertex, whichever layout the file
        // uses.
        attachment.worldVerticesLength = verticesLength;
        // The length alone tells the layouts apart. Four vertices have a verticesLength of 8, so 8
        // numbers are plain x, y pairs; a weighted vertex with one bone already takes 5 numbers,
        // so four of them take 20. The bone list stays empty for unweighted data, which
        // ReadDeformTimelines uses as its test.
        if (values.size() == static_cast<size_t>(verticesLength)) {
            for (float& value : values)
                value *= m_Scale;
            attachment.vertices = std::move(values);
            return;
        }
        const size_t vertexCount = static_cast<size_t>(verticesLength / 2);
        size_t decoded = 0;
        // One turn per vertex: the body moves i past the vertex's count and all its bones, while
        // the loop header counts the vertex. With a scale of 0.5, the numbers 1, 3, 10, 20, 1
        // append 1 and 3 to the bones and 5, 10, 1 to the vertices.
        for (size_t i = 0; i < values.size(); ++decoded) {
            const float count = values[i++];
            // Compared as a float first: a count beyond any size (or infinite) has no size_t.
            if (count < 0 || count != std::floor(count) || count > static_cast<float>(values.size()) ||
                i + static_cast<size_t>(count) * 4 > values.size())
                Fail(where, "weighted vertices are cut short");
            attachment.bones.push_back(static_cast<int>(count));
            // Each bone takes four numbers in the file but is split over two lists: its index goes
            // to bones, and x, y and weight go to vertices. So vertices holds three floats per
            // bone influence, not two per vertex. The check above has made sure that end lies
            // within the values.
            for (size_t end = i + static_cast<size_t>(count) * 4; i < end; i += 4) {
                const float bone = values[i];
                // The index arrives as a float, so it must be whole and within the bone list
                // before it is cast. This relies on all bones having been read already.
                if (bone < 0 || bone != std::floor(bone) || bone >= static_cast<float>(m_Data.bones.size()))
                    Fail(where, "a vertex names bone " + std::to_string(bone) + ", which does not exist");
                attachment.bones.push_back(static_cast<int>(bone));
                attachment.vertices.push_back(values[i + 1] * m_Scale);
                attachment.vertices.push_back(values[i + 2] * m_Scale);
                attachment.vertices.push_back(values[i + 3]);
            }
        }
        // The data can be well formed and still describe the wrong number of vertices, for example
        // three where the texture coordinates have four. An empty array for a non-empty attachment
        // also ends here.
        if (decoded != vertexCount)
            Fail(where,
                 "has " + std::to_string(decoded) + " weighted vertices, not " + std::to_string(vertexCount));
    }

    int VertexCount(const Value& map, const std::string& where) const
    {
        const int count = Int(map, "vertexCount", 0, where);
        // The upper limit is 1048576, which keeps the doubling done by the callers well inside an
        // int. A missing count is 0.
        if (count < 0 || count > (1 << 20))
            Fail(where, "\"vertexCount\" is out of range");
        return count;
    }

    // The type picks the class, with "region" when none is given. The entry name serves as the
    // default name, and that name in turn as the default atlas path, so a short entry needs
    // neither.
    AttachmentPtr ReadAttachment(const Value& map, const std::string& entryName, int slotIndex,
                                 const std::string& where)
    {
        RequireObject(map, where);
        const std::string name = String(map, "name", entryName, where);
        const std::string type = String(map, "type", "region", where);
        if (type == "region") {
            auto region = std::make_shared<RegionAttachment>(name);
            region->path = String(map, "path", name, where);
            region->x = Float(map, "x", 0, where) * m_Scale;
            region->y = Float(map, "y", 0, where) * m_Scale;
            region->scaleX = Float(map, "scaleX", 1, where);
            region->scaleY = Float(map, "scaleY", 1, where);
            region->rotation = Float(map, "rotation", 0, where);
            region->width = Float(map, "width", 32, where) * m_Scale;
            region->height = Float(map, "height", 32, where) * m_Scale;
            region->color = ReadColor(map, "color", Color(), true, where);
            if (AtlasRegion* atlasRegion = FindRegion(region->path, "region", name, where)) {
                region->SetRegion(atlasRegion);
            } else {
                // Without an atlas, the texture coordinates cover the full range from 0 to 1.
                region->SetUVs(0, 0, 1, 1, false);
                region->UpdateOffset();
            }
            return region;
        }
        if (type == "mesh" || type == "linkedmesh") {
            auto mesh = std::make_shared<MeshAttachment>(name);
            mesh->path = String(map, "path", name, where);
            mesh->color = ReadColor(map, "color", Color(), true, where);
            mesh->width = Float(map, "width", 0, where) * m_Scale;
            mesh->height = Float(map, "height", 0, where) * m_Scale;
            if (AtlasRegion* atlasRegion = FindRegion(mesh->path, "mesh", name, where)) {
                mesh->SetRegion(atlasRegion);
            } else {
                mesh->regionU2 = 1;
                mesh->regionV2 = 1;
            }
            // The "parent" member decides, not the type: a "mesh" with a parent is linked, and a
            // "linkedmesh" without one is read as an ordinary mesh with its own geometry.
            if (Member(map, "parent")) {
                mesh->inheritDeform = Bool(map, "deform", true, where);
                // The skin and the parent may not have been read yet, so the names are only noted
                // here. The mesh goes back to the skin without vertices, triangles or texture
                // coordinates, and ResolveLinkedMeshes completes it.
                m_LinkedMeshes.push_back({mesh.get(), String(map, "skin", "default", where), slotIndex,
                                          String(map, "parent", "", where), where});
                return mesh;
            }
            const Value* uvs = Array(map, "uvs", where);
            if (!uvs)
                Fail(where, "no \"uvs\"");
            // There is one u, v pair per vertex, so this array also sets the vertex count that the
            // vertices and triangles are checked against: 8 numbers mean 4 vertices.
            mesh->regionUVs = Floats(*uvs, 1, where);
            if (mesh->regionUVs.size() % 2 != 0)
                Fail(where, "\"uvs\" has an odd count");
            ReadVertices(map, *mesh, static_cast<int>(mesh->regionUVs.size()), where);
            const size_t vertexCount = mesh->regionUVs.size() / 2;
            if (const Value* triangles = Array(map, "triangles", where)) {
                for (const Value& index : triangles->GetArray()) {
                    // IsUint refuses negative and fractional numbers, so after this test the index
                    // is known to name an existing vertex.
                    if (!index.IsUint() || index.GetUint() >= vertexCount)
                        Fail(where, "a triangle names a vertex that does not exist");
                    mesh->triangles.push_back(static_cast<unsigned short>(index.GetUint()));
                }
            }
            // Three indices make one triangle. A mesh without the member has none, which passes.
            if (mesh->triangles.size() % 3 != 0)
                Fail(where, "\"triangles\" is not a whole number of triangles");
            // The file counts hull vertices while the field counts floats, so a hull of 4 becomes
            // 8. It is compared with the texture coordinates, which also have two floats per
            // vertex.
            mesh->hullLength = Int(map, "hull", 0, where) * 2;
            if (mesh->hullLength < 0 || static_cast<size_t>(mesh->hullLength) > mesh->regionUVs.size())
                Fail(where, "\"hull\" is out of range");
            if (const Value* edges = Array(map, "edges", where)) {
                for (const Value& index : edges->GetArray()) {
                    // Checked against the largest unsigned short, as the value is narrowed to that
                    // type when stored.
                    if (!index.IsUint() || index.GetUint() > 0xffff)
                        Fail(where, "an edge index is out of range");
                    mesh->edges.push_back(static_cast<unsigned short>(index.GetUint()));
                }
            }
            // Called once both the region and regionUVs are in place; a linked mesh gets the same
            // call after it has been joined.
            mesh->UpdateUVs();
            return mesh;
        }
        if (type == "boundingbox") {
            auto box = std::make_shared<BoundingBoxAttachment>(name);
            // A bounding box has no texture coordinates to count, so the file states the number of
            // vertices itself. Paths and clipping shapes do the same.
            ReadVertices(map, *box, VertexCount(map, where) * 2, where);
            box->color = ReadColor(map, "color", box->color, true, where);
            return box;
        }
        if (type == "path") {
            auto path = std::make_shared<PathAttachment>(name);
            path->closed = Bool(map, "closed", false, where);
            path->constantSpeed = Bool(map, "constantSpeed", true, where);
            const int vertexCount = VertexCount(map, where);
            ReadVertices(map, *path, vertexCount * 2, where);
            const Value* lengths = Array(map, "lengths", where);
            // Three vertices belong to each length, so a path with 9 vertices needs exactly 3
            // lengths. A missing list is an error even for an empty path.
            if (!lengths || lengths->Size() != static_cast<unsigned>(vertexCount / 3))
                Fail(where, "\"lengths\" needs one length per three vertices");
            // Lengths are distances, so they take the same scale as the vertices; otherwise they
            // would not match the curve they describe.
            path->lengths = Floats(*lengths, m_Scale, where);
            path->color = ReadColor(map, "color", path->color, true, where);
            return path;
        }
        if (type == "point") {
            auto point = std::make_shared<PointAttachment>(name);
            point->x = Float(map, "x", 0, where) * m_Scale;
            point->y = Float(map, "y", 0, where) * m_Scale;
            point->rotation = Float(map, "rotation", 0, where);
            point->color = ReadColor(map, "color", point->color, true, where);
            return point;
        }
        if (type == "clipping") {
            auto clip = std::make_shared<ClippingAttachment>(name);
            // Optional: without it endSlot keeps its initial value. The named slot may come
            // anywhere in the slot list, since all slots are known by now.
            if (Member(map, "end"))
                clip->endSlot =
                    m_Data.slots[static_cast<size_t>(FindSlot(String(map, "end", "", where), where))].get();
            ReadVertices(map, *clip, VertexCount(map, where) * 2, where);
            clip->color = ReadColor(map, "color", clip->color, true, where);
            return clip;
        }
        Fail(where, "unknown attachment type " + Quoted(type));
    }

    // A linked mesh may name another linked mesh, so parents are joined first.
    void ResolveLinkedMeshes()
    {
        // Meshes that still lack their parent's data. A mesh may only be joined to one that is not
        // in this set, since a pending parent has nothing to pass on yet.
        std::set<const MeshAttachment*> pending;
        for (const LinkedMesh& linked : m_LinkedMeshes)
            pending.insert(linked.mesh);
        // Passes are repeated until none is left. If A names B and B names a plain mesh C, with A
        // listed first, the first pass skips A and joins B, and the second joins A. Each pass
        // joins at least one mesh or fails, so the loop ends.
        while (!pending.empty()) {
            bool progress = false;
            for (const LinkedMesh& linked : m_LinkedMeshes) {
                if (!pending.count(linked.mesh))
                    continue;
                const Skin* skin = m_Data.FindSkin(linked.skin);
                if (!skin)
                    Fail(linked.where, "skin " + Quoted(linked.skin) + " not found");
                // Looked up in the slot of the linked mesh, so a parent must share its slot,
                // though it may sit in another skin.
                Attachment* parent = skin->GetAttachment(linked.slotIndex, linked.parent);
                // The type has to be checked before the cast below, because a region or path can
                // be stored under the same name.
                if (!parent || parent->GetType() != AttachmentType::Mesh)
                    Fail(linked.where, "parent mesh " + Quoted(linked.parent) + " not found");
                auto* parentMesh = static_cast<MeshAttachment*>(parent);
                if (pending.count(parentMesh))
                    continue;
                linked.mesh->SetParentMesh(parentMesh);
                linked.mesh->UpdateUVs();
                pending.erase(linked.mesh);
                progress = true;
            }
            // A pass without progress means that the meshes left wait only for each other. A mesh
            // that names itself as parent ends here too, as it is in the pending set.
            if (!progress)
                Fail(m_LinkedMeshes.front().where, "linked meshes name each other in a circle");
        }
    }

    // The values read here are defaults: a key in an event timeline may replace any of them and
    // takes over the others.
    void ReadEvent(const std::string& name, const Value& map)
    {
        const std::string where = "event " + Quoted(name);
        RequireObject(map, where);
        auto event = std::make_unique<EventData>();
        event->name = name;
        event->intValue = Int(map, "int", 0, where);
        event->floatValue = Float(map, "float", 0, where);
        event->stringValue = String(map, "string", "", where);
        m_Data.events.push_back(std::move(event));
    }

    // Keys of one timeline: an array of objects with non-decreasing times.
    class Keys
    {
    public:
        // Checks all keys up front, so the readers can use them without testing for objects or
        // order again. Equal times are allowed. Because times never decrease, the last key has the
        // greatest time, which is what the readers hand to Add.
        Keys(const Value& value, const std::string& where) : m_Where(where)
        {
            if (!value.IsArray())
                Fail(where, "is not an array of keys");
            m_Keys = &value;
            // Starts below any number, so the first key may have any time, even a negative one.
            float last = -std::numeric_limits<float>::infinity();
            for (const Value& key : value.GetArray()) {
                RequireObject(key, where);
                const float time = Float(key, "time", 0, where);
                if (time < last)
                    Fail(where, "key times go backwards");
                last = time;
            }
        }
        int Count() const { return static_cast<int>(m_Keys->Size()); }
        const Value& operator[](int i) const { return (*m_Keys)[static_cast<unsigned>(i)]; }
        // Reads the time again from the JSON; the constructor has already made sure that it is a
        // valid number.
        float Time(int i) const { return Float((*this)[i], "time", 0, m_Where); }

    private:
        // Points into the parsed document, which must outlive this object.
        const Value* m_Keys = nullptr;
        // A reference, not a copy: the string given to the constructor has to live as long as the
        // keys. The readers pass a local or a parameter that does.
        const std::string& m_Where;
    };

    // Sets how the timeline moves from this key to the next: stepped, or shaped by four numbers.
    // With no "curve" member nothing is set, and the timeline keeps what it was built with.
    static void ReadCurve(const Value& key, CurveTimeline& timeline, int frameIndex, int frameCount,
                          const std::string& where)
    {
        // The last key has no next key to move to, so a curve on it is ignored without being
        // checked. With 3 keys, only frames 0 and 1 can have one.
        if (frameIndex >= frameCount - 1)
            return;
        const Value* curve = Member(key, "curve");
        if (!curve)
            return;
        if (curve->IsString() && std::string_view(curve->GetString()) == "stepped") {
            timeline.SetStepped(frameIndex);
            return;
        }
        if (curve->IsArray() && curve->Size() == 4) {
            const std::vector<float> c = Floats(*curve, 1, where);
            timeline.SetCurve(frameIndex, c[0], c[1], c[2], c[3]);
            return;
        }
        Fail(where, "a \"curve\" is neither \"stepped\" nor four numbers");
    }

    // The one way a timeline joins the current animation, so that the duration grows to the latest
    // last key of them all. The duration starts at 0 and cannot become negative.
    void Add(std::unique_ptr<Timeline> timeline, float lastTime)
    {
        m_Duration = std::max(m_Duration, lastTime);
        m_Timelines.push_back(std::move(timeline));
    }

    // The readers called here collect timelines and the duration in members, which are therefore
    // reset first and handed to the Animation at the end. The order of the calls is the order of
    // the timelines in the animation. Path constraints are under "paths" here, though the
    // top-level list is called "path".
    void ReadAnimation(const std::string& name, const Value& map)
    {
        const std::string where = "animation " + Quoted(name);
        RequireObject(map, where);
        m_Timelines.clear();
        m_Duration = 0;
        if (const Value* slots = Object(map, "slots", where))
            for (const auto& slot : slots->GetObject())
                ReadSlotTimelines(Name(slot.name), slot.value, where);
        if (const Value* bones = Object(map, "bones", where))
            for (const auto& bone : bones->GetObject())
                ReadBoneTimelines(Name(bone.name), bone.value, where);
        if (const Value* iks = Object(map, "ik", where))
            for (const auto& ik : iks->GetObject())
                ReadIkTimeline(Name(ik.name), ik.value, where);
        if (const Value* transforms = Object(map, "transform", where))
            for (const auto& transform : transforms->GetObject())
                ReadTransformTimeline(Name(transform.name), transform.value, where);
        if (const Value* paths = Object(map, "paths", where))
            for (const auto& path : paths->GetObject())
                ReadPathTimelines(Name(path.name), path.value, where);
        if (const Value* deforms = Object(map, "deform", where))
            for (const auto& skin : deforms->GetObject())
                ReadDeformTimelines(Name(skin.name), skin.value, where);
        const Value* drawOrder = Member(map, "drawOrder");
        // Both spellings of the key are accepted; the second is looked at only when the first is
        // absent.
        if (!drawOrder)
            drawOrder = Member(map, "draworder");
        if (drawOrder)
            ReadDrawOrderTimeline(*drawOrder, where + ", draw order");
        if (const Value* events = Member(map, "events"))
            ReadEventTimeline(*events, where + ", events");
        m_Data.animations.push_back(std::make_unique<Animation>(name, std::move(m_Timelines), m_Duration));
        // A vector that has been moved from is valid but has no promised content, so it is emptied
        // explicitly.
        m_Timelines.clear();
    }

    void ReadSlotTimelines(const std::string& slotName, const Value& map, const std::string& animation)
    {
        const std::string where = animation + ", slot " + Quoted(slotName);
        const int slotIndex = FindSlot(slotName, where);
        RequireObject(map, where);
        for (const auto& member : map.GetObject()) {
            const std::string kind = Name(member.name);
            const std::string at = where + ", " + kind;
            const Keys keys(member.value, at);
            const int count = keys.Count();
            // Skipped before the kind is examined, so each timeline built below has at least one
            // key and count - 1 is a valid index. The other timeline readers rely on the same
            // test.
            if (count == 0)
                continue;
            if (kind == "attachment") {
                auto timeline = std::make_unique<AttachmentTimeline>(count);
                timeline->slotIndex = slotIndex;
                for (int i = 0; i < count; ++i)
                    timeline->SetFrame(i, keys.Time(i), String(keys[i], "name", "", at));
                Add(std::move(timeline), keys.Time(count - 1));
            } else if (kind == "color") {
                auto timeline = std::make_unique<ColorTimeline>(count);
                timeline->slotIndex = slotIndex;
                for (int i = 0; i < count; ++i) {
                    const Color c = ReadColor(keys[i], "color", Color(), true, at);
                    timeline->SetFrame(i, keys.Time(i), c.r, c.g, c.b, c.a);
                    ReadCurve(keys[i], *timeline, i, count, at);
                }
                Add(std::move(timeline), keys.Time(count - 1));
            } else if (kind == "twoColor") {
                auto timeline = std::make_unique<TwoColorTimeline>(count);
                timeline->slotIndex = slotIndex;
                for (int i = 0; i < count; ++i) {
                    const Color light = ReadColor(keys[i], "light", Color(), true, at);
                    // The dark colour has six digits, and only its r, g and b go into the frame;
                    // the alpha belongs to the light colour.
                    const Color dark = ReadColor(keys[i], "dark", Color(), false, at);
                    timeline->SetFrame(i, keys.Time(i), light.r, light.g, light.b, light.a, dark.r, dark.g,
                                       dark.b);
                    ReadCurve(keys[i], *timeline, i, count, at);
                }
                Add(std::move(timeline), keys.Time(count - 1));
            } else {
                Fail(at, "unknown slot timeline");
            }
        }
    }

    void ReadBoneTimelines(const std::string& boneName, const Value& map, const std::string& animation)
    {
        const std::string where = animation + ", bone " + Quoted(boneName);
        const int boneIndex = FindBone(boneName, where).index;
        RequireObject(map, where);
        for (const auto& member : map.GetObject()) {
            const std::string kind = Name(member.name);
            const std::string at = where + ", " + kind;
            const Keys keys(member.value, at);
            const int count = keys.Count();
            if (count == 0)
                continue;
            if (kind == "rotate") {
                // Rotation is handled apart because its key has a single "angle", whereas the
                // three other kinds share an x, y key and one loop below.
                auto timeline = std::make_unique<RotateTimeline>(count);
                timeline->boneIndex = boneIndex;
                for (int i = 0; i < count; ++i) {
                    timeline->SetFrame(i, keys.Time(i), Float(keys[i], "angle", 0, at));
                    ReadCurve(keys[i], *timeline, i, count, at);
                }
                Add(std::move(timeline), keys.Time(count - 1));
                continue;
            }
            std::unique_ptr<TranslateTimeline> timeline;
            // What tells the three kinds apart when reading: translation is a distance and takes
            // the skeleton scale, the others do not; a missing coordinate means 0 for translation
            // and shear but 1 for scale, since a scale of 0 would collapse the bone.
            float scale = 1, fallback = 0;
            if (kind == "translate") {
                timeline = std::make_unique<TranslateTimeline>(count);
                scale = m_Scale;
            } else if (kind == "scale") {
                timeline = std::make_unique<ScaleTimeline>(count);
                fallback = 1;
            } else if (kind == "shear") {
                timeline = std::make_unique<ShearTimeline>(count);
            } else {
                Fail(at, "unknown bone timeline");
            }
            timeline->boneIndex = boneIndex;
            for (int i = 0; i < count; ++i) {
                timeline->SetFrame(i, keys.Time(i), Float(keys[i], "x", fallback, at) * scale,
                                   Float(keys[i], "y", fallback, at) * scale);
                ReadCurve(keys[i], *timeline, i, count, at);
            }
            Add(std::move(timeline), keys.Time(count - 1));
        }
    }

    // The position in the data's own list, which constraint timelines store to name their
    // constraint. The first match wins; -1 when there is none.
    template <typename T>
    static int IndexOf(const std::vector<std::unique_ptr<T>>& items, const std::string& name)
    {
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i]->name == name)
                return static_cast<int>(i);
        return -1;
    }

    void ReadIkTimeline(const std::string& name, const Value& value, const std::string& animation)
    {
        const std::string where = animation + ", ik constraint " + Quoted(name);
        const int index = IndexOf(m_Data.ikConstraints, name);
        if (index < 0)
            Fail(where, "not found");
        const Keys keys(value, where);
        const int count = keys.Count();
        if (count == 0)
            return;
        auto timeline = std::make_unique<IkConstraintTimeline>(count);
        timeline->ikConstraintIndex = index;
        for (int i = 0; i < count; ++i) {
            // A key without "mix" means full strength, 1, and one without "bendPositive" means a
            // positive bend. These defaults do not come from the constraint's own set-up values.
            timeline->SetFrame(i, keys.Time(i), Float(keys[i], "mix", 1, where),
                               Bool(keys[i], "bendPositive", true, where) ? 1 : -1);
            ReadCurve(keys[i], *timeline, i, count, where);
        }
        Add(std::move(timeline), keys.Time(count - 1));
    }

    void ReadTransformTimeline(const std::string& name, const Value& value, const std::string& animation)
    {
        const std::string where = animation + ", transform constraint " + Quoted(name);
        const int index = IndexOf(m_Data.transformConstraints, name);
        if (index < 0)
            Fail(where, "not found");
        const Keys keys(value, where);
        const int count = keys.Count();
        if (count == 0)
            return;
        auto timeline = std::make_unique<TransformConstraintTimeline>(count);
        timeline->transformConstraintIndex = index;
        for (int i = 0; i < count; ++i) {
            const Value& key = keys[i];
            // As with IK keys, a mix that is left out is 1, not the constraint's set-up mix.
            timeline->SetFrame(i, keys.Time(i), Float(key, "rotateMix", 1, where),
                               Float(key, "translateMix", 1, where), Float(key, "scaleMix", 1, where),
                               Float(key, "shearMix", 1, where));
            ReadCurve(key, *timeline, i, count, where);
        }
        Add(std::move(timeline), keys.Time(count - 1));
    }

    void ReadPathTimelines(const std::string& name, const Value& map, const std::string& animation)
    {
        const std::string where = animation + ", path constraint " + Quoted(name);
        const int index = IndexOf(m_Data.pathConstraints, name);
        if (index < 0)
            Fail(where, "not found");
        RequireObject(map, where);
        // The constraint's modes decide whether animated positions and spacings are distances, so
        // the set-up data is needed to read the keys.
        const PathConstraintData& data = *m_Data.pathConstraints[static_cast<size_t>(index)];
        for (const auto& member : map.GetObject()) {
            const std::string kind = Name(member.name);
            const std::string at = where + ", " + kind;
            const Keys keys(member.value, at);
            const int count = keys.Count();
            if (count == 0)
                continue;
            if (kind == "position" || kind == "spacing") {
                std::unique_ptr<PathConstraintPositionTimeline> timeline;
                float scale = 1;
                if (kind == "position") {
                    timeline = std::make_unique<PathConstraintPositionTimeline>(count);
                    // Same rule as in ReadPath, applied to each key: only a fixed position is
                    // scaled, and below, any spacing except percent. If the two differed, the path
                    // would jump as soon as the animation set a value.
                    if (data.positionMode == PositionMode::Fixed)
                        scale = m_Scale;
                } else {
                    timeline = std::make_unique<PathConstraintSpacingTimeline>(count);
                    if (data.spacingMode != SpacingMode::Percent)
                        scale = m_Scale;
                }
                timeline->pathConstraintIndex = index;
                for (int i = 0; i < count; ++i) {
                    // The value in each key bears the name of the timeline itself, "position" or
                    // "spacing", so the kind doubles as the key. A missing value is 0.
                    timeline->SetFrame(i, keys.Time(i), Float(keys[i], kind.c_str(), 0, at) * scale);
                    ReadCurve(keys[i], *timeline, i, count, at);
                }
                Add(std::move(timeline), keys.Time(count - 1));
            } else if (kind == "mix") {
                auto timeline = std::make_unique<PathConstraintMixTimeline>(count);
                timeline->pathConstraintIndex = index;
                for (int i = 0; i < count; ++i) {
                    timeline->SetFrame(i, keys.Time(i), Float(keys[i], "rotateMix", 1, at),
                                       Float(keys[i], "translateMix", 1, at));
                    ReadCurve(keys[i], *timeline, i, count, at);
                }
                Add(std::move(timeline), keys.Time(count - 1));
            } else {
                Fail(at, "unknown path constraint timeline");
            }
        }
    }

    void ReadDeformTimelines(const std::string& skinName, const Value& map, const std::string& animation)
    {
        const std::string where = animation + ", deform of skin " + Quoted(skinName);
        const Skin* skin = m_Data.FindSkin(skinName);
        if (!skin)
            Fail(where, "skin not found");
        RequireObject(map, where);
        for (const auto& slot : map.GetObject()) {
            const std::string slotWhere = where + ", slot " + Quoted(Name(slot.name));
            const int slotIndex = FindSlot(Name(slot.name), slotWhere);
            RequireObject(slot.value, slotWhere);
            for (const auto& entry : slot.value.GetObject()) {
                const std::string at = slotWhere + ", attachment " + Quoted(Name(entry.name));
                Attachment* attachment = skin->GetAttachment(slotIndex, Name(entry.name));
                if (!attachment)
                    Fail(at, "attachment not found");
                const AttachmentType type = attachment->GetType();
                // Regions and points are the types without vertices. All others that
                // ReadAttachment makes are filled through ReadVertices as a VertexAttachment,
                // which is what makes the cast below valid.
                if (type == AttachmentType::Region || type == AttachmentType::Point)
                    Fail(at, "attachment has no vertices to deform");
                auto* vertexAttachment = static_cast<VertexAttachment*>(attachment);
                const bool weighted = !vertexAttachment->bones.empty();
                const std::vector<float>& setup = vertexAttachment->vertices;
                // The number of floats in a frame. Weighted vertices hold x, y and weight per bone
                // influence, and only x and y can be deformed: two vertices with two bones each
                // have 12 floats, so a frame has 12 / 3 * 2 = 8. Unweighted vertices are x, y
                // pairs already.
                const size_t deformLength = weighted ? setup.size() / 3 * 2 : setup.size();
                const Keys keys(entry.value, at);
                const int count = keys.Count();
                if (count == 0)
                    continue;
                auto timeline = std::make_unique<DeformTimeline>(count);
                timeline->slotIndex = slotIndex;
                timeline->attachment = vertexAttachment;
                for (int i = 0; i < count; ++i) {
                    const Value& key = keys[i];
                    std::vector<float> deform;
                    if (const Value* vertices = Array(key, "vertices", at)) {
                        // A key lists only the stretch of values that changes, starting at
                        // "offset"; the rest stays 0, meaning no change. The offset counts floats,
                        // not vertices.
                        deform.assign(deformLength, 0);
                        const int start = Int(key, "offset", 0, at);
                        // The sign is tested first, since a negative start would turn into a huge
                        // size_t. A stretch that ends exactly at the last float is accepted.
                        if (start < 0 || static_cast<size_t>(start) + vertices->Size() > deformLength)
                            Fail(at, "a key's vertices run past the attachment's");
                        const std::vector<float> values = Floats(*vertices, m_Scale, at);
                        std::copy(values.begin(), values.end(), deform.begin() + start);
                        // Unweighted frames hold final positions, weighted ones only the
                        // differences. With set-up vertices 10, 20, 30, 40, an offset of 2, the
                        // values 1, 2 and a scale of 1, the frame is 10, 20, 31, 42. The set-up
                        // values were scaled when the skin was read and are not scaled again.
                        if (!weighted)
                            for (size_t v = 0; v < deformLength; ++v)
                                deform[v] += setup[v];
                    } else {
                        // A key without vertices is the undeformed shape, written in the same two
                        // forms: zero differences when weighted, the set-up positions when not.
                        deform = weighted ? std::vector<float>(deformLength, 0) : setup;
                    }
                    timeline->SetFrame(i, keys.Time(i), std::move(deform));
                    ReadCurve(key, *timeline, i, count, at);
                }
                Add(std::move(timeline), keys.Time(count - 1));
            }
        }
    }

    void ReadDrawOrderTimeline(const Value& value, const std::string& where)
    {
        const Keys keys(value, where);
        const int count = keys.Count();
        if (count == 0)
            return;
        const int slotCount = static_cast<int>(m_Data.slots.size());
        auto timeline = std::make_unique<DrawOrderTimeline>(count);
        for (int i = 0; i < count; ++i) {
            std::vector<int> drawOrder;
            if (const Value* offsets = Array(keys[i], "offsets", where)) {
                // Listed slots move by their offset; the others keep their order in the gaps.
                drawOrder.assign(static_cast<size_t>(slotCount), -1);
                // Slots not listed in this key, in ascending order.
                std::vector<int> unchanged;
                int original = 0;
                for (const Value& offset : offsets->GetArray()) {
                    RequireObject(offset, where);
                    const int slotIndex = FindSlot(RequiredString(offset, "slot", where), where);
                    // original is one past the last listed slot, so this refuses both a list out
                    // of order and a slot listed twice.
                    if (slotIndex < original)
                        Fail(where, "offsets are not in slot order");
                    while (original != slotIndex)
                        unchanged.push_back(original++);
                    // The offset counts from the slot's set-up place. A target must lie within the
                    // order and not be taken by another listed slot.
                    const int target = original + Int(offset, "offset", 0, where);
                    if (target < 0 || target >= slotCount || drawOrder[static_cast<size_t>(target)] != -1)
                        Fail(where, "an offset moves a slot out of the draw order");
                    drawOrder[static_cast<size_t>(target)] = original++;
                }
                while (original < slotCount)
                    unchanged.push_back(original++);
                // Fills the gaps from the back, so the largest unlisted slot gets the last gap and
                // their order is kept. With four slots and slot 0 moved by 2, position 2 holds 0,
                // the unlisted slots are 1, 2, 3, and the result is 1, 2, 0, 3.
                for (int slot = slotCount - 1; slot >= 0; --slot) {
                    if (drawOrder[static_cast<size_t>(slot)] == -1) {
                        if (unchanged.empty())
                            Fail(where, "an offset moves a slot out of the draw order");
                        drawOrder[static_cast<size_t>(slot)] = unchanged.back();
                        unchanged.pop_back();
                    }
                }
            }
            // A key without "offsets" hands over an empty list; one with an empty array hands over
            // the complete set-up order.
            timeline->SetFrame(i, keys.Time(i), std::move(drawOrder));
        }
        Add(std::move(timeline), keys.Time(count - 1));
    }

    void ReadEventTimeline(const Value& value, const std::string& where)
    {
        const Keys keys(value, where);
        const int count = keys.Count();
        if (count == 0)
            return;
        auto timeline = std::make_unique<EventTimeline>(count);
        for (int i = 0; i < count; ++i) {
            const Value& key = keys[i];
            const std::string name = RequiredString(key, "name", where);
            const EventData* data = m_Data.FindEvent(name);
            if (!data)
                Fail(where, "event " + Quoted(name) + " not found");
            auto event = std::make_unique<Event>(keys.Time(i), *data);
            // Each value falls back to the event's own default separately, so a key may change the
            // number and keep the text.
            event->intValue = Int(key, "int", data->intValue, where);
            event->floatValue = Float(key, "float", data->floatValue, where);
            event->stringValue = String(key, "string", data->stringValue, where);
            timeline->SetFrame(i, std::move(event));
        }
        Add(std::move(timeline), keys.Time(count - 1));
    }

    const Atlas* m_Atlas;
    float m_Scale;
    SkeletonData& m_Data;
    // Filled by ReadAttachment while the skins are read and worked through once by
    // ResolveLinkedMeshes.
    std::vector<LinkedMesh> m_LinkedMeshes;
    // Timelines of the animation being read; empty between animations.
    std::vector<std::unique_ptr<Timeline>> m_Timelines;
    float m_Duration = 0;
};
}

// Keeps only the pointer, so the atlas has to live until the last read. Null is allowed and turns
// off the region lookup.
SkeletonJson::SkeletonJson(const Atlas* atlas) : m_Atlas(atlas) {}
SkeletonJson::~SkeletonJson() = default;

// Null on failure, with the reason in m_Error; the error is cleared first, so it is empty after a
// successful read. The text is passed with its length and needs no terminating zero.
std::unique_ptr<SkeletonData> SkeletonJson::ReadSkeletonData(std::string_view json)
{
    m_Error.clear();
    // Iterative parsing keeps deep nesting on the parser's heap stack; the document's stack starts
    // with room.
    constexpr size_t kParseStackSize = 1024;
    rapidjson::Document document(nullptr, kParseStackSize);
    document.Parse<rapidjson::kParseDefaultFlags | rapidjson::kParseIterativeFlag>(json.data(), json.size());
    if (document.HasParseError()) {
        m_Error = "malformed JSON at offset " + std::to_string(document.GetErrorOffset()) + ": " +
                  rapidjson::GetParseError_En(document.GetParseError());
        return nullptr;
    }
    auto data = std::make_unique<SkeletonData>();
    try {
        // The reader is a temporary, so its pointers into the document are gone before the
        // document is. What goes into the data is copied out of the JSON.
        Reader(m_Atlas, scale, *data).Read(document);
    } catch (const ReadError& error) {
        // The half-filled data is freed on return, so a caller never sees a partly read skeleton.
        // Exceptions of other types, such as running out of memory, pass through.
        m_Error = error.message;
        return nullptr;
    }
    return data;
}

std::unique_ptr<SkeletonData> SkeletonJson::ReadSkeletonDataFile(const char* path)
{
    std::string text;
    if (!ReadFile(path, text)) {
        m_Error = std::string("cannot read skeleton file \"") + path + "\"";
        return nullptr;
    }
    auto data = ReadSkeletonData(text);
    // Puts the file name before the reason, so the full message runs from file to place to
    // problem, for example: hero.json: bone "arm": is named twice.
    if (!data)
        m_Error = std::string(path) + ": " + m_Error;
    return data;
}
}
