// Layout scene: the name index, object placement among the root's children, cloning and links.
#include "Framework/Layout/ovLayout2D.h"

#include "Framework/Core/Application/ovAppContext.h"
#include "Framework/Layout/ovContainerObject.h"
#include "Framework/Layout/ovIObject.h"
#include "Framework/Layout/ovPropertyCollection.h"
#include "Framework/Resources/Shader/ovResourceShader.h"
#include "Plinth/Plinth.h"
#include "Plinth/StrUtils.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Orvane::Layout
{
namespace
{
// The hash folds back into the table before h x 32 could overflow.
constexpr uint32_t kHashFoldLimit = 0x3FFFFE0u;

char UpperAscii(char c)
{
    // Changes only a to z; other bytes, accented letters included, stay as they are and must match
    // exactly in a lookup.
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

char* UpperCopy(const char* text)
{
    char* copy = Plinth::StrUtils::StrDup(text);
    if (copy) {
        for (char* c = copy; *c; ++c)
            *c = UpperAscii(*c);
    }
    return copy;
}

bool IsTypeChangingView(uint32_t type)
{
    // A range test: it relies on the view events being numbered without a gap for others between
    // EventViewportChanged and EventFullscreenChanged.
    return type >= EventViewportChanged && type <= EventFullscreenChanged;
}

// Depth first over everything below the container, in child order.
template <typename F> void ForEachBelow(CContainerObject& container, F&& visit)
{
    // The container itself is not visited, so a walk from the root skips the root's own links. The
    // count is read again on each pass, and a child is visited before anything below it.
    for (size_t i = 0; i < container.GetChildCount(); ++i) {
        IObject* child = container.GetObject(i);
        visit(*child);
        if (auto* nested = dynamic_cast<CContainerObject*>(child))
            ForEachBelow(*nested, visit);
    }
}

template <typename F> void ForEachLink(IObject& object, F&& visit)
{
    visit(*object.GetUpLink());
    visit(*object.GetDownLink());
}
}

CLayout2D::CLayout2D(CAppContext* context) : m_Root(new CContainerObject(context))
{
    // MoveObject searches paths for this exact lower-case text, so the two must change together.
    m_Root->SetName("root");
}

// The index goes before the objects, so that no dying object reaches back into it.
CLayout2D::~CLayout2D()
{
    // Unregisters the scene first, so that the dispatcher keeps no pointer to a handler that is
    // being destroyed.
    SetEventDispatcher(nullptr);
    ClearIndex();
    delete m_Root;
}

// Each step multiplies by 32 and adds the next byte: "AB" gives 65, then 65 x 32 + 66 = 2146,
// reduced to a bucket number at the end. Bytes above 127 count as negative and wrap around in
// unsigned arithmetic. Enter, FindEntry and RemoveEntry all depend on getting the same result for
// the same key.
uint32_t CLayout2D::Hash(const char* upperKey)
{
    uint32_t h = 0;
    for (const char* c = upperKey; *c; ++c) {
        h = h * 32u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*c)));
        if (h >= kHashFoldLimit)
            h %= kBucketCount;
    }
    if (h >= kBucketCount)
        h %= kBucketCount;
    return h;
}

// The key must already be in upper case, because the comparison is exact. A bucket keeps the order
// of entry, so among equal keys the object entered first is found.
CLayout2D::SIndexEntry* CLayout2D::FindEntry(const char* upperKey) const
{
    for (SIndexEntry* entry = m_Buckets[Hash(upperKey)]; entry; entry = entry->nextInBucket) {
        if (std::strcmp(entry->key, upperKey) == 0)
            return entry;
    }
    return nullptr;
}

void CLayout2D::Enter(IObject* object, const char* key)
{
    // The entry takes over this copy and RemoveEntry releases it with std::free. If no copy can be
    // made, nothing is changed and the object is not entered.
    char* upper = UpperCopy(key ? key : object->GetFullPath());
    if (!upper)
        return;
    // An object is findable in one scene at a time; the scene it leaves lets go of it entirely.
    if (object->m_IndexLayout && object->m_IndexLayout != this)
        object->m_IndexLayout->ForgetObject(object);

    // The values follow the order of the struct's fields; m_LastEntry becomes the link back to the
    // previous entry, which nothing below sets.
    auto* entry = new SIndexEntry{upper, nullptr, nullptr, m_LastEntry, nullptr, object};
    SIndexEntry*& bucket = m_Buckets[Hash(upper)];
    if (!bucket) {
        bucket = entry;
        entry->bucketLast = entry;
    } else {
        // Only the first entry of a bucket keeps bucketLast current. With A and B in the bucket
        // and C entering, A's bucketLast leads to B, B is linked to C, and A's bucketLast becomes
        // C; no walk is needed.
        bucket->bucketLast->nextInBucket = entry;
        bucket->bucketLast = entry;
    }
    if (m_LastEntry)
        m_LastEntry->next = entry;
    else
        m_FirstEntry = entry;
    m_LastEntry = entry;
    ++m_EntryCount;
    object->m_IndexLayout = this;
}

void CLayout2D::RemoveEntry(SIndexEntry* entry)
{
    // The bucket is found by hashing the stored key again, so a key must not be altered while its
    // entry is in the table.
    SIndexEntry*& bucket = m_Buckets[Hash(entry->key)];
    if (bucket == entry) {
        // The next entry becomes the head and has to inherit bucketLast, since its own may be out
        // of date; a lone entry leaves the bucket null.
        bucket = entry->nextInBucket;
        if (bucket)
            bucket->bucketLast = entry->bucketLast;
    } else {
        SIndexEntry* before = bucket;
        // Walks to the entry's predecessor, which relies on the entry really being in this bucket.
        while (before->nextInBucket != entry)
            before = before->nextInBucket;
        before->nextInBucket = entry->nextInBucket;
        if (bucket->bucketLast == entry)
            bucket->bucketLast = before;
    }
    if (entry->previous)
        entry->previous->next = entry->next;
    else
        m_FirstEntry = entry->next;
    if (entry->next)
        entry->next->previous = entry->previous;
    else
        m_LastEntry = entry->previous;
    --m_EntryCount;
    std::free(entry->key);
    delete entry;
}

// Goes through the whole list comparing pointers, so it also finds entries under an outdated path
// and removes all of them if the object was entered more than once.
void CLayout2D::RemoveEntriesOf(IObject* object)
{
    for (SIndexEntry* entry = m_FirstEntry; entry;) {
        // Taken before the removal, which deletes the entry.
        SIndexEntry* next = entry->next;
        if (entry->object == object)
            RemoveEntry(entry);
        entry = next;
    }
    if (object->m_IndexLayout == this)
        object->m_IndexLayout = nullptr;
}

void CLayout2D::ClearIndex()
{
    while (m_FirstEntry) {
        // The object's link to this scene is cleared while the entry can still be read;
        // RemoveEntry then moves m_FirstEntry on, which ends the loop.
        if (m_FirstEntry->object->m_IndexLayout == this)
            m_FirstEntry->object->m_IndexLayout = nullptr;
        RemoveEntry(m_FirstEntry);
    }
}

// Drops the entries and the links but leaves the object where it is in the tree and does not
// delete it. Enter calls this on the scene an object leaves.
void CLayout2D::ForgetObject(IObject* object)
{
    RemoveEntriesOf(object);
    CutLinksTo(object);
}

void CLayout2D::CutLinksTo(const IObject* object)
{
    ForEachBelow(*m_Root, [object](IObject& holder) {
        ForEachLink(holder, [object](CGenericProperty<ObjectLink>& property) {
            ObjectLink link = property.GetEffectiveValue();
            if (link.object == object) {
                // Only the pointer is cleared; the path stays, so a later ResolveLinks can look
                // the object up again.
                link.object = nullptr;
                property.SetEffectiveValue(link);
            }
        });
    });
}

void CLayout2D::AddObject(IObject* object, bool refresh)
{
    if (!object)
        return;
    object->SetId(m_NextObjectId++);
    // An object that already has a parent stays there and only becomes findable here. Entering
    // comes after this step because the key is the full path, which depends on the parent.
    if (!object->GetParent())
        m_Root->AddChild(object);
    Enter(object);
    if (refresh)
        object->Refresh();
}

void CLayout2D::InsertObject(IObject* object, int index, bool refresh)
{
    if (!object)
        return;
    object->SetId(m_NextObjectId++);
    // Unlike AddObject, this puts the object under the root without looking at its current parent.
    m_Root->InsertChild(object, index);
    Enter(object);
    if (refresh)
        object->Refresh();
}

// The entries go by identity rather than by the current path: the path may have changed since the
// object was entered (a parent object set later, a move), and another object may own that key.
void CLayout2D::RemoveObject(IObject* object, bool destroy)
{
    if (!object)
        return;
    RemoveEntriesOf(object);
    // Links are cut before the object can be deleted below, or they would point at freed memory.
    CutLinksTo(object);
    // A container parent removes the child and gets the destroy flag; an object with no parent is
    // deleted here when destroy is set.
    IObject* parent = object->GetParent();
    if (auto* container = dynamic_cast<CContainerObject*>(parent))
        container->RemoveChild(object, destroy);
    else if (!parent && destroy)
        delete object;
}

// The object with the higher index moves first. With P, Q, R, S and a swap of Q (1) and S (3), S
// goes to 1, giving P, S, Q, R, and then Q goes to 3, giving P, S, R, Q.
void CLayout2D::SwapObjects(IObject* a, IObject* b)
{
    const int ia = GetObjectIndex(a);
    const int ib = GetObjectIndex(b);
    if (ia < 0 || ib < 0)
        PLINTH_FATAL("SwapObjects needs two objects directly in the root of the layout");
    if (ib < ia) {
        MoveObject(a, ib);
        MoveObject(b, ia);
    } else {
        MoveObject(b, ia);
        MoveObject(a, ib);
    }
}

// Below a parent object the paths carry that object's path in front; the scene's own keys start
// at its root.
void CLayout2D::MoveObject(IObject* object, int index)
{
    const char* path = object->GetFullPath() ? object->GetFullPath() : "";
    if (m_ParentObject) {
        if (const char* fromRoot = std::strstr(path, "root"))
            path = fromRoot;
    }
    // Copied because the path is only a pointer from the object, which is about to be taken out of
    // its parent.
    const std::string key(path);
    RemoveEntriesOf(object);
    // False keeps the object alive, as it is inserted again below.
    m_Root->RemoveChild(object, false);
    object->SetId(index);
    m_Root->InsertChild(object, index);
    // The object is entered under the key saved above but goes to the end of its bucket, so other
    // objects with an equal key are now found before it.
    Enter(object, key.c_str());
    object->Refresh();
}

int CLayout2D::GetObjectIndex(const IObject* object) const
{
    return m_Root->IndexOfChild(object);
}

IObject* CLayout2D::GetObject(int index) const
{
    // Checked before the cast, which would turn -1 into a huge unsigned index; an index past the
    // end is left to the root's GetObject.
    if (index < 0)
        PLINTH_FATAL("Object %d of a layout asked for, it has %zu", index, GetObjectCount());
    return m_Root->GetObject(static_cast<size_t>(index));
}

size_t CLayout2D::GetObjectCount() const
{
    return m_Root->GetChildCount();
}

IObject* CLayout2D::FindObject(const char* path) const
{
    if (!path)
        return nullptr;
    // The extra element holds the terminator. A longer path is cut to kMaxQueryLength characters
    // before the lookup, which ignores ASCII case.
    char key[kMaxQueryLength + 1];
    size_t length = 0;
    for (; length < kMaxQueryLength && path[length]; ++length)
        key[length] = UpperAscii(path[length]);
    key[length] = '\0';
    SIndexEntry* entry = FindEntry(key);
    return entry ? entry->object : nullptr;
}

CLayout2D* CLayout2D::Clone() const
{
    auto* copy = new CLayout2D(m_Root->GetContext());
    CContainerObject* root = copy->m_Root;
    root->GetProperties()->CopyPropertiesFrom(*m_Root->GetProperties());
    root->GetProperties()->CopyConditionsFrom(*m_Root->GetProperties());
    root->SetShaderHelperFactory(m_Root->GetShaderHelperFactory());
    root->SetShader(m_Root->GetShader());
    // AddObject gives each cloned child a new id and its own index entry in the copy, which the
    // link lookup below needs.
    for (size_t i = 0; i < m_Root->GetChildCount(); ++i)
        copy->AddObject(m_Root->GetObject(i)->Clone(), true);

    // Copied links still point into this scene; only their paths may stay.
    ForEachBelow(*root, [](IObject& holder) {
        ForEachLink(holder, [](CGenericProperty<ObjectLink>& property) {
            const ObjectLink link = property.GetEffectiveValue();
            if (link.object) {
                const char* path = link.object->GetFullPath();
                property.SetEffectiveValue(ObjectLink{CString(path ? path : ""), nullptr});
            }
        });
    });
    // Runs once all the children are in the index, so a link may lead to an object that was added
    // after its holder.
    copy->ResolveLinks();
    copy->SetEventDispatcher(m_EventDispatcher);
    root->ApplyConditions();
    return copy;
}

void CLayout2D::ResolveLinks()
{
    ForEachBelow(*m_Root, [this](IObject& holder) {
        ForEachLink(holder, [this](CGenericProperty<ObjectLink>& property) {
            const ObjectLink link = property.GetEffectiveValue();
            // Leaves this link alone and goes on to the next: it is either already resolved or has
            // no path to look up.
            if (link.object || link.path.IsEmpty())
                return;
            if (IObject* found = FindObject(link.path.CStr()))
                property.SetEffectiveValue(ObjectLink{link.path, found});
            else
                property.SetEffectiveValue(ObjectLink{CString(""), nullptr});
        });
    });
}

void CLayout2D::SetEventDispatcher(CEventDispatcher* dispatcher)
{
    // Setting the same dispatcher again returns here, so the scene is neither removed nor
    // registered a second time.
    if (dispatcher == m_EventDispatcher)
        return;
    if (m_EventDispatcher)
        m_EventDispatcher->RemoveHandler(this);
    m_EventDispatcher = dispatcher;
    if (m_EventDispatcher)
        m_EventDispatcher->AddHandler(this, true);
}

// Existing index entries keep the keys they were entered with; MoveObject uses m_ParentObject to
// decide whether to strip the part before the root.
void CLayout2D::SetParentObject(IObject* object)
{
    m_ParentObject = object;
    m_Root->SetParent(object);
}

void CLayout2D::Update(float frameTime)
{
    m_Root->Update(frameTime);
}

int32_t CLayout2D::HandleEvent(const CEvent& event)
{
    const uint32_t type = event.GetType();
    for (size_t i = 0; i < m_Root->GetChildCount(); ++i)
        m_Root->GetObject(i)->OnEvent(static_cast<int>(type));
    // The children have had the event before the root is invalidated and refreshed, so the refresh
    // comes after their reaction to the new view.
    if (IsTypeChangingView(type)) {
        m_Root->Invalidate();
        m_Root->Refresh();
    }
    return CAppContext::kContinue;
}

bool CLayout2D::AcceptsEvent(uint32_t type)
{
    return IsTypeChangingView(type);
}

size_t CLayout2D::GetMemorySize() const
{
    size_t size = sizeof(CLayout2D);
    // Sums over the index entries, so an object counts through its entry rather than through its
    // place in the tree.
    for (const SIndexEntry* entry = m_FirstEntry; entry; entry = entry->next)
        size += sizeof(SIndexEntry) + entry->object->GetMemorySize();
    return size;
}
}
