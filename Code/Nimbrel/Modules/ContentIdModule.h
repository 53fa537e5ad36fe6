// A data module whose list the service sends only when it changed: the service names each version
// of the list with a content id, which the module sends back with every request. A reply with the
// content id and without the list keeps the records; a reply with neither clears them. The last
// list text and the content id are stored, and the next start brings the list back (restored) on
// the manager's first update, before the first reply.
//
// Outside input: a content id that is not a text counts as absent. A stored list that does not
// parse to an array restores nothing and leaves the content id empty, so the next reply brings the
// list again; it is logged once.
#pragma once

#include "Nimbrel/Modules/FactoryDataModule.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/JsonText.h"
#include "Nimbrel/Utils/ResponseData.h"
#include "Nimbrel/Utils/Utils.h"
#include "Plinth/JsonInput.h"

#include <nlohmann/json.hpp>

#include <string>

namespace Nimbrel
{
namespace Modules
{
template <typename T> class ContentIdModule : public FactoryDataModule<T>
{
public:
    ContentIdModule(const Object* owner, const char* name, const char* listKey, const char* idKey,
                    const char* contentKey, const char* contentStoreKey, const char* listStoreKey)
        : FactoryDataModule<T>(owner, name, listKey, idKey), m_ContentKey(contentKey),
          m_ContentStoreKey(contentStoreKey), m_ListStoreKey(listStoreKey)
    {}

    void Init() override
    {
        Utils::Utils* utils = this->GetUtils();
        if (utils == nullptr || this->GetManager() == nullptr)
            return;
        const std::string contentId = utils->GetStoredString(m_ContentStoreKey);
        const std::string text = utils->GetStoredString(m_ListStoreKey);
        if (contentId.empty() || text.empty())
            return;
        // Parsed here rather than in the task: a content id without its list would keep the service
        // from ever sending the list again.
        nlohmann::json list = Plinth::ParseJson(text, m_ListStoreKey.c_str());
        if (!list.is_array()) {
            if (Utils::BaseConsole* console = this->GetConsole())
                console->Log(Utils::BaseConsole::Error, "%s skipped the stored '%s', not a list",
                             this->GetName().c_str(), this->listKey.c_str());
            return;
        }
        m_ContentId = contentId;
        this->Dispatch([this, list](Object*) { this->AddOrUpdate(list); });
    }

    void OnResponse(Utils::ResponseData* response) override
    {
        FactoryDataModule<T>::OnResponse(response);
        const nlohmann::json& data = response->GetRoot();
        m_ContentId = ContentIdOf(data);
        Utils::Utils* utils = this->GetUtils();
        if (utils == nullptr)
            return;
        if (data.is_object()) {
            auto list = data.find(this->listKey);
            // A decoded reply may hold text that is not UTF-8 (MessagePack checks none); the stored
            // copy must stay JSON that parses.
            if (list != data.end())
                utils->SetStoredString(m_ListStoreKey, Utils::CompactText(*list));
        }
        utils->SetStoredString(m_ContentStoreKey, m_ContentId);
    }

    void OnBuildRequest(nlohmann::json& data) override
    {
        if (!m_ContentId.empty())
            data[m_ContentKey] = m_ContentId;
    }

    // Only a reply with neither the content id nor the list clears the records.
    bool ShouldClear(Utils::ResponseData* response) override
    {
        const nlohmann::json& data = response->GetRoot();
        return !HasTextContentId(data) && !(data.is_object() && data.contains(this->listKey));
    }

    const std::string& GetContentId() const { return m_ContentId; }

private:
    bool HasTextContentId(const nlohmann::json& data) const
    {
        if (!data.is_object())
            return false;
        auto it = data.find(m_ContentKey);
        return it != data.end() && it->is_string();
    }
    std::string ContentIdOf(const nlohmann::json& data) const
    {
        return HasTextContentId(data) ? data.find(m_ContentKey)->template get<std::string>() : std::string();
    }

    std::string m_ContentKey;
    std::string m_ContentStoreKey;
    std::string m_ListStoreKey;
    std::string m_ContentId;
};
}
}
