// The loader of link properties: the linked object's path, resolved later by the layout. Text
// form: the path. Binary form: i32 index into the layout's name table, below 0 for no link (an
// index past the table is fatal).
#pragma once

#include "Framework/Layout/ovPropertyLoader.h"

namespace Orvane::Layout
{
class CObjectLinkPropertyLoader : public IPropertyLoader
{
public:
    CObjectLinkPropertyLoader() : IPropertyLoader(PROPERTY_OBJECT_LINK) {}

    // An empty link.
    IProperty* CreateProperty(const char* name) override;
    // Both forms leave the link unresolved (no object).
    void LoadValue(IProperty& property, const char* text, const SLayoutLoadContext& context) override;
    void LoadValueBinary(IProperty& property, Plinth::VirtualFileSystem::CFile* file,
                         const SLayoutLoadContext& context) override;
};
}
