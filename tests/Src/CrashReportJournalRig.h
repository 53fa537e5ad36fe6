// The cloud kit's journal in a test's folder for the rig's lifetime, with the crash reporter's
// non-fatal errors read back, each with the custom keys set since the error before it.
#pragma once

#include "Sdk/Firebase/Firebase.h"
#include "support/JsonLines.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace TestSupport
{
class CrashReportJournalRig
{
public:
    struct Record
    {
        // The error's domain, which the game fills with the record's name.
        std::string name;
        std::string message;
        // In the order set; "BUILD_TYPE", which every error sets, left out.
        std::vector<std::pair<std::string, nlohmann::json>> keys;

        std::vector<std::string> KeyNames() const
        {
            std::vector<std::string> names;
            for (const auto& [key, value] : keys)
                names.push_back(key);
            return names;
        }
        // Null when the record has no such key.
        nlohmann::json Value(const std::string& key) const
        {
            for (const auto& [name, value] : keys)
                if (name == key)
                    return value;
            return nullptr;
        }
    };

    CrashReportJournalRig() : m_Path(m_Dir.Path() + "journal.jsonl")
    {
        firebase::Reset();
        firebase::SetJournalPath(m_Path);
    }
    ~CrashReportJournalRig() { firebase::Reset(); }
    CrashReportJournalRig(const CrashReportJournalRig&) = delete;
    CrashReportJournalRig& operator=(const CrashReportJournalRig&) = delete;

    std::vector<Record> Records() const
    {
        std::vector<Record> records;
        Record current;
        for (const nlohmann::json& call : ReadJsonLines(m_Path)) {
            const std::string name = call.value("call", "");
            if (name == "CrashReports.SetCustomValue" && call.value("key", "") != "BUILD_TYPE") {
                current.keys.emplace_back(call.at("key").get<std::string>(), call.at("value"));
            } else if (name == "CrashReports.RecordError") {
                current.name = call.value("domain", "");
                current.message = call.at("userInfo").value("Message", std::string());
                records.push_back(std::move(current));
                current = Record();
            }
        }
        return records;
    }

    // A new journal: what was written is forgotten.
    void Clear() { firebase::SetJournalPath(m_Path); }

    // Everything written, as it stands in the file.
    std::string Text() const { return ReadFile(m_Path); }

private:
    TempDir m_Dir;
    std::string m_Path;
};
}
