// Fixed values of binary records.
#include "Framework/Layout/ovFixedValueLoader.h"

#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovIObjectLoader.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Layout/ovPropertyLoader.h"
#include "Framework/Layout/ovPropertyLoaderCollection.h"
#include "Plinth/Log.h"
#include "Plinth/Plinth.h"

#include <memory>

namespace Orvane::Layout
{
// Walks a table of names and types in step with the file. Each entry takes one value from the
// file, so the table's order must match the record's, and an entry that read nothing would shift
// the values after it.
void LoadFixedValues(const IObjectLoader& loader, IObject* object, Plinth::VirtualFileSystem::CFile* file,
                     const SLayoutLoadContext& context, const SFixedValue* values, size_t count)
{
    CPropertyLoaderCollection* loaders = loader.GetPropertyLoaders();
    PLINTH_ASSERT(loaders != nullptr);
    for (size_t i = 0; i < count; ++i) {
        IPropertyLoader* valueLoader = loaders->FindByType(values[i].type);
        if (!valueLoader)
            PLINTH_FATAL("Layout: no loader reads the property type %d of \"%s\"",
                         static_cast<int>(values[i].type), values[i].name);
        // Made even when the object has the property already: its storage is what the object's own
        // is compared with, and it takes the value when the two differ.
        std::unique_ptr<IProperty> created(valueLoader->CreateProperty(values[i].name));
        IProperty* property = object->FindProperty(values[i].name);
        if (property && property->GetStorage() != created->GetStorage()) {
            valueLoader->LoadValueBinary(*created, file, context);
            Plinth::Log("Layout: the property \"%s\" is given as type %d, but the object stores it as "
                        "another type; skipped\n",
                        values[i].name, static_cast<int>(values[i].type));
            continue;
        }
        if (!property) {
            // The release keeps the unique_ptr from deleting the property at the end of this pass,
            // which would leave the collection with a dangling pointer.
            property = created.release();
            object->GetProperties()->Add(property);
        }
        valueLoader->LoadValueBinary(*property, file, context);
    }
}
}
