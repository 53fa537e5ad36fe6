// The player's offers under "offers", by "oid", named as a whole by the content id "ocid" (see
// ContentIdModule). Stored under "Nimbrel::OFFERS::CONTENT" and "Nimbrel::OFFERS::DATA". An entry
// without a text "oid" or "data", or without a numeric "code" or "end", is skipped with a log line.
#pragma once

#include "Nimbrel/Context/Offer.h"
#include "Nimbrel/Modules/ContentIdModule.h"

namespace Nimbrel
{
namespace Modules
{
class Offer : public ContentIdModule<Context::Offer>
{
public:
    explicit Offer(const Object* owner);
    ~Offer() override;

    static constexpr const char* kContentStoreKey = "Nimbrel::OFFERS::CONTENT";
    static constexpr const char* kListStoreKey = "Nimbrel::OFFERS::DATA";
};
}
}
