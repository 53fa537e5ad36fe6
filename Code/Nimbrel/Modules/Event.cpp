#include "Nimbrel/Modules/Event.h"

#include "Nimbrel/Context/ComplexEvent.h"

namespace Nimbrel
{
namespace Modules
{
Event::Event(const Object* owner) : FactoryDataModule(owner, "Event", "events", "eid")
{
    factory->AddCreator([this](const nlohmann::json& entry) -> Context::Event* {
        auto action = entry.find("action");
        if (action == entry.end() || action->is_null())
            return new Context::Event(this, entry, 0);
        return new Context::ComplexEvent(this, entry);
    });
}

Event::~Event() = default;
}
}
