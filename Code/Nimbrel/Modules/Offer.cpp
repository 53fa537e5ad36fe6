#include "Nimbrel/Modules/Offer.h"

namespace Nimbrel
{
namespace Modules
{
Offer::Offer(const Object* owner)
    : ContentIdModule(owner, "Offer", "offers", "oid", "ocid", kContentStoreKey, kListStoreKey)
{
    factory->AddCreator([this](const nlohmann::json& entry) { return new Context::Offer(this, entry); });
}

Offer::~Offer() = default;
}
}
