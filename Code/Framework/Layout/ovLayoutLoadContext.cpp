// The loading context's checked name-table lookup.
#include "Framework/Layout/ovLayoutLoadContext.h"

#include "Plinth/Plinth.h"

namespace Orvane::Layout
{
const char* SLayoutLoadContext::GetName(int64_t index) const
{
    // With a count of 3, indexes 0 to 2 pass while -1 and 3 are fatal. Without a table, as for
    // XML, every index is fatal.
    if (index < 0 || index >= static_cast<int64_t>(nameCount) || !nameTable)
        PLINTH_FATAL("Name index %lld is outside the layout's name table of %u names",
                     static_cast<long long>(index), static_cast<unsigned>(nameCount));
    return nameTable[index];
}
}
