// Link properties from text and from the name table.
#include "Framework/Layout/ovObjectLinkPropertyLoader.h"

#include "Framework/Layout/ovLayoutLoadContext.h"
#include "Framework/Layout/ovPropertyConversion.h"

namespace Orvane::Layout
{
IProperty* CObjectLinkPropertyLoader::CreateProperty(const char* name)
{
    return new CGenericProperty<ObjectLink>(name);
}

void CObjectLinkPropertyLoader::LoadValue(IProperty& property, const char* text, const SLayoutLoadContext&)
{
    // The null object beside a path marks the link as still to be looked up, which is what
    // CLayout2D::ResolveLinks searches for. Null text is stored as an empty path.
    ValueOf<ObjectLink>(property).SetEffectiveStored(ObjectLink{CString(text ? text : ""), nullptr});
}

void CObjectLinkPropertyLoader::LoadValueBinary(IProperty& property, Plinth::VirtualFileSystem::CFile* file,
                                                const SLayoutLoadContext& context)
{
    TPropertyValue<ObjectLink>& target = ValueOf<ObjectLink>(property);
    const int32_t index = ReadInt(file);
    // The sign is tested before the lookup because GetName treats a negative index as fatal, while
    // here it is the normal form of no link.
    target.SetEffectiveStored(ObjectLink{CString(index < 0 ? "" : context.GetName(index)), nullptr});
}
}
