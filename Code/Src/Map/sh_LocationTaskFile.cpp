// The task count of a location's task file.
#include "Src/Map/sh_LocationTaskFile.h"

#include "Plinth/Log.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Src/Flight/sh_LocationResourceName.h"

#include <tinyxml2.h>

#include <string>
#include <vector>

namespace Skyhaul
{
// Answers how many tasks a location has, reading the file on the first request and using the
// stored number from then on. A missing or unreadable file also gives 0, and that 0 is stored like
// a real count, so the same object does not try the file again.
int32_t LocationTaskFile::GetTaskCount(int32_t location)
{
    const auto found = m_Counts.find(location);
    if (found != m_Counts.end())
        return found->second;
    const int32_t count = CountTasks(location);
    m_Counts.emplace(location, count);
    return count;
}

int32_t LocationTaskFile::CountTasks(int32_t location)
{
    const std::string path = LocationResourceName(kPathPattern, location);
    Plinth::VirtualFileSystem::CFile* file = Plinth::VirtualFileSystem::Open(path.c_str());
    if (!file) {
        Plinth::Log("LocationTaskFile: \"%s\" is missing; the location counts 0 tasks\n", path.c_str());
        return 0;
    }
    std::vector<char> text(Plinth::VirtualFileSystem::GetSize(file));
    // An empty vector may have no data pointer, so the read is skipped. Both sizes are then 0, and
    // Parse turns the empty text down.
    const int32_t read =
        text.empty()
            ? 0
            : Plinth::VirtualFileSystem::Read(file, text.data(), static_cast<int32_t>(text.size()), false);
    Plinth::VirtualFileSystem::Close(file);

    tinyxml2::XMLDocument document;
    const tinyxml2::XMLElement* root =
        read == static_cast<int32_t>(text.size()) &&
                document.Parse(text.data(), text.size()) == tinyxml2::XML_SUCCESS
            ? document.RootElement()
            : nullptr;
    if (!root) {
        Plinth::Log("LocationTaskFile: \"%s\" does not parse; the location counts 0 tasks\n", path.c_str());
        return 0;
    }
    // Nested elements do not add to the count: three children, one of them holding two more
    // elements, give 3.
    int32_t count = 0;
    for (const tinyxml2::XMLElement* task = root->FirstChildElement(); task;
         task = task->NextSiblingElement())
        ++count;
    return count;
}
}
