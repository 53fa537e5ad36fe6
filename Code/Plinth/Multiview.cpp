// The multiview tables and their request queue: a ring of 16 entries whose write and read
// positions start equal; one slot stays free so that a full ring is never mistaken for an empty
// one. The queue mutex is held while ProcessCommands drains it, so the tables and the surfaces
// change only on the main thread at frame start.
#include "Plinth/Multiview.h"

#include "Plinth/Multiview_private.h"
#include "Plinth/Plinth.h"
#include "Plinth/ScreenMetrics.h"
#include "Plinth/Thread.h"
#include "Plinth/ViewCamera.h"

#include <cstring>
#include <vector>

namespace Plinth::Multiview
{
namespace
{
constexpr uint32_t kQueueSize = 16;
constexpr int32_t kViewAspectMode = 0;
constexpr float kViewFov = 0.7853982f;
constexpr float kViewNear = 0.01f;
constexpr float kViewFar = 1000.0f;
constexpr float kViewFixedAspect = 1.0f;

enum class ECommand
{
    AddSharedSize,
    AddView,
};

struct Command
{
    ECommand kind = ECommand::AddSharedSize;
    std::string name;
    std::string sharedSizeName;
    uint32_t width = 0;
    uint32_t height = 0;
    std::string file;
    int line = 0;
};

CMutex g_QueueMutex;
Command g_Queue[kQueueSize];
uint32_t g_WritePosition = 0;
uint32_t g_ReadPosition = 0;

std::vector<std::unique_ptr<CSharedSize>> g_SharedSizes;
std::vector<std::unique_ptr<CView>> g_Views;
CView* g_CurrentView = nullptr;
SurfaceHooks g_Hooks;

float Clamp01(float value)
{
    return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

// Called with the queue locked; the lock is given up before a fatal report so that a worker
// thread parked by the report cannot hold it.
Command& NextWriteSlot()
{
    const uint32_t next = (g_WritePosition + 1) % kQueueSize;
    if (next == g_ReadPosition) {
        g_QueueMutex.Unlock();
        PLINTH_FATAL("Multiview command queue is full (%u requests pending)", kMaxPendingCommands);
    }
    g_WritePosition = next;
    return g_Queue[next];
}

void AddSharedSize(const Command& command)
{
    if (g_SharedSizes.size() >= kMaxSharedSizes) {
        g_QueueMutex.Unlock();
        PLINTH_FATAL("\n%s(%d): Too many shared sizes for \"%s\" (at most %u)", command.file.c_str(),
                     command.line, command.name.c_str(), kMaxSharedSizes);
    }
    const auto index = static_cast<uint32_t>(g_SharedSizes.size());
    g_SharedSizes.push_back(
        std::make_unique<CSharedSize>(command.name.c_str(), index, command.width, command.height));
    if (g_Hooks.sharedSizeAdded)
        g_Hooks.sharedSizeAdded(g_SharedSizes.back().get());
}

void AddView(const Command& command)
{
    CSharedSize* size = FindSharedSize(command.sharedSizeName.c_str());
    if (!size) {
        g_QueueMutex.Unlock();
        PLINTH_FATAL("\n%s(%d): SharedSize named \"%s\" not found", command.file.c_str(), command.line,
                     command.sharedSizeName.c_str());
    }
    if (g_Views.size() >= kMaxViews) {
        g_QueueMutex.Unlock();
        PLINTH_FATAL("\n%s(%d): Too many views for \"%s\" (at most %u)", command.file.c_str(), command.line,
                     command.name.c_str(), kMaxViews);
    }
    const auto index = static_cast<uint32_t>(g_Views.size());
    g_Views.push_back(std::make_unique<CView>(command.name.c_str(), index, size));
    if (g_Hooks.viewAdded)
        g_Hooks.viewAdded(g_Views.back().get());
}
}

CSharedSize::CSharedSize(const char* name, uint32_t index, uint32_t width, uint32_t height)
    : m_Name(name), m_Index(index), m_Width(width), m_Height(height)
{}

CView::CView(const char* name, uint32_t index, CSharedSize* sharedSize)
    : m_Name(name), m_Index(index), m_SharedSize(sharedSize),
      m_Camera(
          std::make_unique<CViewCamera>(kViewAspectMode, kViewFov, kViewNear, kViewFar, kViewFixedAspect))
{}

CView::~CView() = default;

void SetSurfaceHooks(const SurfaceHooks& hooks)
{
    g_Hooks = hooks;
}

void QueueAddSharedSize(const char* file, int line, const char* name, uint32_t width, uint32_t height)
{
    g_QueueMutex.Lock();
    Command& command = NextWriteSlot();
    command.kind = ECommand::AddSharedSize;
    command.name = name;
    command.sharedSizeName.clear();
    command.width = width;
    command.height = height;
    command.file = file;
    command.line = line;
    g_QueueMutex.Unlock();
}

void QueueAddView(const char* file, int line, const char* viewName, const char* sharedSizeName)
{
    g_QueueMutex.Lock();
    Command& command = NextWriteSlot();
    command.kind = ECommand::AddView;
    command.name = viewName;
    command.sharedSizeName = sharedSizeName;
    command.width = 0;
    command.height = 0;
    command.file = file;
    command.line = line;
    g_QueueMutex.Unlock();
}

void ProcessCommands()
{
    g_QueueMutex.Lock();
    while (g_ReadPosition != g_WritePosition) {
        g_ReadPosition = (g_ReadPosition + 1) % kQueueSize;
        const Command& command = g_Queue[g_ReadPosition];
        if (command.kind == ECommand::AddSharedSize)
            AddSharedSize(command);
        else
            AddView(command);
    }
    g_QueueMutex.Unlock();

    if (g_Views.empty())
        return;
    CView* view = g_Views.front().get();
    CSharedSize* size = view->GetSharedSize();
    const uint32_t screenWidth = ScreenMetrics::GetScreenWidth();
    const uint32_t screenHeight = ScreenMetrics::GetScreenHeight();
    if (size->m_Width != screenWidth || size->m_Height != screenHeight) {
        size->m_Width = screenWidth;
        size->m_Height = screenHeight;
        if (g_Hooks.sharedSizeResized)
            g_Hooks.sharedSizeResized(size);
    }
    // Without a screen there is no viewport to fit to; the rectangle keeps its last value.
    if (screenWidth == 0 || screenHeight == 0)
        return;
    const ScreenMetrics::Viewport viewport = ScreenMetrics::GetViewport();
    const auto w = static_cast<float>(screenWidth);
    const auto h = static_cast<float>(screenHeight);
    SetViewRect(view, viewport.x / w, (viewport.x + viewport.width) / w, viewport.y / h,
                (viewport.y + viewport.height) / h);
}

uint32_t GetViewCount()
{
    return static_cast<uint32_t>(g_Views.size());
}

CView* GetView(uint32_t index)
{
    return index < g_Views.size() ? g_Views[index].get() : nullptr;
}

CView* FindView(const char* name)
{
    for (const auto& view : g_Views) {
        if (std::strcmp(view->GetName(), name) == 0)
            return view.get();
    }
    return nullptr;
}

uint32_t GetSharedSizeCount()
{
    return static_cast<uint32_t>(g_SharedSizes.size());
}

CSharedSize* FindSharedSize(const char* name)
{
    for (const auto& size : g_SharedSizes) {
        if (std::strcmp(size->GetName(), name) == 0)
            return size.get();
    }
    return nullptr;
}

void SetCurrentView(CView* view)
{
    g_CurrentView = view;
}

CView* GetCurrentView()
{
    return g_CurrentView;
}

void SetViewRect(CView* view, float left, float right, float bottom, float top)
{
    view->m_Rect = ViewRect{Clamp01(left), Clamp01(right), Clamp01(bottom), Clamp01(top)};
}

ViewRect GetViewRect(const CView* view)
{
    return view->GetRect();
}

namespace Detail
{
void Reset()
{
    CMutexLock lock(g_QueueMutex);
    g_ReadPosition = g_WritePosition;
    g_CurrentView = nullptr;
    g_Views.clear();
    g_SharedSizes.clear();
    g_Hooks = SurfaceHooks{};
}
}
}
