// Text properties from text and from the name table.
#include "Framework/Layout/ovStringPropertyLoader.h"

#include "Framework/Layout/ovLayoutLoadContext.h"
#include "Framework/Layout/ovPropertyConversion.h"

namespace Orvane::Layout
{
// Fills text properties from XML text or from an index into the layout's name table; both forms
// end in SetEffectiveStored.
IProperty* CStringPropertyLoader::CreateProperty(const char* name)
{
    return new CStringProperty(name, GetType());
}

void CStringPropertyLoader::LoadValue(IProperty& property, const char* text, const SLayoutLoadContext&)
{
    // Null is stored as an empty string.
    ValueOf<CString>(property).SetEffectiveStored(CString(text ? text : ""));
}

void CStringPropertyLoader::LoadValueBinary(IProperty& property, Plinth::VirtualFileSystem::CFile* file,
                                            const SLayoutLoadContext& context)
{
    // Reads one index; the text itself is looked up through the context.
    TPropertyValue<CString>& target = ValueOf<CString>(property);
    target.SetEffectiveStored(CString(context.GetName(ReadInt(file))));
}
}
