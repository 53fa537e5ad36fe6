// The names of the argument kinds, as error reports give them.
#include "Core/Utilities/sh_Arg.h"

namespace KettleCore
{
namespace Utilities
{
const char* GetArgKindName(ArgKind kind)
{
    switch (kind) {
    case ArgKind::Integer:
        return "integer";
    case ArgKind::Number:
        return "number";
    case ArgKind::Bool:
        return "bool";
    case ArgKind::Text:
        return "text";
    }
    return "unknown";
}
}
}
