/*
 * Reads settings and answers files for recording kits and writes their journals as lines of JSON.
 * The caller owns the journal stream: OpenJournal opens it, WriteCall builds a line and hands it
 * to WriteLine, and with no open file both write nothing.
 */
#include "Sdk/Recorder/Recorder.h"

#include <cstdlib>
#include <sstream>

namespace Recorder
{
std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

bool ReadAnswersText(const char* kit, const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read the answers file %s; using the defaults\n", kit, path.c_str());
        return false;
    }
    std::stringstream contents;
    contents << in.rdbuf();
    text = contents.str();
    return true;
}

void OpenJournal(std::ofstream& journal, const char* kit, const std::string& path)
{
    // A fresh stream also drops the error state that an earlier failed open left.
    journal = std::ofstream();
    if (path.empty())
        return;
    journal.open(path, std::ios::binary | std::ios::trunc);
    if (!journal)
        std::fprintf(stderr, "%s: cannot write the journal %s\n", kit, path.c_str());
}

void WriteLine(std::ofstream& journal, const nlohmann::ordered_json& line)
{
    if (!journal.is_open())
        return;
    journal << line.dump() << '\n';
    journal.flush();
}

void WriteCall(std::ofstream& journal, const char* call, const nlohmann::ordered_json& args)
{
    if (!journal.is_open())
        return;
    // ordered_json keeps the order of insertion, so the call's name leads the line.
    nlohmann::ordered_json line = {{"call", call}};
    line.update(args);
    WriteLine(journal, line);
}
}
