// What the tests of the sprite, animated sprite, dummy and user object kinds share: layout files
// over a resource manager that knows a texture, an atlas and a texture animation (declared, not
// loaded), the raw binary pieces of kind records, and a text form of a loaded object's own state
// that tables over both encodings can compare.
#pragma once

#include "Framework/Layout/LayoutFileFixture.h"
#include "Framework/Layout/ovAnimSpriteObject.h"
#include "Framework/Layout/ovDummyObject.h"
#include "Framework/Layout/ovImageFromAtlas.h"
#include "Framework/Layout/ovImageFromTexture.h"
#include "Framework/Layout/ovSpriteObject.h"
#include "Framework/Layout/ovUserObject.h"
#include "Framework/Resources/TexAnim/ovResourceTexAnim.h"
#include "Framework/Resources/Texture/ovResourceTexture.h"
#include "Framework/Resources/TextureAtlas/ovResourceTextureAtlas.h"
#include "layoutwriter/LayoutWriter.h"

#include <cstring>
#include <string>
#include <vector>

namespace LayoutTest
{
namespace LW = LayoutWriter;

inline std::string U8(unsigned value)
{
    return std::string(1, static_cast<char>(value));
}
inline std::string U32(uint32_t value)
{
    std::string out;
    for (int shift = 0; shift < 32; shift += 8)
        out += U8((value >> shift) & 0xFF);
    return out;
}
inline std::string F32(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return U32(bits);
}

// A binary mesh: the three counts, then positions, texture coordinates and indices.
inline std::string BinaryMesh(const std::vector<float>& xy, const std::vector<float>& uv,
                              const std::vector<uint32_t>& indices)
{
    std::string out =
        U32(uint32_t(xy.size() / 2)) + U32(uint32_t(uv.size() / 2)) + U32(uint32_t(indices.size()));
    for (float value : xy)
        out += F32(value);
    for (float value : uv)
        out += F32(value);
    for (uint32_t index : indices)
        out += U32(index);
    return out;
}

// The sprite record's six texture-coordinate settings with UVWrapModeU Repeat.
inline std::string SpriteUVSettings()
{
    return LW::Vector2Value(1, 1).bytes + LW::Vector2Value(0, 0).bytes + LW::Vector2Value(1, 0).bytes +
           LW::EnumValue(LW::kUVCalcMode, 0).bytes + LW::EnumValue(LW::kTextureWrap, 1).bytes +
           LW::EnumValue(LW::kTextureWrap, 0).bytes;
}

inline std::string AssetName(const IProperty* property)
{
    return property ? PropertyText(*property) : "none";
}

// The object's own state: its class, what it draws or hits with, and its resources.
inline std::string KindText(const IObject* object)
{
    if (!object)
        return "(none)";
    char number[64];
    if (const auto* sprite = dynamic_cast<const CSpriteObject*>(object)) {
        std::string text = "sprite";
        if (const ImageSource* source = sprite->GetImageSource()) {
            text += " source=" + std::to_string(source->GetTypeID()) +
                    " asset=" + AssetName(source->GetProperties()->Find("Asset"));
            if (const IProperty* name = source->GetProperties()->Find("SpriteName"))
                text += " name=" + PropertyText(*name);
        } else {
            text += " source=none";
        }
        const IProperty* wrap = sprite->FindProperty("UVWrapModeU");
        text += " wrapU=" + (wrap ? PropertyText(*wrap) : std::string("none"));
        const SpriteGeometry& geometry = sprite->GetGeometry();
        text += " mesh=";
        for (const sgVertex& vertex : geometry.vertices) {
            std::snprintf(number, sizeof number, "(%g,%g;%g,%g)", vertex.x, vertex.y, vertex.u, vertex.v);
            text += number;
        }
        text += " indices=";
        for (uint16_t index : geometry.indices)
            text += std::to_string(index);
        return text;
    }
    if (const auto* anim = dynamic_cast<const CAnimSpriteObject*>(object))
        return "anim asset=" + AssetName(anim->FindProperty("Asset"));
    if (const auto* dummy = dynamic_cast<const CDummyObject*>(object)) {
        std::string text = "dummy mesh=";
        for (uint32_t i = 0; i < dummy->GetVertexCount(); ++i) {
            const sgVertex& vertex = dummy->GetVertices()[i];
            std::snprintf(number, sizeof number, "(%g,%g;%g,%g;%u)", vertex.x, vertex.y, vertex.u, vertex.v,
                          unsigned(vertex.colour.a));
            text += number;
        }
        return text;
    }
    if (dynamic_cast<const CUserObject*>(object))
        return "user";
    return "other " + std::to_string(object->GetTypeID());
}

class KindFiles : public LayoutFiles
{
protected:
    void SetUp() override
    {
        LayoutFiles::SetUp();
        manager.AddResource("Texture:Stone", new CResourceTexture("Root\\Stone.bmp", "",
                                                                  CResourceTexture::CParams(), 0, &manager));
        manager.AddResource(
            "TextureAtlas:Icons",
            new CResourceTextureAtlas("Root\\Icons.atlas", CResourceTextureAtlas::Params(), 0, &manager));
        manager.AddResource("TexAnim:Walk",
                            new CResourceTexAnim("Root\\Walk.tax", CResourceTexAnim::CParams(), &manager));
    }

    // The first object of an XML layout of that version holding the one object.
    const IObject* LoadXml(const std::string& version, const std::string& object)
    {
        const std::string name = "Layout2D:X" + std::to_string(m_Count++);
        CResourceLayout2D* resource = LoadLayout(name.c_str(), name.c_str() + 9, LayoutXml(version, object));
        return First(resource);
    }
    // The objects of a binary companion written by the file.
    CResourceLayout2D* LoadBinary(const LW::LayoutFile& file)
    {
        const std::string name = "Layout2D:B" + std::to_string(m_Count++);
        const std::string companion = std::string(name.c_str() + 9) + ".bil";
        Write(companion, file.Build());
        return LoadLayout(name.c_str(), name.c_str() + 9, LayoutXml("1.8", "", companion));
    }
    static const IObject* First(const CResourceLayout2D* resource)
    {
        if (!resource->GetLayout() || resource->GetLayout()->GetObjectCount() == 0)
            return nullptr;
        return resource->GetLayout()->GetObject(0);
    }

    int m_Count = 0;
};
}
