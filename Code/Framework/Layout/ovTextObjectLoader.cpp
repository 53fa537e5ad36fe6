// Text object loader: the text source of a text's record and its binary values.
#include "Framework/Layout/ovTextObjectLoader.h"

#include "Framework/Layout/ovLayoutLoadContext.h"
#include "Framework/Layout/ovPhraseText.h"
#include "Framework/Layout/ovPlainText.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovPropertyConversion.h"
#include "Framework/Layout/ovPropertyLoader.h"
#include "Framework/Layout/ovPropertyLoaderCollection.h"
#include "Framework/Resources/Dictionary/ovResourceDictionary.h"
#include "Framework/Resources/ovResourceManager.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"

#include <tinyxml2.h>

#include <memory>
#include <strings.h>

namespace Orvane::Layout
{
namespace
{
namespace VFS = Plinth::VirtualFileSystem;
using tinyxml2::XMLElement;

// The binary record's values, in file order.
struct SValue
{
    const char* name;
    int32_t type;
};
// Row order is the reading order of the binary record: LoadTypeBinary makes one read for each row,
// so moving, adding or dropping a row shifts what is read after it, the source kind byte included.
constexpr SValue kBinaryValues[] = {
    {"Asset", PROPERTY_ASSET},
    {"WrapWords", PROPERTY_BOOL},
    {"Justify", PROPERTY_BOOL},
    {"FontSize", PROPERTY_FLOAT},
    {"LineSpacingExtra", PROPERTY_FLOAT},
    {"HAlign", PROPERTY_FONT_ALIGNMENT},
    {"VAlign", PROPERTY_FONT_ALIGNMENT},
    {"Aspect", PROPERTY_FLOAT},
};

// For the log lines: an unnamed object gives an empty string, since a null pointer must not reach
// "%s".
const char* NameOf(const IObject* object)
{
    return object->GetName() ? object->GetName() : "";
}

// The text of a string property, null for a property of another storage.
const char* TextOf(const IProperty* property)
{
    if (!property || property->GetStorage() != EPropertyStorage::String)
        return nullptr;
    return static_cast<const CStringProperty*>(property)->GetValue();
}

// The XML way to a phrase's dictionary. Null comes back for an absent property, for one that is
// not stored as an asset, and for an asset of another resource class.
CResourceDictionary* DictionaryOf(const IProperty* property)
{
    if (!property || property->GetStorage() != EPropertyStorage::Asset)
        return nullptr;
    return dynamic_cast<CResourceDictionary*>(
        static_cast<const TPropertyValue<CResourceBase*>*>(property)->GetEffectiveStored());
}

// The binary way to the dictionary: the record holds its name, which is looked up among the
// resources. Without a resource manager or a name, or when the resource is of another class, the
// result is null and the phrase is built without a dictionary.
CResourceDictionary* FindDictionary(const SLayoutLoadContext& context, const char* name)
{
    if (!context.resourceManager || !name)
        return nullptr;
    return dynamic_cast<CResourceDictionary*>(context.resourceManager->GetResource(name));
}
}

void CTextObjectLoader::LoadTypeProperties(IObject* object, const XMLElement* element,
                                           const SLayoutLoadContext& context)
{
    auto* text = dynamic_cast<CTextObject*>(object);
    if (!text)
        return;
    const XMLElement* record = element->FirstChildElement("TextSource");
    const char* type = record ? record->Attribute("Type") : nullptr;
    if (!type)
        return;
    const bool phrase = strcasecmp(type, "Phrase") == 0;
    const bool plain = strcasecmp(type, "Plain") == 0;
    if (!phrase && !plain) {
        Plinth::Log("Layout object \"%s\": the text source type \"%s\" is unknown\n", NameOf(object), type);
        // The earlier return for a missing element or Type leaves the object's source alone; an
        // unknown Type clears it.
        text->SetTextSource(nullptr);
        return;
    }
    // The values are read as the property loaders read any property, then handed to the source.
    PropertyCollection values;
    // Versions 0 to 3 are flat and 4 onwards is not. A negative version also counts as not flat: 3
    // reads from the TextSource element itself, while 4 and -1 read from its Properties child.
    const bool flat = context.version >= 0 && context.version < kSourcePropertiesVersion;
    LoadPropertyElements(values, flat ? record : record->FirstChildElement("Properties"), context);
    if (phrase) {
        auto* source = new CPhraseText();
        source->SetDictionary(DictionaryOf(values.Find("Asset")));
        // The id is set only when the property exists and holds a string; otherwise the phrase
        // keeps the id it was constructed with.
        if (const char* id = TextOf(values.Find("PhraseID")))
            source->SetPhraseID(id);
        // The new source is handed over here; the loader neither keeps nor deletes it afterwards.
        text->SetTextSource(source);
    } else {
        auto* source = new CPlainText();
        if (const char* value = TextOf(values.Find("Text")))
            source->SetText(value);
        text->SetTextSource(source);
    }
}

void CTextObjectLoader::LoadTypeBinary(IObject* object, VFS::CFile* file, const SLayoutLoadContext& context)
{
    auto* text = dynamic_cast<CTextObject*>(object);
    if (!text)
        return;
    // The eight values must be consumed before the next read, because the kind byte follows them
    // directly in the stream.
    for (const SValue& value : kBinaryValues)
        LoadNamedValueBinary(*object->GetProperties(), value.name, value.type, file, context);
    const uint8_t kind = ReadByte(file);
    ITextSource* source = nullptr;
    if (kind == kSourcePlain) {
        source = new CPlainText(context.GetName(ReadUInt(file)));
    } else if (kind == kSourcePhrase) {
        (void)ReadByte(file);
        // The two indices are read in separate statements, dictionary first. As arguments of one
        // call their order of evaluation would be unspecified, and the names could be swapped.
        const char* dictionary = context.GetName(ReadUInt(file));
        const char* id = context.GetName(ReadUInt(file));
        source = new CPhraseText(FindDictionary(context, dictionary), id);
    } else {
        Plinth::Log("Layout object \"%s\": the text source kind %u is unknown\n", NameOf(object),
                    unsigned(kind));
    }
    // After an unknown kind the source is still null, so the object ends up without one, as with
    // an unknown Type in XML.
    text->SetTextSource(source);
}
}
