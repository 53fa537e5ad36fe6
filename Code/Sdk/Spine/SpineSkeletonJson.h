// Reads Spine 3.6 skeleton JSON into skeleton data. With an atlas, region and mesh attachments
// take their regions from it by path (a missing region fails the read); without one they have no
// region.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace Spine
{
class Atlas;
class SkeletonData;

class SkeletonJson
{
public:
    // The atlas (may be null) is borrowed and must outlive the data read with it.
    explicit SkeletonJson(const Atlas* atlas);
    ~SkeletonJson();

    // Applied to every length and position read.
    float scale = 1;

    // Null on malformed input or a reference to something that does not exist; GetError tells
    // which.
    std::unique_ptr<SkeletonData> ReadSkeletonData(std::string_view json);
    // Reads the file through the host.
    std::unique_ptr<SkeletonData> ReadSkeletonDataFile(const char* path);
    const std::string& GetError() const { return m_Error; }

private:
    const Atlas* m_Atlas;
    std::string m_Error;
};
}
