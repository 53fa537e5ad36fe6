#include "Nimbrel/Modules/Message.h"

namespace Nimbrel
{
namespace Modules
{
Message::Message(const Object* owner) : FactoryDataModule(owner, "Message", "messages", "mid")
{
    factory->AddCreator([this](const nlohmann::json& entry) { return new Context::Message(this, entry); });
}

Message::~Message() = default;
}
}
