// The name game code holds resource requests by: a handle that requests its resource (optionally
// with the resource's children) when made or copied, under the one mutex all handles share, and
// releases it when destroyed; moves pass the request on. It is the resource base's handle, so that
// both spellings count the same requests.
#pragma once

#include "Framework/Resources/ovResourceBase.h"

namespace Orvane
{
using ResourceReference = ResourceRef;
}
