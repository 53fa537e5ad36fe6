// The default property loaders, registered in type-id order.
#include "Framework/Layout/ovPropertyLoaderCollection.h"

#include "Framework/Layout/ovAssetPropertyLoader.h"
#include "Framework/Layout/ovEnumPropertyLoader.h"
#include "Framework/Layout/ovFlagPropertyLoader.h"
#include "Framework/Layout/ovObjectLinkPropertyLoader.h"
#include "Framework/Layout/ovStringPropertyLoader.h"

#include <initializer_list>
#include <utility>

namespace Orvane::Layout
{
namespace
{
using NamedValues = std::initializer_list<std::pair<const char*, unsigned char>>;

// Builds the table that maps type ids and type names to property loaders. The constructor creates
// one loader per type; enumerations and flags get theirs from the two helpers here, which fill in
// the value names before the loader is registered. Lookups and later additions pass straight to
// the registry, which owns the loaders.
CEnumPropertyLoader* MakeEnum(int32_t type, NamedValues values)
{
    auto* loader = new CEnumPropertyLoader(type);
    for (const auto& [name, value] : values)
        loader->AddValue(name, value);
    return loader;
}

// The values are bits to be combined, unlike MakeEnum's, which exclude one another.
CFlagPropertyLoader* MakeFlags(int32_t type, NamedValues flags)
{
    auto* loader = new CFlagPropertyLoader(type);
    for (const auto& [name, bits] : flags)
        loader->AddFlag(name, bits);
    return loader;
}
}

CPropertyLoaderCollection::CPropertyLoaderCollection()
{
    // The id given to Add is the one FindByType looks up, while new properties carry the loader's
    // own id, so the two must agree. The names are matched against the layout files' "Type"
    // attribute, so changing one leaves existing layouts without that loader.
    Add(new CGenericPropertyLoader<int>(), PROPERTY_INT, "int");
    Add(new CGenericPropertyLoader<unsigned int>(), PROPERTY_UINT, "uint");
    Add(new CGenericPropertyLoader<float>(), PROPERTY_FLOAT, "float");
    Add(new CGenericPropertyLoader<bool>(), PROPERTY_BOOL, "bool");
    Add(new CGenericPropertyLoader<unsigned char>(), PROPERTY_BYTE, "byte");
    Add(new CStringPropertyLoader(), PROPERTY_STRING, "string");
    Add(new CGenericPropertyLoader<Vector2>(), PROPERTY_VECTOR2, "Vector2");
    Add(new CGenericPropertyLoader<Vector3>(), PROPERTY_VECTOR3, "Vector3");
    Add(new CGenericPropertyLoader<Vector4>(), PROPERTY_VECTOR4, "Vector4");
    Add(new CGenericPropertyLoader<Quat>(), PROPERTY_QUAT, "Quat");
    Add(new CGenericPropertyLoader<RGBA>(), PROPERTY_RGBA, "RGBA");
    // The id appears twice: first for the loader itself, then for its registration.
    Add(MakeEnum(PROPERTY_ANCHOR_TYPE, {{"Canvas", 0}, {"Viewport", 1}}), PROPERTY_ANCHOR_TYPE, "AnchorType");

    // Each side has its own bit, so Left with Top is 1 + 4 = 5. Canvas is 0 and adds no bit.
    Add(MakeFlags(PROPERTY_ANCHOR, {{"Canvas", 0}, {"Left", 1}, {"Right", 2}, {"Top", 4}, {"Bottom", 8}}),
        PROPERTY_ANCHOR, "Anchor");
    Add(new CObjectLinkPropertyLoader(), PROPERTY_OBJECT_LINK, "ObjectLink");
    Add(new CAssetPropertyLoader(), PROPERTY_ASSET, "Asset");
    Add(MakeEnum(PROPERTY_UV_CALC_MODE, {{"Fixed", 0}, {"Auto", 1}}), PROPERTY_UV_CALC_MODE, "UVCalcMode");
    Add(MakeEnum(PROPERTY_TEXTURE_WRAP, {{"Clamp", 0}, {"Repeat", 1}, {"Mirror", 2}}), PROPERTY_TEXTURE_WRAP,
        "TextureWrap");
    Add(MakeEnum(PROPERTY_FONT_ALIGNMENT, {{"Start", 0}, {"Center", 1}, {"End", 2}}), PROPERTY_FONT_ALIGNMENT,
        "FontAlignment");
    Add(MakeEnum(PROPERTY_TEXT_RENDER_CASE, {{"Original", 0}, {"Upper", 1}, {"Lower", 2}}),
        PROPERTY_TEXT_RENDER_CASE, "TextRenderCase");
    Add(MakeEnum(PROPERTY_SCALE_POLICY,
                 {{"DoNotScale", 0}, {"ByWidth", 1}, {"ByHeight", 2}, {"ByLongEdge", 3}, {"ByShortEdge", 4}}),
        PROPERTY_SCALE_POLICY, "ScalePolicy");
}

// Defined here because the header only forward-declares IPropertyLoader, and deleting the owned
// loaders needs the complete class.
CPropertyLoaderCollection::~CPropertyLoaderCollection() = default;

IPropertyLoader* CPropertyLoaderCollection::FindByType(int32_t type) const
{
    return m_Entries.FindByType(type);
}

IPropertyLoader* CPropertyLoaderCollection::FindByName(const char* name) const
{
    return m_Entries.FindByName(name);
}

void CPropertyLoaderCollection::Add(IPropertyLoader* loader, int32_t type, const char* name)
{
    // Adding an id or name that is already present does not replace the earlier loader, as lookups
    // return the first match.
    m_Entries.Add(loader, type, name);
}
}
