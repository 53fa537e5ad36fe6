// Reads a journal of JSON lines, one object a line, as the platform kits' stand-ins write it.
#pragma once

#include <nlohmann/json.hpp>

#include <fstream>
#include <string>
#include <vector>

namespace TestSupport
{
// Every line of the file parsed; empty when the file cannot be read.
inline std::vector<nlohmann::json> ReadJsonLines(const std::string& path)
{
    std::vector<nlohmann::json> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The lines whose "call" is one of the names, in journal order.
inline std::vector<nlohmann::json> ReadJournalCalls(const std::string& path,
                                                    const std::vector<std::string>& names)
{
    std::vector<nlohmann::json> calls;
    for (const nlohmann::json& line : ReadJsonLines(path))
        for (const std::string& name : names)
            if (line.at("call") == name)
                calls.push_back(line);
    return calls;
}
}
