// The recording kits' shared plumbing: answers come from a JSON file and every call is a JSON line
// in a journal, both named by environment variables.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

namespace Recorder
{
// The variable's value, or empty when it is not set.
std::string Env(const char* name);

// The file's text; false, with a line on stderr naming the kit, when it cannot be read.
bool ReadAnswersText(const char* kit, const std::string& path, std::string& text);

// The parsed answers, or the defaults when no file is named or it is unreadable or malformed, so that
// a bad answers file never stops the game.
template <class Answers, class Parse>
Answers LoadAnswers(const char* kit, const std::string& path, Answers defaults, Parse parse)
{
    std::string text;
    if (path.empty() || !ReadAnswersText(kit, path, text))
        return defaults;
    try {
        return parse(nlohmann::json::parse(text));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: the answers file %s is malformed (%s); using the defaults\n", kit,
                     path.c_str(), e.what());
        return defaults;
    }
}

// Starts the journal afresh; an empty path closes it.
void OpenJournal(std::ofstream& journal, const char* kit, const std::string& path);

// One line, flushed, so that a test reads it while the kit runs on.
void WriteLine(std::ofstream& journal, const nlohmann::ordered_json& line);

// A line naming the call, followed by its arguments.
void WriteCall(std::ofstream& journal, const char* call, const nlohmann::ordered_json& args);
}
