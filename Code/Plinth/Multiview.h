// Named shared sizes (render sizes such as the window's) and named views (a viewport on a shared
// size with its own camera). Creation requests may come from any thread: they are queued under
// one mutex and carried out on the main thread at the start of the next frame, which is also
// when view 0 is fitted to the screen's letterboxed viewport. Shared sizes and views live for the
// rest of the process; at most kMaxSharedSizes, kMaxViews and kMaxPendingCommands between two
// frames (more is fatal).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CViewCamera;

namespace Plinth::Multiview
{
constexpr uint32_t kMaxSharedSizes = 16;
constexpr uint32_t kMaxViews = 16;
constexpr uint32_t kMaxPendingCommands = 15;

void ProcessCommands();

class CSharedSize
{
public:
    CSharedSize(const char* name, uint32_t index, uint32_t width, uint32_t height);

    const char* GetName() const { return m_Name.c_str(); }
    uint32_t GetIndex() const { return m_Index; }
    uint32_t GetWidth() const { return m_Width; }
    uint32_t GetHeight() const { return m_Height; }

private:
    friend void ProcessCommands();

    std::string m_Name;
    uint32_t m_Index;
    uint32_t m_Width;
    uint32_t m_Height;
};

// Normalised viewport rectangle on the view's shared size, each value in [0, 1].
struct ViewRect
{
    float left;
    float right;
    float bottom;
    float top;
};

class CView
{
public:
    // The camera is owned: aspect mode 0, field of view pi / 4, near 0.01, far 1000, aspect 1.
    CView(const char* name, uint32_t index, CSharedSize* sharedSize);
    ~CView();
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    const char* GetName() const { return m_Name.c_str(); }
    uint32_t GetIndex() const { return m_Index; }
    CSharedSize* GetSharedSize() const { return m_SharedSize; }
    CViewCamera* GetCamera() const { return m_Camera.get(); }
    const ViewRect& GetRect() const { return m_Rect; }

private:
    friend void SetViewRect(CView* view, float left, float right, float bottom, float top);

    std::string m_Name;
    uint32_t m_Index;
    CSharedSize* m_SharedSize;
    std::unique_ptr<CViewCamera> m_Camera;
    ViewRect m_Rect{0.0f, 1.0f, 0.0f, 1.0f};
};

// What the render surfaces do when the tables change; each may be null. Called on the main thread
// from ProcessCommands with the queue locked.
struct SurfaceHooks
{
    // Create the shared size's textures in every render surface.
    void (*sharedSizeAdded)(CSharedSize* size) = nullptr;
    // Create the view's textures in every per-view render surface.
    void (*viewAdded)(CView* view) = nullptr;
    // View 0's shared size took a new screen size: surfaces sized from it re-create their textures.
    void (*sharedSizeResized)(CSharedSize* size) = nullptr;
};
void SetSurfaceHooks(const SurfaceHooks& hooks);

// Any thread. file and line name the caller for the error report of a bad request.
void QueueAddSharedSize(const char* file, int line, const char* name, uint32_t width, uint32_t height);
// Fatal at the next ProcessCommands when no shared size of that name exists by then.
void QueueAddView(const char* file, int line, const char* viewName, const char* sharedSizeName);

uint32_t GetViewCount();
// Null for an index beyond the count.
CView* GetView(uint32_t index);
// Exact, case-sensitive match; null when absent.
CView* FindView(const char* name);
uint32_t GetSharedSizeCount();
CSharedSize* FindSharedSize(const char* name);

void SetCurrentView(CView* view);
CView* GetCurrentView();

// Each value clamped to [0, 1].
void SetViewRect(CView* view, float left, float right, float bottom, float top);
ViewRect GetViewRect(const CView* view);
}
