// Container object: owned children, operations forwarded in order, and the bounds around them.
#include "Framework/Layout/ovContainerObject.h"

#include "Plinth/Plinth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Orvane::Layout
{
namespace
{
using Lock = std::lock_guard<std::recursive_mutex>;
}

// Owns a list of child objects and forwards operations such as Update, Refresh and the resource
// calls to them in list order. Additions go through Place, which takes the object out of its
// former container, inserts it and sets its parent; RemoveChild either deletes a child or releases
// it with no parent. UpdateBounds builds one box around the children's boxes. The mutex guards the
// list and stays held while forwarded calls run; being recursive, it lets a child call back into
// the container on the same thread.
CContainerObject::CContainerObject(CAppContext* context) : IObject(TypeContainer, context) {}

// Each child leaves the list before it is deleted, so whatever its destructor reaches (the scene's
// index walking the tree) sees only live children.
CContainerObject::~CContainerObject()
{
    Lock lock(m_Mutex);
    while (!m_Children.empty()) {
        IObject* child = m_Children.back();
        m_Children.pop_back();
        delete child;
    }
}

void CContainerObject::Detach(IObject* object)
{
    // The cast gives null for an object without a parent, so there is nothing to detach; otherwise
    // the object is released alive.
    if (auto* container = dynamic_cast<CContainerObject*>(object->GetParent()))
        container->RemoveChild(object, false);
}

bool CContainerObject::IsSelfOrAncestor(const IObject* object) const
{
    // Starts at this container itself, so adding it to itself is caught too. Either case would
    // close the parent chain into a loop that this walk could not leave.
    for (const IObject* node = this; node; node = node->GetParent()) {
        if (node == object)
            return true;
    }
    return false;
}

void CContainerObject::AddChild(IObject* object)
{
    // Place clamps the position to the child count, so SIZE_MAX means the end.
    Place(object, SIZE_MAX);
}

void CContainerObject::InsertChild(IObject* object, int index)
{
    // Without the test, the cast would turn -1 into a huge position and append instead of
    // prepending.
    Place(object, index < 0 ? 0 : static_cast<size_t>(index));
}

void CContainerObject::Place(IObject* object, size_t position)
{
    if (!object)
        return;
    if (IsSelfOrAncestor(object))
        PLINTH_FATAL("Container \"%s\" cannot hold itself or a container above it",
                     GetFullPath() ? GetFullPath() : "");
    // Comes before the clamp because a move within this container shortens the list: in A, B, C,
    // inserting A at 2 leaves B, C and then gives B, C, A. It also comes before the lock, so Place
    // does not itself hold this mutex while taking the former container's.
    Detach(object);
    Lock lock(m_Mutex);
    const auto at = m_Children.begin() + static_cast<std::ptrdiff_t>(std::min(position, m_Children.size()));
    m_Children.insert(at, object);
    object->SetParent(this);
}

void CContainerObject::RemoveChild(IObject* object, bool destroy)
{
    {
        Lock lock(m_Mutex);
        auto found = std::find(m_Children.begin(), m_Children.end(), object);
        if (found == m_Children.end())
            return;
        m_Children.erase(found);
    }
    // Reached only for an object that was in the list, and after this method's lock is released,
    // so a deleted child's destructor finds itself already removed.
    if (destroy)
        delete object;
    else
        object->SetParent(nullptr);
}

size_t CContainerObject::GetChildCount() const
{
    Lock lock(m_Mutex);
    return m_Children.size();
}

int CContainerObject::IndexOfChild(const IObject* object) const
{
    Lock lock(m_Mutex);
    auto found = std::find(m_Children.begin(), m_Children.end(), object);
    return found == m_Children.end() ? -1 : static_cast<int>(found - m_Children.begin());
}

IObject* CContainerObject::GetObject(size_t index) const
{
    Lock lock(m_Mutex);
    if (index >= m_Children.size())
        PLINTH_FATAL("Child %zu of container \"%s\" asked for, it has %zu", index,
                     GetFullPath() ? GetFullPath() : "", m_Children.size());
    // The container keeps ownership, and the lock ends with the return, so the pointer is good
    // only while the child exists.
    return m_Children[index];
}

// The loops index the list afresh on every step: a child's operation may change it.
void CContainerObject::ApplyConditions()
{
    IObject::ApplyConditions();
    Lock lock(m_Mutex);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->ApplyConditions();
}

bool CContainerObject::ResourcesAvailable() const
{
    Lock lock(m_Mutex);
    for (size_t i = 0; i < m_Children.size(); ++i) {
        if (!m_Children[i]->ResourcesAvailable())
            return false;
    }
    // An empty container counts as available.
    return true;
}

void CContainerObject::RequestResources()
{
    Lock lock(m_Mutex);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->RequestResources();
}

void CContainerObject::ReleaseResources()
{
    Lock lock(m_Mutex);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->ReleaseResources();
}

IObject* CContainerObject::Clone() const
{
    auto* copy = new CContainerObject(GetContext());
    copy->CopyBaseFrom(*this);
    {
        Lock lock(m_Mutex);
        // Each child's own Clone runs, so nested containers are copied to their full depth. The
        // children are in place before Refresh, which therefore reaches the whole copied tree.
        for (size_t i = 0; i < m_Children.size(); ++i)
            copy->AddChild(m_Children[i]->Clone());
    }
    copy->SetName(GetName());
    copy->Refresh();
    return copy;
}

void CContainerObject::Update(float frameTime)
{
    Lock lock(m_Mutex);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->Update(frameTime);
}

void CContainerObject::Refresh()
{
    IObject::Refresh();
    Lock lock(m_Mutex);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->Refresh();
}

void CContainerObject::Invalidate()
{
    Lock lock(m_Mutex);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->Invalidate();
}

void CContainerObject::UpdateFullPath()
{
    IObject::UpdateFullPath();
    Lock lock(m_Mutex);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->UpdateFullPath();
}

// Corners go from each child's frame to the world, then into this container's frame.
void CContainerObject::UpdateBounds()
{
    IObject::UpdateBounds();
    const Transform2D& own = *GetWorldTransform();
    // Without children these values stand and give size (-2, -2) at offset (0, 0), an inverted
    // box.
    Vector2 low{1.0f, 1.0f};
    Vector2 high{-1.0f, -1.0f};
    bool first = true;
    Lock lock(m_Mutex);
    for (size_t i = 0; i < m_Children.size(); ++i) {
        IObject* child = m_Children[i];
        // The child's box must be current before it is read; for a nested container this works
        // down the tree.
        child->UpdateBounds();
        const Transform2D& world = *child->GetWorldTransform();
        const Vector2 size = child->GetBoundsSize();
        const Vector2 offset = child->GetBoundsOffset();
        for (int corner = 0; corner < 4; ++corner) {
            // Bit 0 of corner chooses the sign in x and bit 1 in y: with size (2, 4), offset 0 and
            // scale 1, corner 1 is (1, -2).
            const Vector2 local{(offset.x + ((corner & 1) ? size.x : -size.x) / 2.0f) * world.scale.x,
                                (offset.y + ((corner & 2) ? size.y : -size.y) / 2.0f) * world.scale.y};
            const Vector2 turned = Transform2D::Rotate(local, world.angle);
            // The container's transform is undone in reverse order: position here, then angle,
            // then scale.
            const Vector2 relative{world.position.x + turned.x - own.position.x,
                                   world.position.y + turned.y - own.position.y};
            const Vector2 back = Transform2D::Rotate(relative, -own.angle);
            const Vector2 point{back.x / own.scale.x, back.y / own.scale.y};
            // The first point replaces the starting values, which would otherwise stretch the box:
            // a child spanning 3 to 4 would keep a low of 1.
            if (first) {
                low = high = point;
                first = false;
            } else {
                low = Vector2{std::min(low.x, point.x), std::min(low.y, point.y)};
                high = Vector2{std::max(high.x, point.x), std::max(high.y, point.y)};
            }
        }
    }
    // A low of (1, 2) and a high of (5, 4) give size (4, 2) and centre (3, 3).
    SetBounds(Vector2{high.x - low.x, high.y - low.y},
              Vector2{(high.x + low.x) / 2.0f, (high.y + low.y) / 2.0f});
}
}
