// The service's messages under "messages", by "mid".
#pragma once

#include "Nimbrel/Context/Message.h"
#include "Nimbrel/Modules/FactoryDataModule.h"

namespace Nimbrel
{
namespace Modules
{
class Message : public FactoryDataModule<Context::Message>
{
public:
    explicit Message(const Object* owner);
    ~Message() override;
};
}
}
