// The task count of a location: the number of task elements in its "Tasks.xml", counted once per
// location and kept. The statistics unit divides its completion by it. Main thread only.
#pragma once

#include <cstdint>
#include <map>

namespace Skyhaul
{
class LocationTaskFile
{
public:
    static constexpr const char* kPathPattern = "Environments\\Location_%02d\\Config\\Tasks.xml";

    // The kept count, read on the first call for the location.
    int32_t GetTaskCount(int32_t location);
    // The child elements of the file's document element, whatever their names; 0, logged, for a file
    // that is missing or does not parse.
    static int32_t CountTasks(int32_t location);

private:
    std::map<int32_t, int32_t> m_Counts;
};
}
