// The fixed values that a kind's binary record carries between the common block and the typed
// property list: each the bare binary value of a named property, without a header, in an order the
// kind fixes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace Plinth::VirtualFileSystem
{
class CFile;
}

namespace Orvane::Layout
{
class IObject;
class IObjectLoader;
struct SLayoutLoadContext;

struct SFixedValue
{
    const char* name;
    // The property loader's type id.
    int32_t type;
};

// Reads each value in order into the object's property of that name, made by the type's loader when
// the object has none. A property the object stores as another type gets nothing: the value is read
// past and the mismatch logged. A type id without loader is fatal (the table is the kind's own).
void LoadFixedValues(const IObjectLoader& loader, IObject* object, Plinth::VirtualFileSystem::CFile* file,
                     const SLayoutLoadContext& context, const SFixedValue* values, size_t count);

template <size_t N>
void LoadFixedValues(const IObjectLoader& loader, IObject* object, Plinth::VirtualFileSystem::CFile* file,
                     const SLayoutLoadContext& context, const SFixedValue (&values)[N])
{
    LoadFixedValues(loader, object, file, context, values, N);
}
}
