// The loader of asset properties: a resource of the resource manager, found by its full name and
// held without a request or reference; a name no resource has gives null. Text form: the name;
// files of version 4 write the resource kind and ':' before it, which is dropped. Binary form: u8
// (not used), then u32 index into the layout's name table (an index past the table is fatal).
#pragma once

#include "Framework/Layout/ovPropertyLoader.h"

namespace Orvane::Layout
{
class CAssetPropertyLoader : public IPropertyLoader
{
public:
    // The one version whose texts carry the kind prefix.
    static constexpr int32_t kKindPrefixVersion = 4;

    CAssetPropertyLoader() : IPropertyLoader(PROPERTY_ASSET) {}

    // A property holding no resource.
    IProperty* CreateProperty(const char* name) override;
    void LoadValue(IProperty& property, const char* text, const SLayoutLoadContext& context) override;
    void LoadValueBinary(IProperty& property, Plinth::VirtualFileSystem::CFile* file,
                         const SLayoutLoadContext& context) override;
};
}
