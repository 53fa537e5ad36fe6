// Renderer plug-ins, their initialisers and the registry that finds them by name.
#include "Plinth/PxR_Renderer.h"

#include "Plinth/Debug/CubeMapDrawing.h"
#include "Plinth/Plinth.h"
#include "Plinth/PlinthPlatform.h"
#include "Plinth/PxR_TextureOnly.h"

#include <cstdlib>
#include <cstring>

namespace Plinth::Render
{
namespace
{
// Keeps a hash table from names to renderers and runs the initialisers that create them. A
// CRenderer enters the table in its constructor and leaves it in its destructor, while
// RendererRegistry::Find builds its key with the same MakeKey and Hash as Insert. Each entry sits
// in two lists, a bucket chain for lookup and a doubly linked list over the whole table for
// removal by value. Initialisers link themselves into a separate list, which InitAll walks.
constexpr uint32_t kBucketCount = 113;
constexpr size_t kMaxKeyLength = 255;

struct SEntry
{
    char key[kMaxKeyLength + 1];
    CRenderer* value;
    SEntry* chainNext;
    SEntry* prev;
    SEntry* next;
};

struct SBucket
{
    SEntry* head;
    SEntry* tail;
};

// Plain zero-initialised data: initialisers may register before any constructor of this file runs.
SBucket g_Buckets[kBucketCount];
SEntry* g_First = nullptr;
SEntry* g_Last = nullptr;
uint32_t g_Count = 0;
CRenderer::CInitBase* g_FirstInit = nullptr;

// Folds a to z to upper case and leaves other bytes alone, so "Sky" and "SKY" share a key. Names
// are cut at 255 characters, and longer ones that agree up to there share a key too.
void MakeKey(const char* name, char* key)
{
    size_t i = 0;
    for (; i < kMaxKeyLength && name[i]; ++i) {
        const char c = name[i];
        key[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
    key[i] = '\0';
}

uint32_t Hash(const char* key)
{
    uint32_t h = 0;
    for (const unsigned char* c = reinterpret_cast<const unsigned char*>(key); *c; ++c) {
        h = h * 32 + *c;
        // Reducing above this limit keeps the next h * 32 + *c within 32 bits and does not alter
        // the final remainder. "AB" gives 65 * 32 + 66 = 2146, which is bucket 112.
        if (h > 0x3FFFFDF)
            h %= kBucketCount;
    }
    if (h >= kBucketCount)
        h %= kBucketCount;
    return h;
}

// Duplicate names are accepted. New entries go to the chain's tail, so Find returns the earliest
// one, and removing that uncovers the next.
void Insert(const char* name, CRenderer* value)
{
    SEntry* entry = new SEntry{};
    MakeKey(name, entry->key);
    entry->value = value;
    SBucket& bucket = g_Buckets[Hash(entry->key)];
    if (bucket.tail)
        bucket.tail->chainNext = entry;
    else
        bucket.head = entry;
    bucket.tail = entry;
    entry->prev = g_Last;
    if (g_Last)
        g_Last->next = entry;
    else
        g_First = entry;
    g_Last = entry;
    ++g_Count;
}

void Unlink(SEntry* entry)
{
    SBucket& bucket = g_Buckets[Hash(entry->key)];
    // The bucket chain has no back links, so the predecessor is tracked during the walk; it also
    // becomes the new tail when the last entry goes.
    SEntry* previous = nullptr;
    for (SEntry* e = bucket.head; e; previous = e, e = e->chainNext) {
        if (e != entry)
            continue;
        if (previous)
            previous->chainNext = e->chainNext;
        else
            bucket.head = e->chainNext;
        if (bucket.tail == e)
            bucket.tail = previous;
        break;
    }
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        g_First = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    else
        g_Last = entry->prev;
    --g_Count;
    delete entry;
}

void RemoveAll(const CRenderer* value)
{
    for (SEntry* entry = g_First; entry;) {
        // Fetched first because Unlink deletes the entry.
        SEntry* next = entry->next;
        if (entry->value == value)
            Unlink(entry);
        entry = next;
    }
}

// Codes 0 to 3 pass unchanged, the other listed ones are translated, and anything else ends in
// PLINTH_FATAL.
uint32_t MapAttributeType(uint32_t inputType)
{
    switch (inputType) {
    case 0:
    case 1:
    case 2:
    case 3:
        return inputType;
    case 7:
        return 15;
    case 11:
        return 16;
    case 21:
        return 5;
    case 23:
        return 9;
    case 25:
        return 6;
    case 27:
        return 10;
    case 33:
        return 8;
    case 35:
        return 12;
    default:
        PLINTH_FATAL("Not implemented!");
    }
}
}

void SetUpRenderers(void* application)
{
    // Without a GL context the initialisers still run, and the steps before and after them are
    // left out.
    const bool gl = Platform::Get().HasGLContext();
    if (gl)
        RegisterTextureOnlyRenderers();
    CRenderer::InitAll(application);
    if (gl)
        Debug::SetUpCubeMapDrawing();
}

CRenderer::CInitBase::CInitBase() : m_Next(g_FirstInit)
{
    // Each new initialiser goes to the front, so InitAll visits the latest constructed first.
    g_FirstInit = this;
}

CRenderer::CInitBase::~CInitBase()
{
    // Walking the links rather than the nodes lets the head be removed like any other element.
    for (CInitBase** link = &g_FirstInit; *link; link = &(*link)->m_Next) {
        if (*link == this) {
            *link = m_Next;
            break;
        }
    }
}

void CRenderer::CInitBase::Destroy(CRenderer* renderer)
{
    delete renderer;
}

CRenderer::CInitBase* CRenderer::CInitBase::GetFirst()
{
    return g_FirstInit;
}

CRenderer::CRenderer(const char* name, const char* groupName) : m_Name(strdup(name)), m_GroupName(groupName)
{
    // The pointer becomes findable while a derived class's constructor has yet to run.
    Insert(m_Name, this);
}

CRenderer::~CRenderer()
{
    // Matches by pointer rather than name, so no entry for this renderer outlives it.
    RemoveAll(this);
    std::free(m_Name);
}

void CRenderer::DeclareAttribute(uint32_t tag, const char* name, uint32_t inputType, uint32_t extra)
{
    const uint32_t internalType = MapAttributeType(inputType);
    m_Attributes.push_back(SAttribute{tag, name, inputType, extra, internalType});
}

// This and the following stubs, up to GetMaxBones, read none of their arguments, so null is
// accepted; the create functions return null.
CRenderer::CCommonData* CRenderer::CreateCommonData(uint32_t)
{
    return nullptr;
}

void CRenderer::DestroyCommonData(CCommonData*) {}

int CRenderer::SetCommonTextureByName(CCommonData*, const char*, const char*, uint32_t)
{
    return 0;
}

int CRenderer::SetCommonTexture(CCommonData*, const char*, VideoMemory::CTextureBase*, uint32_t)
{
    return 0;
}

CRenderer::CInstanceData* CRenderer::CreateInstanceData()
{
    return nullptr;
}

void CRenderer::DestroyInstanceData(CInstanceData*) {}

void CRenderer::SetInstanceMatrix(CInstanceData*, const char*, CNamedParam*) {}

void CRenderer::SetInstanceBones(CInstanceData*, const char*, CNamedParam*) {}

void CRenderer::ApplyCommon(CCommonData*) {}

void CRenderer::ApplyInstance(CInstanceData*) {}

void CRenderer::SetBoneMatrices(CInstanceData*, const uint32_t*, uint32_t) {}

int CRenderer::GetMaxBones()
{
    return -1;
}

void CRenderer::InitAll(void* application)
{
    for (CInitBase* init = g_FirstInit; init; init = init->GetNext()) {
        // Initialisers that already have a renderer are passed over, so a repeated call fills in
        // only the rest.
        if (!init->GetRenderer())
            init->SetRenderer(init->Create(application));
    }
}

CRenderer* RendererRegistry::Find(const char* name)
{
    char key[kMaxKeyLength + 1];
    MakeKey(name, key);
    for (SEntry* entry = g_Buckets[Hash(key)].head; entry; entry = entry->chainNext) {
        // Different keys can share a bucket, so the full key is compared.
        if (std::strcmp(entry->key, key) == 0)
            return entry->value;
    }
    return nullptr;
}

uint32_t RendererRegistry::GetCount()
{
    // Counts entries, so renderers with the same name count separately.
    return g_Count;
}
}
