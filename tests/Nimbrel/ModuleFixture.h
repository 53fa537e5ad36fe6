// A client over the in-memory platform with one of its data modules at hand: ok replies processed as
// the response builder processes them, the module's log lines about skipped entries, the request
// data it writes and the commands it leaves waiting for the session.
#pragma once

#include "Nimbrel/Manager.h"
#include "Nimbrel/Utils/BaseConsole.h"
#include "Nimbrel/Utils/RequestBuilder.h"
#include "Nimbrel/Utils/RequestBuildersHolder.h"
#include "Nimbrel/Utils/RequestData.h"
#include "ReplyFixture.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{
template <typename Module> class ModuleFixture : public ReplyFixture
{
protected:
    // Keeps the log lines that hold `skippedText`.
    explicit ModuleFixture(const std::string& skippedText) : tested(*manager.GetModule<Module>())
    {
        manager.GetConsole()->SetLogCallback([this, skippedText](int, const std::string& line) {
            if (line.find(skippedText) != std::string::npos)
                skipped.push_back(line);
            return true;
        });
    }
    ~ModuleFixture() override { manager.GetConsole()->SetLogCallback(nullptr); }

    // An ok reply carrying `data` to a batch of one command.
    void ProcessData(const nlohmann::json& data)
    {
        auto request = Batch(1);
        Reply(*request, {{"status", "ok"}, {"data", data}})->Process();
    }
    // What the module writes into a request's data.
    nlohmann::json RequestData()
    {
        nlohmann::json data = nlohmann::json::object();
        tested.OnBuildRequest(data);
        return data;
    }
    // Name and payload of every command waiting for the session, in batch order.
    std::vector<std::pair<std::string, nlohmann::json>> Waiting()
    {
        std::vector<std::pair<std::string, nlohmann::json>> waiting;
        for (Nimbrel::Utils::RequestBuilder* builder : manager.GetRequestBuildersHolder().GetBuilders(true)) {
            Nimbrel::Utils::RequestData& data = builder->GetRequestData();
            for (size_t i = 0; i < data.GetCommands().size(); ++i)
                waiting.emplace_back(data.GetCommands()[i]->GetName(), data.GetPayloads()[i]);
        }
        return waiting;
    }

    Module& tested;
    std::vector<std::string> skipped;
};
}
