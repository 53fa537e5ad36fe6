// A module that keeps one kind of server record in step with every ok reply: the reply's list under
// the list key is the complete set, so new ids are created, known ones replaced and the rest removed.
// A reply without the list (or with null) clears the set unless ShouldClear says otherwise.
//
// Outside input: an entry that is not an object, whose id is not a text, or that its creator cannot
// read is skipped with one log line and the rest of the list applies; a list value that is neither
// null nor an array is ignored with one log line. No JSON exception leaves OnResponse or AddOrUpdate.
#pragma once

#include "Nimbrel/Modules/BaseModule.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/Factory.h"
#include "Nimbrel/Utils/ResponseData.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <memory>
#include <string>

namespace Nimbrel
{
namespace Modules
{
template <typename T> class FactoryDataModule : public BaseModule
{
public:
    FactoryDataModule(const Object* owner, const char* name, const char* listKey, const char* idKey)
        : BaseModule(owner, name), listKey(listKey), idKey(idKey), factory(new Utils::Factory<T>())
    {}
    ~FactoryDataModule() override { delete factory; }

    void OnResponse(Utils::ResponseData* response) override
    {
        const nlohmann::json& data = response->GetRoot();
        const nlohmann::json* list = nullptr;
        if (data.is_object()) {
            auto it = data.find(listKey);
            if (it != data.end() && !it->is_null())
                list = &*it;
        }
        if (list == nullptr) {
            if (ShouldClear(response))
                factory->Clear();
            return;
        }
        if (!IsList(*list))
            return;
        std::deque<std::string> accepted;
        for (const nlohmann::json& entry : *list) {
            std::string id;
            if (Store(entry, false, id))
                accepted.push_back(id);
        }
        RemoveMissing(accepted);
    }

    // Entries the module kept itself, stored with the restored flag; nothing is removed.
    virtual void AddOrUpdate(const nlohmann::json& list)
    {
        if (list.is_null() || !IsList(list))
            return;
        for (const nlohmann::json& entry : list) {
            std::string id;
            Store(nlohmann::json(entry), true, id);
        }
    }

    // Whether an ok reply without the list clears the set.
    virtual bool ShouldClear(Utils::ResponseData*) { return true; }
    virtual void RemoveMissing(const std::deque<std::string>& ids) { factory->RemoveMissing(ids); }

    Utils::Factory<T>* GetFactory() const { return factory; }
    const std::string& GetListKey() const { return listKey; }
    const std::string& GetIdKey() const { return idKey; }

protected:
    std::string listKey;
    std::string idKey;
    Utils::Factory<T>* factory;

private:
    bool IsList(const nlohmann::json& list)
    {
        if (list.is_array())
            return true;
        Report("'" + listKey + "', a " + list.type_name() + " and not a list");
        return false;
    }

    // One entry into the factory; false, with one log line for a malformed entry, when it is not
    // stored.
    bool Store(const nlohmann::json& entry, bool restored, std::string& id)
    {
        if (!entry.is_object()) {
            Report("an entry of '" + listKey + "', a " + entry.type_name() + " and not an object");
            return false;
        }
        auto key = entry.find(idKey);
        if (key == entry.end() || !key->is_string()) {
            Report("an entry of '" + listKey + "' without a text under '" + idKey + "'");
            return false;
        }
        id = key->template get<std::string>();
        try {
            return factory->Create(id, entry, restored);
        } catch (const nlohmann::json::exception& error) {
            Report("entry '" + id + "' of '" + listKey + "': " + error.what());
            return false;
        }
    }

    void Report(const std::string& what)
    {
        if (Utils::BaseConsole* console = GetConsole())
            console->Log(Utils::BaseConsole::Error, "%s skipped %s", GetName().c_str(), what.c_str());
    }
};
}
}
