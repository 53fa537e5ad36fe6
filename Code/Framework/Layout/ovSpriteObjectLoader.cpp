// Sprite object loader: the image source and the mesh of a sprite's record.
#include "Framework/Layout/ovSpriteObjectLoader.h"

#include "Framework/Layout/ovImageFromAtlas.h"
#include "Framework/Layout/ovImageFromTexture.h"
#include "Framework/Layout/ovLayoutLoadContext.h"
#include "Framework/Layout/ovMeshRecord.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovPropertyConversion.h"
#include "Framework/Layout/ovPropertyLoader.h"
#include "Framework/Layout/ovPropertyLoaderCollection.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"

#include <tinyxml2.h>

#include <memory>
#include <strings.h>
#include <vector>

namespace Orvane::Layout
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;
using tinyxml2::XMLElement;

// Turns a sprite's XML or binary record into an image source and, where there is one, a mesh. Both
// entry points hold the new source in a unique_ptr while it is filled, release it to the sprite,
// and read the mesh last. The layout version decides which parts are expected. In the binary form
// every read moves the file on, so the order of the calls is the format itself: a step left out or
// moved shifts all the values after it.
constexpr const char* kAssetName = "Asset";

// The binary record's six texture-coordinate settings, in file order.
struct SUVSetting
{
    const char* name;
    int32_t type;
};
// LoadTypeBinary walks this table from front to back and reads one value per row, so moving a row
// would give its setting another one's bytes.
constexpr SUVSetting kUVSettings[] = {
    {"UVSize", PROPERTY_VECTOR2},
    {"UVShift", PROPERTY_VECTOR2},
    {"UVDir", PROPERTY_VECTOR2},
    {"UVCalcMode", PROPERTY_UV_CALC_MODE},
    {"UVWrapModeU", PROPERTY_TEXTURE_WRAP},
    {"UVWrapModeV", PROPERTY_TEXTURE_WRAP},
};

// Null becomes empty text, because the name goes to a %s in the log calls.
const char* NameOf(const IObject* object)
{
    return object->GetName() ? object->GetName() : "";
}

// An Asset value read on its own, as the records before version 7 give it.
CResourceBase* ReadAsset(const IObjectLoader& owner, VFS::CFile* file, const SLayoutLoadContext& context)
{
    // The asset loader can only write into a property, so a temporary one carries the value and
    // just the resource pointer is taken out.
    CGenericProperty<CResourceBase*> scratch(kAssetName);
    owner.GetPropertyLoader(PROPERTY_ASSET).LoadValueBinary(scratch, file, context);
    return scratch.GetEffectiveValue();
}

// The caller owns the returned source; both load methods put it into a unique_ptr at once. A null
// asset is stored like any other.
ImageFromTexture* TextureSource(CResourceBase* asset)
{
    auto* source = new ImageFromTexture();
    source->GetAssetProperty()->SetEffectiveValue(asset);
    return source;
}

ImageFromAtlas* AtlasSource(CResourceBase* asset, const char* spriteName)
{
    auto* source = new ImageFromAtlas();
    source->GetAssetProperty()->SetEffectiveValue(asset);
    source->GetSpriteNameProperty()->SetValue(spriteName);
    return source;
}

// The mesh as the sprite keeps it: colours are written by the next geometry update.
void SetMesh(CSpriteObject& sprite, const std::vector<Vector2>& positions, const std::vector<Vector2>& uvs,
             const std::vector<int64_t>& indices)
{
    // The check has to see the 64-bit values, before they are narrowed below: 65537 cut to 16 bits
    // would become 1 and pass for a real vertex.
    if (!MeshRecord::IndicesFit(NameOf(&sprite), indices, positions.size()))
        return;
    std::vector<sgVertex> vertices;
    vertices.reserve(positions.size());
    // One texture coordinate is read per position, so uvs must be at least as long as positions.
    // LoadXmlMesh compares the two counts before it calls this.
    for (size_t i = 0; i < positions.size(); ++i)
        vertices.emplace_back(uvs[i], positions[i], RGBA());
    std::vector<uint16_t> narrow(indices.begin(), indices.end());
    sprite.SetMesh(vertices.data(), static_cast<uint32_t>(vertices.size()), narrow.data(),
                   static_cast<uint32_t>(narrow.size()));
}

std::vector<Vector2> Pairs(const std::vector<float>& values)
{
    // The values 1, 2, 3, 4 give (1, 2) and (3, 4). An odd last value would be dropped by the
    // division, which is why LoadXmlMesh refuses odd counts beforehand.
    std::vector<Vector2> pairs(values.size() / 2);
    for (size_t i = 0; i < pairs.size(); ++i)
        pairs[i] = Vector2{values[2 * i], values[2 * i + 1]};
    return pairs;
}

void LoadXmlMesh(CSpriteObject& sprite, const XMLElement* mesh)
{
    std::vector<int64_t> indices;
    std::vector<float> vertices;
    std::vector<float> uvs;
    const MeshRecord::EList lists[] = {
        MeshRecord::ReadIndices(mesh, "Indices", MeshRecord::kMaxIndices, indices),
        MeshRecord::ReadFloats(mesh, "Vertices", 2 * MeshRecord::kMaxVertices, vertices),
        MeshRecord::ReadFloats(mesh, "UV", 2 * MeshRecord::kMaxVertices, uvs),
    };
    // One invalid list gives up the whole mesh, and the sprite keeps the geometry it has.
    for (MeshRecord::EList list : lists) {
        if (list == MeshRecord::EList::Invalid)
            return;
    }
    // Six indices with eight vertex values and eight texture values pass: two triangles over four
    // vertices. Seven indices, or six texture values beside eight vertex values, do not.
    if (indices.empty() || indices.size() % 3 != 0 || vertices.empty() || vertices.size() % 2 != 0 ||
        uvs.size() != vertices.size()) {
        Plinth::Log("Layout object \"%s\": a mesh of %zu indices, %zu vertex values and %zu texture "
                    "coordinates is no triangle list; the quad stays\n",
                    NameOf(&sprite), indices.size(), vertices.size(), uvs.size());
        return;
    }
    SetMesh(sprite, Pairs(vertices), Pairs(uvs), indices);
}
}

void CSpriteObjectLoader::LoadTypeProperties(IObject* object, const XMLElement* element,
                                             const SLayoutLoadContext& context)
{
    auto* sprite = dynamic_cast<CSpriteObject*>(object);
    if (!sprite)
        return;
    std::unique_ptr<ImageSource> source;
    // An old layout starts out with a texture source, even if the object has no Asset property;
    // the asset is then null. A known Type further down replaces this source.
    if (context.version <= kObjectAssetVersion) {
        const auto* asset = object->FindPropertyOf<CResourceBase*>(kAssetName);
        source.reset(TextureSource(asset ? asset->GetEffectiveStored() : nullptr));
    }
    if (const XMLElement* record = element->FirstChildElement("ImageSource")) {
        const char* type = record->Attribute("Type");
        if (!type) {
            Plinth::Log(
                "Layout object \"%s\": its ImageSource has no Type; no image source or mesh is read\n",
                NameOf(object));
            sprite->SetImageSource(source.release());
            return;
        }
        if (strcasecmp(type, "FromTexture") == 0)
            source = std::make_unique<ImageFromTexture>();
        else if (strcasecmp(type, "FromAtlas") == 0)
            source = std::make_unique<ImageFromAtlas>();
        else
            Plinth::Log("Layout object \"%s\": the image source type \"%s\" is unknown\n", NameOf(object),
                        type);
        // From version 6 on, null here means an unknown type. Up to version 5 an unknown type
        // leaves the texture source made above, which then takes the record's properties and
        // conditional sets.
        if (source) {
            LoadPropertyElements(*source->GetProperties(), record->FirstChildElement("Properties"), context);
            LoadConditionElements(*source->GetProperties(), object->GetContext(), record, context);
        }
    }
    // release() hands the source over without deleting it, since the sprite owns it from here on.
    // Null takes away the image the sprite had.
    sprite->SetImageSource(source.release());
    if (const XMLElement* mesh = element->FirstChildElement("Mesh"))
        LoadXmlMesh(*sprite, mesh);
}

// Traced for version 9 with kind 2: six texture-coordinate settings, the kind byte, Asset, sprite
// name, property list, conditional sets, mesh. Version 5 reads one Asset and the six settings,
// then stops.
void CSpriteObjectLoader::LoadTypeBinary(IObject* object, VFS::CFile* file, const SLayoutLoadContext& context)
{
    auto* sprite = dynamic_cast<CSpriteObject*>(object);
    if (!sprite)
        return;
    std::unique_ptr<ImageSource> source;
    if (context.version <= kObjectAssetVersion)
        source.reset(TextureSource(ReadAsset(*this, file, context)));
    // These are read in every version and go to the object's own properties, not to the image
    // source's.
    for (const SUVSetting& setting : kUVSettings)
        LoadNamedValueBinary(*object->GetProperties(), setting.name, setting.type, file, context);
    if (context.version == kBinaryNamedImageVersion) {
        const uint8_t kind = ReadByte(file);
        if (kind == kImageTexture) {
            source.reset(TextureSource(ReadAsset(*this, file, context)));
        } else if (kind == kImageAtlas) {
            // The atlas is read in a statement of its own because C++ does not fix the order in
            // which arguments are evaluated: with both reads inside the call, the name index could
            // be taken from the file before the asset.
            CResourceBase* atlas = ReadAsset(*this, file, context);
            source.reset(AtlasSource(atlas, context.GetName(ReadUInt(file))));
        } else {
            Plinth::Log("Layout object \"%s\": the image kind %u is unknown\n", NameOf(object),
                        unsigned(kind));
        }
    } else if (context.version > kBinaryNamedImageVersion) {
        const uint8_t kind = ReadByte(file);
        if (kind == kImageTexture)
            source = std::make_unique<ImageFromTexture>();
        else if (kind == kImageAtlas)
            source = std::make_unique<ImageFromAtlas>();
        else
            Plinth::Log("Layout object \"%s\": the image kind %u is unknown\n", NameOf(object),
                        unsigned(kind));
        // The source's main values come in fixed places, ahead of the typed list that may carry
        // further properties. With an unknown kind none of this is read.
        if (source) {
            PropertyCollection& properties = *source->GetProperties();
            LoadNamedValueBinary(properties, kAssetName, PROPERTY_ASSET, file, context);
            if (kind == kImageAtlas)
                LoadNamedValueBinary(properties, ImageFromAtlas::kSpriteNameProperty, PROPERTY_STRING, file,
                                     context);
            LoadPropertiesBinary(properties, file, context);
            LoadConditionsBinary(properties, object->GetContext(), file, context);
        }
    }
    sprite->SetImageSource(source.release());
    if (context.version >= kBinaryMeshVersion) {
        MeshRecord::SBinaryMesh mesh;
        if (MeshRecord::ReadBinary(file, mesh))
            SetMesh(*sprite, mesh.positions, mesh.uvs, mesh.indices);
    }
}
}
