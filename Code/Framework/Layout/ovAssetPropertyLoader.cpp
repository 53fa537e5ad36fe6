// Asset properties: resources looked up by full name.
#include "Framework/Layout/ovAssetPropertyLoader.h"

#include "Framework/Layout/ovLayoutLoadContext.h"
#include "Framework/Layout/ovPropertyConversion.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Plinth.h"

#include <cstring>

namespace Orvane::Layout
{
namespace
{
// Resolves a resource name, taken from text or from the layout's name table, to a pointer stored
// in the property. Both load paths end in FindResource, which requires a resource manager in the
// load context.
CResourceBase* FindResource(const SLayoutLoadContext& context, const char* fullName)
{
    PLINTH_ASSERT(context.resourceManager != nullptr);
    return context.resourceManager->GetResource(fullName);
}
}

IProperty* CAssetPropertyLoader::CreateProperty(const char* name)
{
    return new CGenericProperty<CResourceBase*>(name);
}

void CAssetPropertyLoader::LoadValue(IProperty& property, const char* text, const SLayoutLoadContext& context)
{
    TPropertyValue<CResourceBase*>& target = ValueOf<CResourceBase*>(property);
    // strchr must not be given null, so a null text becomes an empty one.
    const char* name = text ? text : "";
    if (context.version == kKindPrefixVersion) {
        // Cuts at the first colon only: "kind:a:b" gives "a:b", and a text without a colon is used
        // whole.
        if (const char* colon = std::strchr(name, ':'))
            name = colon + 1;
    }
    target.SetEffectiveStored(FindResource(context, name));
}

void CAssetPropertyLoader::LoadValueBinary(IProperty& property, Plinth::VirtualFileSystem::CFile* file,
                                           const SLayoutLoadContext& context)
{
    TPropertyValue<CResourceBase*>& target = ValueOf<CResourceBase*>(property);
    // Read only to move the file on to the index.
    ReadByte(file);
    target.SetEffectiveStored(FindResource(context, context.GetName(ReadUInt(file))));
}
}
