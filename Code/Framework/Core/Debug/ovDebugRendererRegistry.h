// The debug module's renderers by name, drawn and emptied in the order they were registered. A second
// renderer under a name already used is kept beside the first. The registry owns its renderers.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Debug
{
class IDebugRenderer;
}

namespace Orvane
{
class CDebugRendererRegistry
{
public:
    CDebugRendererRegistry();
    ~CDebugRendererRegistry();
    CDebugRendererRegistry(const CDebugRendererRegistry&) = delete;
    CDebugRendererRegistry& operator=(const CDebugRendererRegistry&) = delete;

    void Register(const char* name, Debug::IDebugRenderer* renderer);
    // The first renderer registered under the name (compared exactly), or null.
    Debug::IDebugRenderer* Find(const char* name) const;
    // The world matrix becomes the identity; then each renderer draws the registry's group.
    void RenderAll();
    void ClearAll();
    size_t GetCount() const { return m_Entries.size(); }
    // The renderer group that RenderAll draws.
    int32_t GetMode() const { return m_Mode; }

private:
    struct SEntry
    {
        std::string name;
        std::unique_ptr<Debug::IDebugRenderer> renderer;
    };
    int32_t m_Mode = 0;
    std::vector<SEntry> m_Entries;
};
}
