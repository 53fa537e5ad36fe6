// What the layout resource hands to every property and object loader while it reads one layout
// file: the resource manager that assets are looked up in, the file's format version and, for the
// binary companion, its name table (strings, links, assets and names are indexes into it).
#pragma once

#include <cstdint>

namespace Orvane
{
class CResourceManager;
}

namespace Orvane::Layout
{
struct SLayoutLoadContext
{
    CResourceManager* resourceManager = nullptr;
    // 0..9 from a file that names its version, -1 for one that names none the loaders know.
    int32_t version = -1;
    // Binary files only: the names, owned by the reader; null for XML.
    const char* const* nameTable = nullptr;
    uint32_t nameCount = 0;

    // The entry at the index. An index outside the table comes from a bad file and is fatal: no
    // loader may read past the table.
    const char* GetName(int64_t index) const;
};
}
