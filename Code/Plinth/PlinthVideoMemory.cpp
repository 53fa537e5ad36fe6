// The texture cache with its group ownership, the image-loader registry, render-target binding and
// the module's life cycle. The cache maps case-folded names to entries that also sit on one list,
// newest first, which is the order group releases and the shutdown walk.
#include "Plinth/PlinthVideoMemory.h"

#include "Plinth/GeometryForAll.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthVideoMemory_private.h"
#include "Plinth/PxVFS/PxVFS.h"
#include "Plinth/PxVM_BMP.h"
#include "Plinth/PxVM_DCTZ.h"
#include "Plinth/PxVM_MPT.h"
#include "Plinth/PxVM_Texture.h"
#include "Plinth/RenderSurface.h"
#include "Plinth/Thread.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_map>
#include <vector>

namespace Plinth::VideoMemory
{
// One ownership of a texture by a group, a node of the list headed by m_Owners. A group that
// acquires the same texture twice has two nodes, and each ReleaseTexture call takes off one.
struct SOwner
{
    uint32_t group;
    SOwner* next;
};

struct CacheAccess
{
    static SOwner*& Owners(CTextureBase* texture) { return texture->m_Owners; }
};

namespace
{
constexpr size_t kTextureRootSize = 256;
constexpr size_t kSearchPathSize = 512;
// The root holds at most 255 characters, which leaves 1024 - 1 - 255 = 768 for a name even under
// the longest root.
constexpr size_t kLoadPathSize = 1024;
// Put before the names of textures loaded from files, so a file "a.bmp" is cached as "ID$A.BMP"
// and cannot meet a render target acquired under the plain id "a.bmp".
constexpr const char* kTextureIdPrefix = "ID$";

// Belongs to the cache and sits in both maps and on the list at once. The folded key is kept here
// so that Unlink can find the g_ByKey record from the texture alone.
struct SCacheEntry
{
    std::string key;
    CTextureBase* texture;
    SCacheEntry* previous;
    SCacheEntry* next;
};

// Both maps and the list hold the same entries; Insert and Unlink change them together. They have
// no lock, unlike the pending queue, so cache calls must not overlap between threads.
std::unordered_map<std::string, SCacheEntry*> g_ByKey;
std::unordered_map<const CTextureBase*, SCacheEntry*> g_ByTexture;
SCacheEntry* g_First = nullptr;

// Constant-initialised, so it is already null when the first loader's constructor runs during
// static initialisation, whichever file that loader lives in.
CDataLoader* g_FirstLoader = nullptr;
char g_TextureRoot[kTextureRootSize] = "";
uint32_t g_GroupCounter = 0;
// Not owned. The texture's destructor clears it, so GetRenderTarget never follows a pointer to a
// deleted texture.
CTextureBase* g_CurrentTarget = nullptr;
bool g_Initialised = false;

// A finished image waiting to become a texture on the main thread. The queue owns the entry and
// its data until ProcessPendingTextures takes them off. An entry marked busy at the head holds
// back those behind it.
struct SPendingEntry
{
    uint32_t group;
    bool busy;
    std::string name;
    std::vector<Detail::PendingWaiter> waiters;
    CData* data;
    SPendingEntry* next;
};
CMutex g_PendingMutex;
SPendingEntry* g_PendingHead = nullptr;
SPendingEntry* g_PendingTail = nullptr;

// Letters a..z folded to A..Z, every other byte kept.
std::string FoldName(const char* name)
{
    std::string key(name);
    for (char& c : key) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

CTextureBase* Lookup(const char* name)
{
    const auto found = g_ByKey.find(FoldName(name));
    return found == g_ByKey.end() ? nullptr : found->second->texture;
}

// The name must not be cached yet: a second entry with the same key would take over the g_ByKey
// record while the first stayed on the list. Callers run Lookup first.
void Insert(const char* name, CTextureBase* texture)
{
    auto* entry = new SCacheEntry{FoldName(name), texture, nullptr, g_First};
    if (g_First)
        g_First->previous = entry;
    g_First = entry;
    g_ByKey[entry->key] = entry;
    g_ByTexture[texture] = entry;
}

// Takes the texture's entry out of the cache; the texture itself is left to the caller.
void Unlink(CTextureBase* texture)
{
    const auto found = g_ByTexture.find(texture);
    if (found == g_ByTexture.end())
        return;
    // The key handed to g_ByKey.erase is stored in the entry, so the entry has to outlive both
    // erasures and the relinking.
    SCacheEntry* entry = found->second;
    g_ByTexture.erase(found);
    g_ByKey.erase(entry->key);
    (entry->previous ? entry->previous->next : g_First) = entry->next;
    if (entry->next)
        entry->next->previous = entry->previous;
    delete entry;
}

// Adds without looking for an earlier entry of the group. Acquired by group 3 twice and then by
// group 5, a texture has the owners 5, 3, 3 and an owner count of 3.
void AddOwner(CTextureBase* texture, uint32_t group)
{
    SOwner*& owners = CacheAccess::Owners(texture);
    owners = new SOwner{group, owners};
}

// Removes the newest ownership entry of the group. A texture left without owners leaves the cache
// and is deleted, or, while a walk over the cache is running, handed to orphans: deleting a render
// target releases its surface images, which may be the walk's next entry.
bool RemoveGroup(CTextureBase* texture, uint32_t group, std::vector<CTextureBase*>* orphans)
{
    // link addresses the pointer that leads to the current node, so taking off the head needs no
    // special case. Removing group 3 from 5, 3, 3 stops at the next field of 5 and leaves 5, 3.
    SOwner** link = &CacheAccess::Owners(texture);
    while (*link && (*link)->group != group)
        link = &(*link)->next;
    // Nothing has changed at this point. ReleaseTexture treats the false as fatal, while
    // ReleaseGroup ignores it, since it tries textures the group may not own.
    if (!*link)
        return false;
    SOwner* owner = *link;
    *link = owner->next;
    delete owner;
    if (!CacheAccess::Owners(texture)) {
        Unlink(texture);
        if (orphans)
            orphans->push_back(texture);
        else
            delete texture;
    }
    return true;
}

// Deletes the newest texture matching the filter, unlinked first so that its own releases see a
// consistent cache. False when none matches.
template <typename Filter> bool DeleteNewest(Filter filter)
{
    // Returns after one deletion instead of walking on, because deleting a texture can take
    // further entries off the list, the next one included. Callers repeat the call, which starts
    // again from the head.
    for (SCacheEntry* entry = g_First; entry; entry = entry->next) {
        CTextureBase* texture = entry->texture;
        if (!filter(texture))
            continue;
        Unlink(texture);
        delete texture;
        return true;
    }
    return false;
}

// Drops busy entries too, and calls no waiter: whoever queued a texture gets no callback once the
// module shuts down.
void FreePending()
{
    CMutexLock lock(g_PendingMutex);
    while (SPendingEntry* entry = g_PendingHead) {
        g_PendingHead = entry->next;
        delete entry->data;
        delete entry;
    }
    g_PendingTail = nullptr;
}

// Installed by Init for GeometryForAll. Name and flags are both read from the effective texture,
// so they describe the same image even when it stands in for the one asked about.
GeometryForAll::STextureBinding QueryBinding(const CTextureBase* texture)
{
    const CTextureBase* effective = texture->GetEffective();
    return GeometryForAll::STextureBinding{CTexture::GetGLName(effective), effective->GetFlags()};
}

// The first call only measures. "%s_$COLOR" with "rt" gives 9, so the string gets 9 characters and
// the second call 10 bytes, its NUL landing on the string's own terminator.
std::string Format(const char* format, const char* name)
{
    const int length = std::snprintf(nullptr, 0, format, name);
    std::string text(static_cast<size_t>(length), '\0');
    std::snprintf(text.data(), text.size() + 1, format, name);
    return text;
}
}

CTextureBase::~CTextureBase()
{
    if (g_CurrentTarget == this)
        g_CurrentTarget = nullptr;
    // The frame buffer goes before the surfaces it was built from.
    if (m_FrameBuffer)
        DeleteFrameBufferObject(m_FrameBuffer);
    RenderSurface::Destroy(m_ColourSurface);
    RenderSurface::Destroy(m_DepthSurface);
    // Owners can remain here when Shutdown deletes textures without asking who still holds them.
    while (SOwner* owner = m_Owners) {
        m_Owners = owner->next;
        delete owner;
    }
}

CTextureBase::CTextureBase(const char* name, uint32_t width, uint32_t height, bool colour, bool depth,
                           bool stencil)
    : m_Flags(kTextureRenderTarget), m_Width(width), m_Height(height), m_UsedWidth(width),
      m_UsedHeight(height)
{
    // Without colour the depth and stencil requests are ignored too: the texture counts as a
    // render target but has no surfaces or frame buffer until they are set and RebuildFrameBuffer
    // runs.
    if (!colour)
        return;
    m_ColourSurface = RenderSurface::Create(Format("%s_$COLOR", name).c_str(), width, height, SurfaceColour,
                                            kSurfaceAllViews);
    // m_DepthSurface serves depth, stencil or both, and the flags tell which. A target "rt" with
    // both gets the surface "rt_$DEPTH_$STENCIL"; with either alone it is "rt_$DEPTH".
    if (depth && stencil) {
        m_DepthSurface = RenderSurface::Create(Format("%s_$DEPTH_$STENCIL", name).c_str(), width, height,
                                               SurfaceDepthStencil, kSurfaceAllViews);
        m_Flags |= kTextureHasDepth | kTextureHasStencil;
    } else if (depth) {
        m_DepthSurface = RenderSurface::Create(Format("%s_$DEPTH", name).c_str(), width, height, SurfaceDepth,
                                               kSurfaceAllViews);
        m_Flags |= kTextureHasDepth;
    } else if (stencil) {
        m_DepthSurface = RenderSurface::Create(Format("%s_$DEPTH", name).c_str(), width, height,
                                               SurfaceStencil, kSurfaceAllViews);
        m_Flags |= kTextureHasStencil;
    }
    m_FrameBuffer = CreateFrameBufferObject(m_DepthSurface, m_ColourSurface);
}

// Takes over the surface and destroys the one it replaces; setting the same surface again keeps
// it. The frame buffer still refers to the old surface until RebuildFrameBuffer is called, which
// must come before the next use as a target.
void CTextureBase::SetColourSurface(RenderSurface* surface)
{
    if (surface != m_ColourSurface)
        RenderSurface::Destroy(m_ColourSurface);
    m_ColourSurface = surface;
}

void CTextureBase::SetDepthSurface(RenderSurface* surface)
{
    if (surface != m_DepthSurface)
        RenderSurface::Destroy(m_DepthSurface);
    m_DepthSurface = surface;
}

// The old object is deleted even if it is bound, so a texture that is the current target has to go
// through SetRenderTarget again.
void CTextureBase::RebuildFrameBuffer()
{
    if (m_FrameBuffer)
        DeleteFrameBufferObject(m_FrameBuffer);
    m_FrameBuffer = CreateFrameBufferObject(m_DepthSurface, m_ColourSurface);
}

uint32_t CTextureBase::GetOwnerCount() const
{
    uint32_t count = 0;
    for (const SOwner* owner = m_Owners; owner; owner = owner->next)
        ++count;
    return count;
}

// Keeps the extension pointer, so the string must outlive the loader. Extensions are compared
// without case: "bmp" and "BMP" collide. A new loader goes to the front and is tried before the
// earlier ones.
CDataLoader::CDataLoader(const char* extension) : m_Extension(extension)
{
    for (const CDataLoader* loader = g_FirstLoader; loader; loader = loader->m_Next) {
        if (strcasecmp(loader->m_Extension, extension) == 0)
            PLINTH_FATAL("Extension %s already registered", extension);
    }
    m_Next = g_FirstLoader;
    g_FirstLoader = this;
}

CDataLoader::~CDataLoader()
{
    CDataLoader** link = &g_FirstLoader;
    while (*link && *link != this)
        link = &(*link)->m_Next;
    if (*link)
        *link = m_Next;
}

CDataLoader* CDataLoader::GetFirst()
{
    return g_FirstLoader;
}

namespace
{
// The base layer's image loaders, registered in this order during static initialisation. They live
// beside the registry, which every program that loads images links, so no linker leaves them out.
CMPTLoader g_MPTLoader;
CDCTZLoader g_DCTZLoader;
// Each constructor puts its loader at the front, so of these three a search by extension tries
// this one first, then g_DCTZLoader, then g_MPTLoader.
CDataLoaderBmp g_BMPLoader;
}

// With searchExtension the path has no extension and the first loader whose file exists decides
// the result, even if it then fails to load; no file gives null. Without it the path's own
// extension picks the loader, and an unknown one is fatal.
CData* LoadData(const char* path, bool mipmaps, bool searchExtension)
{
    if (searchExtension) {
        char candidate[kSearchPathSize];
        for (CDataLoader* loader = g_FirstLoader; loader; loader = loader->GetNext()) {
            // A name that does not fit whole is not probed: a cut one could name another file.
            const int length =
                std::snprintf(candidate, sizeof(candidate), "%s.%s", path, loader->GetExtension());
            if (length < 0 || static_cast<size_t>(length) >= sizeof(candidate))
                continue;
            if (VirtualFileSystem::Exists(candidate)) {
                DebugPrintf("Loading from %s\n", candidate);
                return loader->Load(candidate, mipmaps);
            }
        }
        return nullptr;
    }

    const char* dot = std::strrchr(path, '.');
    // "a.b.bmp" gives "bmp". With no dot, or only a leading one, the whole path stands as the
    // extension, so a bare "bmp" still picks a loader.
    const char* extension = dot && dot != path ? dot + 1 : path;
    for (CDataLoader* loader = g_FirstLoader; loader; loader = loader->GetNext()) {
        if (strcasecmp(loader->GetExtension(), extension) == 0)
            return loader->Load(path, mipmaps);
    }
    PLINTH_FATAL("Unsupported file extension %s", path);
}

// Root and name are joined with nothing between them, so a root that names a directory must end in
// its own separator.
CData* LoadDataF(const char* name, bool mipmaps, bool searchExtension)
{
    char path[kLoadPathSize];
    const int length = std::snprintf(path, sizeof(path), "%s%s", g_TextureRoot, name);
    // Names come from data: a cut path would load some other file.
    if (length < 0 || static_cast<size_t>(length) >= sizeof(path))
        PLINTH_FATAL("Texture path too long: %s%s", g_TextureRoot, name);
    return LoadData(path, mipmaps, searchExtension);
}

void SetTextureRoot(const char* directory)
{
    std::snprintf(g_TextureRoot, sizeof(g_TextureRoot), "%s", directory ? directory : "");
}

const char* GetTextureRoot()
{
    return g_TextureRoot;
}

// A cached name wins over the data passed in, which is then deleted if deleteData is set. Either
// way the caller gives up the data with that flag. Every texture returned carries one new
// ownership for the group.
CTextureBase* AcquireTexture(uint32_t group, const char* name, CData* data, bool deleteData)
{
    CTextureBase* texture = Lookup(name);
    if (texture) {
        if (data && deleteData)
            delete data;
    } else {
        // Nothing to make a texture of (a loader found no file or could not decode it).
        if (!data)
            return nullptr;
        texture = new CTexture(data, deleteData);
        Insert(name, texture);
    }
    AddOwner(texture, group);
    return texture;
}

// A hit also adds an ownership, so each successful find needs its own release.
CTextureBase* FindTexture(uint32_t group, const char* name)
{
    CTextureBase* texture = Lookup(name);
    if (texture)
        AddOwner(texture, group);
    return texture;
}

CTextureBase* LoadTexture(uint32_t group, const char* name, bool mipmaps)
{
    // The key leaves out the texture root: a name already cached is returned whatever root is set
    // now, and its file is not read again.
    const std::string id = std::string(kTextureIdPrefix) + name;
    if (CTextureBase* texture = FindTexture(group, id.c_str()))
        return texture;
    return AcquireTexture(group, id.c_str(), LoadDataF(name, mipmaps, false), true);
}

// For an id that exists, size, depth and stencil are ignored: asking for 512 x 512 under an id
// made at 256 x 256 returns the 256 x 256 target.
CTextureBase* AcquireRenderTarget(uint32_t group, const char* id, uint32_t width, uint32_t height, bool depth,
                                  bool stencil)
{
    CTextureBase* texture = Lookup(id);
    if (texture && !texture->IsRenderTarget())
        PLINTH_FATAL("Texture with id \"%s\" exists and it is not a render target", id);
    if (!texture) {
        texture = new CTexture(id, width, height, depth, stencil);
        Insert(id, texture);
    }
    AddOwner(texture, group);
    return texture;
}

CTextureBase* AcquireRenderSurface(uint32_t group, const char* name, uint32_t width, uint32_t height,
                                   uint32_t kind, uint32_t surfaceFlags)
{
    CTextureBase* texture = Lookup(name);
    if (texture && !texture->IsRenderTarget())
        PLINTH_FATAL("Texture \"%s\" exists and it is not a render target", name);
    if (!texture) {
        texture = new CTexture(name, width, height, kind, surfaceFlags);
        Insert(name, texture);
    }
    AddOwner(texture, group);
    return texture;
}

// May delete the texture, so the caller must not use the pointer afterwards unless it holds
// another ownership.
void ReleaseTexture(uint32_t group, CTextureBase* texture)
{
    PLINTH_ASSERT(texture != nullptr);
    if (!RemoveGroup(texture, group, nullptr))
        PLINTH_FATAL("Texture doesn't belong to a group");
}

uint32_t AllocGroup()
{
    // Numbers are not reused. Wrapping round would hand out 0 and then numbers that living groups
    // may still hold.
    if (g_GroupCounter == 0xFFFFFFFFu)
        PLINTH_FATAL("Out of groups");
    return ++g_GroupCounter;
}

void ReleaseGroup(uint32_t group)
{
    std::vector<CTextureBase*> orphans;
    for (SCacheEntry* entry = g_First; entry;) {
        // Read before RemoveGroup, which frees the entry when the group was the last owner.
        SCacheEntry* next = entry->next;
        RemoveGroup(entry->texture, group, &orphans);
        entry = next;
    }
    for (CTextureBase* texture : orphans)
        delete texture;
}

uint32_t GetCachedTextureCount()
{
    return static_cast<uint32_t>(g_ByKey.size());
}

UVScale GetUVScale(const CTextureBase* texture)
{
    // An image not allocated yet (a screen-sized one before the screen exists) scales by 1.
    const auto ratio = [](uint32_t used, uint32_t allocated) {
        // 640 used of 1024 allocated gives 0.625, the coordinate where the used part ends.
        return allocated ? static_cast<float>(used) / static_cast<float>(allocated) : 1.0f;
    };
    return UVScale{ratio(texture->GetUsedWidth(), texture->GetWidth()),
                   ratio(texture->GetUsedHeight(), texture->GetHeight())};
}

void SetRenderTarget(CTextureBase* texture)
{
    PLINTH_ASSERT(texture != nullptr && texture->GetFrameBuffer() != nullptr);
    Render::SetRenderTargetObject(texture->GetFrameBuffer());
    g_CurrentTarget = texture;
}

void SetBackBufferTarget()
{
    if (FrameBufferObject* backBuffer = Render::GetBackBuffer())
        Render::SetRenderTargetObject(backBuffer);
    g_CurrentTarget = nullptr;
}

// The remembered texture counts only while both the render layer's record and the actual binding
// still name its frame buffer. Once they differ it is forgotten, and binding that frame buffer
// again by other means does not bring it back.
CTextureBase* GetRenderTarget()
{
    if (g_CurrentTarget && (Render::GetRenderTargetObject() != g_CurrentTarget->GetFrameBuffer() ||
                            !Detail::IsFrameBufferBound(g_CurrentTarget->GetFrameBuffer())))
        g_CurrentTarget = nullptr;
    return g_CurrentTarget;
}

void Init()
{
    if (g_Initialised)
        return;
    g_Initialised = true;
    Detail::InitPlatform();
    Render::CreateSystemSurfaces();
    GeometryForAll::SetTextureBindingQuery(QueryBinding);
}

// Deletes textures regardless of owners, so a CDeferredTexture that holds one must be destroyed
// earlier: its destructor releases the texture. The binding query goes first, so GeometryForAll
// cannot ask about a texture being deleted.
void Shutdown()
{
    if (g_Initialised)
        GeometryForAll::SetTextureBindingQuery(nullptr);
    g_CurrentTarget = nullptr;
    Render::DestroySystemSurfaces();
    // Render targets first: each releases its own surface images, which must still exist then.
    while (DeleteNewest([](const CTextureBase* texture) { return texture->GetFrameBuffer() != nullptr; })) {
    }
    while (DeleteNewest([](const CTextureBase*) { return true; })) {
    }
    FreePending();
    Detail::ShutdownPlatform();
    g_Initialised = false;
}

void ProcessPendingTextures()
{
    if (!IsMainThread())
        return;
    for (;;) {
        g_PendingMutex.Lock();
        SPendingEntry* entry = g_PendingHead;
        // A busy head ends the pass even if later entries are ready, which keeps callbacks in
        // queue order.
        if (!entry || entry->busy) {
            g_PendingMutex.Unlock();
            return;
        }
        // Once off the queue the entry belongs to this call alone, so a callback can queue further
        // textures, and the loop picks them up in the same pass.
        g_PendingHead = entry->next;
        if (!g_PendingHead)
            g_PendingTail = nullptr;
        g_PendingMutex.Unlock();

        // Callbacks run outside the lock.
        if (entry->waiters.empty()) {
            delete entry->data;
        } else {
            CTextureBase* texture = AcquireTexture(entry->group, entry->name.c_str(), entry->data, true);
            // AcquireTexture has already added the first ownership, hence the start at 1: three
            // waiters end up with three, one for each to release.
            for (size_t i = 1; texture && i < entry->waiters.size(); ++i)
                AddOwner(texture, entry->group);
            // Runs after every ownership is in place, so a waiter that releases the texture in its
            // callback does not delete it under the next one. A failed load reaches the waiters as
            // null.
            for (const Detail::PendingWaiter& waiter : entry->waiters)
                waiter.callback(waiter.tag, texture, waiter.user);
        }
        delete entry;
    }
}

bool TexturesLost()
{
    return false;
}

CTextureGroup::CTextureGroup(const char* root) : m_Id(AllocGroup())
{
    const char* text = root ? root : "";
    size_t length = std::strlen(text);
    // Room is kept for the backslash, so the root stays whole apart from what never fit.
    const bool needsSeparator = length > 0 && text[length - 1] != '\\';
    // One byte is set aside for the NUL and one for a missing backslash, so the two writes below
    // stay inside m_Root. "ui" becomes "ui\", and an empty root stays empty.
    const size_t room = sizeof(m_Root) - 1 - (needsSeparator ? 1 : 0);
    if (length > room)
        length = room;
    std::memcpy(m_Root, text, length);
    if (needsSeparator)
        m_Root[length++] = '\\';
    m_Root[length] = '\0';
}

CTextureGroup::~CTextureGroup()
{
    ReleaseGroup(m_Id);
}

void CTextureGroup::Release(CTextureBase* texture)
{
    ReleaseTexture(m_Id, texture);
}

// Takes over the data and copies the name. Nothing enters the cache until Acquire, and without a
// name Acquire does nothing.
CDeferredTexture::CDeferredTexture(CData* data, const char* name, uint32_t group, void* owner)
    : m_Data(data), m_Name(name ? strdup(name) : nullptr), m_Group(group), m_Owner(owner)
{}

CDeferredTexture::~CDeferredTexture()
{
    if (m_Texture)
        ReleaseTexture(m_Group, m_Texture);
    // Still set only if Acquire never took the data over.
    delete m_Data;
    std::free(m_Name);
}

void CDeferredTexture::Acquire()
{
    if (m_Texture || !m_Name)
        return;
    CData* data = m_Data;
    // Cleared because AcquireTexture now owns the data; otherwise the destructor would delete it a
    // second time. If no texture results, a later Acquire can still succeed by finding the name in
    // the cache.
    m_Data = nullptr;
    m_Texture = AcquireTexture(m_Group, m_Name, data, true);
}

namespace Detail
{
// The next AllocGroup returns value + 1, so 0xFFFFFFFF makes it fail fatally at once.
void SetGroupCounter(uint32_t value)
{
    g_GroupCounter = value;
}

// Takes over the data and copies the name and waiters, so the caller's arrays may go away. With no
// waiters the data is later deleted and no texture is made. The entry is filled in before the lock
// is taken, as no other thread can see it yet.
void QueuePendingTexture(uint32_t group, const char* name, CData* data, const PendingWaiter* waiters,
                         uint32_t waiterCount, bool busy)
{
    auto* entry = new SPendingEntry{group, busy, name, {}, data, nullptr};
    entry->waiters.assign(waiters, waiters + waiterCount);
    CMutexLock lock(g_PendingMutex);
    (g_PendingTail ? g_PendingTail->next : g_PendingHead) = entry;
    g_PendingTail = entry;
}
}
}
