// Texture atlases in the Spine atlas text format: pages (one image each) and named regions on them.
// UVs have their origin at the top-left of the page.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Spine
{
class Atlas;

enum class AtlasFormat { Alpha, Intensity, LuminanceAlpha, RGB565, RGBA4444, RGB888, RGBA8888 };
enum class AtlasFilter {
    Nearest,
    Linear,
    MipMap,
    MipMapNearestNearest,
    MipMapLinearNearest,
    MipMapNearestLinear,
    MipMapLinearLinear
};
enum class AtlasWrap { MirroredRepeat, ClampToEdge, Repeat };

class AtlasPage
{
public:
    Atlas* atlas = nullptr;
    std::string name;
    AtlasFormat format = AtlasFormat::RGBA8888;
    AtlasFilter minFilter = AtlasFilter::Nearest;
    AtlasFilter magFilter = AtlasFilter::Nearest;
    AtlasWrap uWrap = AtlasWrap::ClampToEdge;
    AtlasWrap vWrap = AtlasWrap::ClampToEdge;
    // From the page's "size" line; the page hook may replace them with the image's size.
    int width = 0;
    int height = 0;
    // The host's, set by its page hook.
    void* rendererObject = nullptr;
};

class AtlasRegion
{
public:
    AtlasPage* page = nullptr;
    std::string name;
    int x = 0, y = 0, width = 0, height = 0;
    float u = 0, v = 0, u2 = 0, v2 = 0;
    int offsetX = 0, offsetY = 0;
    int originalWidth = 0, originalHeight = 0;
    // -1 when the region has no index.
    int index = -1;
    // Stored turned 90 degrees counter-clockwise on the page; width and height are the unturned
    // image's, so it covers height x width pixels there.
    bool rotate = false;
    std::vector<int> splits;
    std::vector<int> pads;
};

class Atlas
{
public:
    // Parses atlas text. Page images are named relative to directory (a trailing '/' is added
    // when missing and directory is not empty). Null with a message in error on malformed text.
    static std::unique_ptr<Atlas> Create(std::string_view text, const char* directory, void* rendererObject,
                                         std::string* error = nullptr);
    // Reads the file through the host and parses it; pages are relative to the file's folder.
    static std::unique_ptr<Atlas> CreateFromFile(const char* path, void* rendererObject,
                                                 std::string* error = nullptr);
    // Calls the host's page-dispose hook for every page.
    ~Atlas();
    Atlas(const Atlas&) = delete;
    Atlas& operator=(const Atlas&) = delete;

    // The first region of that name, or null.
    AtlasRegion* FindRegion(std::string_view name) const;
    const std::vector<std::unique_ptr<AtlasPage>>& GetPages() const { return m_Pages; }
    const std::vector<std::unique_ptr<AtlasRegion>>& GetRegions() const { return m_Regions; }
    void* GetRendererObject() const { return m_RendererObject; }

private:
    explicit Atlas(void* rendererObject) : m_RendererObject(rendererObject) {}

    std::vector<std::unique_ptr<AtlasPage>> m_Pages;
    std::vector<std::unique_ptr<AtlasRegion>> m_Regions;
    void* m_RendererObject;
};
}
