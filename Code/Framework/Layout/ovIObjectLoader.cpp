// The record steps every kind of layout object shares, in both encodings.
#include "Framework/Layout/ovIObjectLoader.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovLayoutLoadContext.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovPropertyConversion.h"
#include "Framework/Layout/ovPropertyLoader.h"
#include "Framework/Layout/ovPropertyLoaderCollection.h"
#include "Framework/Layout/ovPropertyReplacement.h"
#include "Plinth/Language.h"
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

// Serves two purposes: the element name that allows the fallback in ElementLoader, and the type
// name whose loader is then used.
constexpr const char* kAssetName = "Asset";
// Compared without regard to case; any other orientation text counts as not portrait.
constexpr const char* kPortrait = "Portrait";

// The fixed block of a binary record, in file order.
struct SCommonProperty
{
    const char* name;
    int32_t type;
};
// The order is part of the file format. The record holds only the values here, with no names or
// type ids, so moving, adding or removing an entry would make every later read of the record start
// at the wrong place.
constexpr SCommonProperty kCommonBlock[] = {
    {"AnchorType", PROPERTY_ANCHOR_TYPE}, {"Anchor", PROPERTY_ANCHOR},     {"Offset", PROPERTY_VECTOR2},
    {"PivotOffset", PROPERTY_VECTOR2},    {"Size", PROPERTY_VECTOR2},      {"PixelSize", PROPERTY_VECTOR2},
    {"Scale", PROPERTY_VECTOR2},          {"Color", PROPERTY_RGBA},        {"Angle", PROPERTY_FLOAT},
    {"SameSizeOnRot", PROPERTY_BOOL},     {"UsePixelSize", PROPERTY_BOOL}, {"UpLink", PROPERTY_OBJECT_LINK},
    {"DownLink", PROPERTY_OBJECT_LINK},
};

// A negative version is below no limit, so it gets the newest XML rules. With limit 3, versions 0
// to 2 give true, while 3 and -1 give false.
bool IsBelow(int32_t version, int32_t limit)
{
    return version >= 0 && version < limit;
}

CPropertyLoaderCollection& Loaders(const IObjectLoader& loader)
{
    CPropertyLoaderCollection* loaders = loader.GetPropertyLoaders();
    PLINTH_ASSERT(loaders != nullptr);
    return *loaders;
}

// The loader of a property element; null, after a logged line for a type without loader, when the
// element is to be skipped.
IPropertyLoader* ElementLoader(const IObjectLoader& owner, const XMLElement& element,
                               const SLayoutLoadContext& context)
{
    const char* type = element.Attribute("Type");
    // Skipped without a log line, as not every child need be a property. In the flat form the
    // Object element's other children pass through here too.
    if (!type)
        return nullptr;
    CPropertyLoaderCollection& loaders = Loaders(owner);
    IPropertyLoader* loader = loaders.FindByName(type);
    // The + 1 makes the limit inclusive: with kAssetFallbackVersion at 3, versions 0 to 3 qualify
    // and 4 does not. The fallback is tried only after the lookup by type has failed, so a type
    // that has a loader keeps it even on an element named "Asset".
    if (!loader && IsBelow(context.version, CGenericObjectLoaderBase::kAssetFallbackVersion + 1) &&
        strcasecmp(element.Name(), kAssetName) == 0)
        loader = loaders.FindByName(kAssetName);
    if (!loader)
        Plinth::Log("Layout: the property \"%s\" has the type \"%s\", which no loader reads; skipped\n",
                    element.Name(), type);
    return loader;
}

// Only logs; moving on is the caller's job. In the binary form the caller must have read the value
// before it skips the property, or the next header would be read from the middle of that value.
void LogStorageMismatch(const char* name, int32_t type)
{
    Plinth::Log("Layout: the property \"%s\" is given as type %d, but the object stores it as another "
                "type; skipped\n",
                name, static_cast<int>(type));
}

// A typed record's header: the loader of its type (fatal when there is none, as the value's length
// is then unknown) and its name.
IPropertyLoader* ReadTypedHeader(const IObjectLoader& owner, VFS::CFile* file,
                                 const SLayoutLoadContext& context, const char** name)
{
    // Read as a plain int so that it can be shifted below. In a version 3 file, PROPERTY_BOOL
    // itself stays as it is and PROPERTY_BOOL + 1 becomes PROPERTY_BOOL + 2. A negative version
    // also counts as older here, unlike in IsBelow.
    int32_t type = ReadByte(file);
    // Older files count the types from the byte on one lower: it was added after bool.
    if (context.version < CGenericObjectLoaderBase::kBinaryConditionsVersion && type > PROPERTY_BOOL)
        ++type;
    *name = context.GetName(ReadUInt(file));
    // The result is not used, but the read has to stay: it moves the file on to the start of the
    // value.
    ReadUInt(file);
    // Looks up the shifted type, and the fatal message below prints that one too, so for an older
    // file it can be one higher than the byte in the file.
    IPropertyLoader* loader = Loaders(owner).FindByType(type);
    if (!loader)
        PLINTH_FATAL("Layout: the property \"%s\" has the type id %d, which no loader reads; its value "
                     "cannot be passed over",
                     *name, static_cast<int>(type));
    return loader;
}
}

void CGenericObjectLoaderBase::Load(IObject* object, const XMLElement* element,
                                    const SLayoutLoadContext& context)
{
    // The order matters. Conditional sets come last because an override is kept only if its target
    // is already in the collection, and the two steps before may add such targets.
    LoadProperties(object, element, context);
    LoadTypeProperties(object, element, context);
    LoadConditions(object, element, context);
}

void CGenericObjectLoaderBase::LoadBinary(IObject* object, VFS::CFile* file,
                                          const SLayoutLoadContext& context)
{
    // From here on the steps follow the layout of the record: each one starts reading where the
    // one before stopped, so none can be moved or left out. FixScaleSign is the exception, as it
    // reads nothing from the file.
    LoadCommonBinary(object, file, context);
    FixScaleSign(object);
    LoadTypeBinary(object, file, context);
    LoadPropertiesBinary(object, file, context);
    // Older records end after the typed property list. Reading a set count there would take the
    // bytes of whatever follows the record.
    if (context.version >= kBinaryConditionsVersion)
        LoadConditionsBinary(object, file, context);
}

void CGenericObjectLoaderBase::LoadTypeProperties(IObject*, const XMLElement*, const SLayoutLoadContext&) {}

// A kind that overrides this must consume exactly its own part of the record, since the count of
// typed properties is read straight afterwards.
void CGenericObjectLoaderBase::LoadTypeBinary(IObject*, VFS::CFile*, const SLayoutLoadContext&) {}

void CGenericObjectLoaderBase::LoadProperties(IObject* object, const XMLElement* element,
                                              const SLayoutLoadContext& context)
{
    // Versions 0 to 2 keep the property elements directly under the Object element, later ones
    // under a "Properties" child. If that child is missing, the holder is null, nothing is read
    // and the object keeps the values it had.
    const bool flat = IsBelow(context.version, kPropertiesElementVersion);
    if (flat && object->GetTypeID() == IObject::TypeText)
        PLINTH_FATAL("%s", "File format is too old! Reexport.");
    LoadPropertyElements(*object->GetProperties(), flat ? element : element->FirstChildElement("Properties"),
                         context);
    // Runs once all elements are in, so the result does not depend on whether Scale comes before
    // or after the flips in the file.
    FixScaleSign(object);
}

void CGenericObjectLoaderBase::LoadPropertyElements(PropertyCollection& properties, const XMLElement* holder,
                                                    const SLayoutLoadContext& context)
{
    for (const XMLElement* child = holder ? holder->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        IPropertyLoader* loader = ElementLoader(*this, *child, context);
        if (!loader)
            continue;
        // Made even when the collection already has the property, because its storage is what the
        // existing one is compared with. Unless it is released into the collection below, it is
        // deleted at the end of the pass.
        std::unique_ptr<IProperty> created(loader->CreateProperty(child->Name()));
        IProperty* property = properties.Find(child->Name());
        // Compares how the value is stored, not the type ids, so a different type with the same
        // storage is accepted. The check must come before LoadValue, which is handed the existing
        // property.
        if (property && property->GetStorage() != created->GetStorage()) {
            LogStorageMismatch(child->Name(), loader->GetType());
            continue;
        }
        if (!property) {
            // Ownership goes to the collection before the value is loaded. A second element of the
            // same name then finds this property and loads into it instead of adding another.
            property = created.release();
            properties.Add(property);
        }
        // GetText gives null for an element without text, and that null is passed to the loader.
        loader->LoadValue(*property, child->GetText(), context);
    }
}

void CGenericObjectLoaderBase::LoadConditions(IObject* object, const XMLElement* element,
                                              const SLayoutLoadContext& context)
{
    LoadConditionElements(*object->GetProperties(), object->GetContext(), element, context);
}

void CGenericObjectLoaderBase::LoadConditionElements(PropertyCollection& collection, CAppContext* appContext,
                                                     const XMLElement* element,
                                                     const SLayoutLoadContext& context)
{
    for (const XMLElement* replacement = element->FirstChildElement("PropertyReplacement"); replacement;
         replacement = replacement->NextSiblingElement("PropertyReplacement")) {
        const XMLElement* condition = replacement->FirstChildElement("Condition");
        const XMLElement* properties = replacement->FirstChildElement("Properties");
        // Both children are needed; without either one, no set is created at all.
        if (!condition || !properties)
            continue;
        // Owned by the collection from the start, so nothing is left behind if a value is fatal.
        auto* set = new PropertyReplacement(appContext);
        collection.GetConditions().push_back(set);
        if (const char* language = condition->Attribute("Language")) {
            set->SetKind(PropertyReplacement::kLanguageKind);
            set->SetLanguage(Plinth::Language::LocaleTagFromCode(language));
        }
        // With both attributes the orientation decides; the language stays stored.
        if (const char* orientation = condition->Attribute("Orientation")) {
            set->SetKind(PropertyReplacement::kOrientationKind);
            set->SetOrientation(strcasecmp(orientation, kPortrait) == 0 ? 1 : 0);
        }
        // Comes after the kind and its value are stored. With neither attribute present, the set
        // still has the kind it was constructed with.
        set->SetConditionForKind();
        for (const XMLElement* child = properties->FirstChildElement(); child;
             child = child->NextSiblingElement()) {
            IPropertyLoader* loader = ElementLoader(*this, *child, context);
            // An override never creates its target. A name the collection lacks is passed over
            // silently, whereas LoadPropertyElements would add it.
            IProperty* target = loader ? collection.Find(child->Name()) : nullptr;
            if (!target)
                continue;
            std::unique_ptr<IProperty> override(loader->CreateProperty(child->Name()));
            if (override->GetStorage() != target->GetStorage()) {
                LogStorageMismatch(child->Name(), loader->GetType());
                continue;
            }
            loader->LoadValue(*override, child->GetText(), context);
            // The value is complete before the set receives it, and release hands over the
            // ownership; on the skipped paths above, the unique_ptr deletes it.
            set->AddEntry(target, override.release());
        }
    }
}

void CGenericObjectLoaderBase::LoadCommonBinary(IObject* object, VFS::CFile* file,
                                                const SLayoutLoadContext& context)
{
    CPropertyLoaderCollection& loaders = Loaders(*this);
    for (const SCommonProperty& common : kCommonBlock) {
        IPropertyLoader* loader = loaders.FindByType(common.type);
        // The table's types are fixed in code, so a missing loader is a setup error and not bad
        // file data.
        PLINTH_ASSERT(loader != nullptr);
        // There is no storage check here, unlike in the typed list: an object that already has one
        // of these names must store it as the table's type.
        IProperty* property = object->FindProperty(common.name);
        if (!property) {
            property = loader->CreateProperty(common.name);
            object->GetProperties()->Add(property);
        }
        loader->LoadValueBinary(*property, file, context);
    }
}

void CGenericObjectLoaderBase::LoadPropertiesBinary(IObject* object, VFS::CFile* file,
                                                    const SLayoutLoadContext& context)
{
    LoadPropertiesBinary(*object->GetProperties(), file, context);
}

void CGenericObjectLoaderBase::LoadPropertiesBinary(PropertyCollection& properties, VFS::CFile* file,
                                                    const SLayoutLoadContext& context)
{
    // The count comes first, and each record is a header followed by its value. Zero means an
    // empty list, and the loop then reads nothing more.
    for (uint32_t count = ReadUInt(file); count > 0; --count) {
        const char* name = nullptr;
        IPropertyLoader* loader = ReadTypedHeader(*this, file, context, &name);
        std::unique_ptr<IProperty> created(loader->CreateProperty(name));
        IProperty* property = properties.Find(name);
        if (property && property->GetStorage() != created->GetStorage()) {
            // Read to get past it, then dropped.
            loader->LoadValueBinary(*created, file, context);
            LogStorageMismatch(name, loader->GetType());
            continue;
        }
        if (!property) {
            property = created.release();
            properties.Add(property);
        }
        loader->LoadValueBinary(*property, file, context);
    }
}

void CGenericObjectLoaderBase::LoadConditionsBinary(IObject* object, VFS::CFile* file,
                                                    const SLayoutLoadContext& context)
{
    LoadConditionsBinary(*object->GetProperties(), object->GetContext(), file, context);
}

void CGenericObjectLoaderBase::LoadConditionsBinary(PropertyCollection& properties, CAppContext* appContext,
                                                    VFS::CFile* file, const SLayoutLoadContext& context)
{
    for (uint32_t sets = ReadUInt(file); sets > 0; --sets) {
        // All three numbers are read before the kind is looked at, so the entries start at the
        // same place for every kind. What value means depends on the kind: an orientation or an
        // index into the language table.
        const uint32_t kind = ReadUInt(file);
        const uint32_t value = ReadUInt(file);
        const uint32_t entries = ReadUInt(file);
        auto* set = new PropertyReplacement(appContext);
        properties.GetConditions().push_back(set);
        set->SetKind(static_cast<int>(kind));
        if (kind == PropertyReplacement::kOrientationKind) {
            set->SetOrientation(static_cast<int>(value));
        } else if (kind == PropertyReplacement::kLanguageKind) {
            // The index is checked as unsigned before the lookup, so an out-of-range one ends as a
            // null tag and the fatal message, not as a read outside the table.
            const char* tag = value < static_cast<uint32_t>(Plinth::Language::kLanguageCount)
                                  ? Plinth::Language::GetLocaleTag(static_cast<int32_t>(value))
                                  : nullptr;
            if (!tag)
                PLINTH_FATAL("Layout: a conditional set names the language %u, which the language table "
                             "does not have",
                             value);
            set->SetLanguage(tag);
        }
        set->SetConditionForKind();
        for (uint32_t entry = entries; entry > 0; --entry) {
            const char* name = nullptr;
            IPropertyLoader* loader = ReadTypedHeader(*this, file, context, &name);
            std::unique_ptr<IProperty> override(loader->CreateProperty(name));
            // Read before the target is looked up, because the file must move past the value even
            // if the entry is then dropped.
            loader->LoadValueBinary(*override, file, context);
            IProperty* target = properties.Find(name);
            if (target && target->GetStorage() != override->GetStorage()) {
                LogStorageMismatch(name, loader->GetType());
                continue;
            }
            set->AddEntry(target, override.release());
        }
    }
}

// Each flip becomes the exclusive or of its old value and the sign of its component. Scale (-2, 3)
// with FlipX false and FlipY true gives (2, 3) with both flips true; had FlipX been true, it would
// become false. A second call changes nothing, as no component is negative any more.
void CGenericObjectLoaderBase::FixScaleSign(IObject* object)
{
    TPropertyValue<Vector2>* scale = object->FindPropertyOf<Vector2>("Scale");
    TPropertyValue<bool>* flipX = object->FindPropertyOf<bool>("FlipX");
    TPropertyValue<bool>* flipY = object->FindPropertyOf<bool>("FlipY");
    // All three are needed: dropping the sign without a flip to carry it would lose the mirroring,
    // so the object is left untouched.
    if (!scale || !flipX || !flipY)
        return;
    const Vector2 value = scale->GetEffectiveStored();
    const bool x = flipX->GetEffectiveStored() != (value.x < 0.0f);
    const bool y = flipY->GetEffectiveStored() != (value.y < 0.0f);
    scale->SetEffectiveStored(
        Vector2{value.x < 0.0f ? -value.x : value.x, value.y < 0.0f ? -value.y : value.y});
    flipX->SetEffectiveStored(x);
    flipY->SetEffectiveStored(y);
}

// For types chosen in code, where a missing loader is a programming error. Type ids that come from
// a file go through ReadTypedHeader, which reports them as fatal.
IPropertyLoader& IObjectLoader::GetPropertyLoader(int32_t type) const
{
    PLINTH_ASSERT(m_PropertyLoaders != nullptr);
    IPropertyLoader* loader = m_PropertyLoaders->FindByType(type);
    PLINTH_ASSERT(loader != nullptr);
    return *loader;
}

// Name and type come from the caller and the file holds only the value, so calls must be made in
// the order in which the record stores its values.
void IObjectLoader::LoadNamedValueBinary(PropertyCollection& properties, const char* name, int32_t type,
                                         VFS::CFile* file, const SLayoutLoadContext& context) const
{
    IPropertyLoader& loader = GetPropertyLoader(type);
    // Used in one of three ways: as the scratch target for a mismatched value, as the new property
    // if the name is missing, or only for comparing the storage.
    std::unique_ptr<IProperty> created(loader.CreateProperty(name));
    IProperty* property = properties.Find(name);
    if (property && property->GetStorage() != created->GetStorage()) {
        // Read to get past it, then dropped.
        loader.LoadValueBinary(*created, file, context);
        Plinth::Log("Layout: the property \"%s\" is given as type %d, but the object stores it as another "
                    "type; skipped\n",
                    name, static_cast<int>(type));
        return;
    }
    if (!property) {
        property = created.release();
        properties.Add(property);
    }
    loader.LoadValueBinary(*property, file, context);
}
}
