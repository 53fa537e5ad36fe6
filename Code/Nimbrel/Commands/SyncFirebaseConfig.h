// "sync-firebase-config": hands the service the remote-configuration tags. A caller with the tags
// sends them as a data object; without data the payload is {"tags": the tags member}, null until the
// game sets it.
#pragma once

#include "Nimbrel/Commands/BaseCommand.h"

#include <memory>

namespace Nimbrel
{
namespace Commands
{
class SyncFirebaseConfig : public BaseCommand
{
public:
    explicit SyncFirebaseConfig(const Object* owner);
    ~SyncFirebaseConfig() override;

    nlohmann::json* BuildData() override;

    // Kept for every later send without data.
    void SetTags(const nlohmann::json& tags);
    const nlohmann::json& GetTags() const { return *m_Tags; }

private:
    std::unique_ptr<nlohmann::json> m_Tags;
};
}
}
