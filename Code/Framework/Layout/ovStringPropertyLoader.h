// The loader of text properties. Text form: the text itself. Binary form: i32 index into the
// layout's name table; the value is that entry (an index outside the table is fatal).
#pragma once

#include "Framework/Layout/ovPropertyLoader.h"

namespace Orvane::Layout
{
class CStringPropertyLoader : public IPropertyLoader
{
public:
    CStringPropertyLoader() : IPropertyLoader(PROPERTY_STRING) {}

    // An empty CStringProperty carrying the loader's type id.
    IProperty* CreateProperty(const char* name) override;
    void LoadValue(IProperty& property, const char* text, const SLayoutLoadContext& context) override;
    void LoadValueBinary(IProperty& property, Plinth::VirtualFileSystem::CFile* file,
                         const SLayoutLoadContext& context) override;
};
}
