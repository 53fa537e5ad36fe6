// The service's events under "events", by "eid": an entry with a non-null "action" as a complex
// event, any other as a plain one. An entry without a text "eid" or a numeric "code", or a complex
// one without "value", is skipped with a log line.
#pragma once

#include "Nimbrel/Context/Event.h"
#include "Nimbrel/Modules/FactoryDataModule.h"

namespace Nimbrel
{
namespace Modules
{
class Event : public FactoryDataModule<Context::Event>
{
public:
    explicit Event(const Object* owner);
    ~Event() override;
};
}
}
