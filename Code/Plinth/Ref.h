// The engine's reference-counted handle. A handle is one pointer to a node that holds the object and
// its count; every node of one handle type sits in a circular list whose head, a shared sentinel, is
// also the null handle and counts the live nodes. The last handle released deletes the object
// through its virtual destructor. Copying shares the node; moving leaves the null handle behind.
//
// Counts and the list are plain fields: handles are used on the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace Plinth
{
template <class T> class Ref
{
public:
    Ref() noexcept : m_Node(&Sentinel()) {}
    // Takes the object over with a count of 1; a null object gives the null handle.
    explicit Ref(T* object) : m_Node(&Sentinel())
    {
        if (object == nullptr)
            return;
        Node& head = Sentinel();
        Node* node = new Node;
        node->object = object;
        node->count = 1;
        node->previous = &head;
        node->next = head.next;
        head.next->previous = node;
        head.next = node;
        ++head.liveNodes;
        m_Node = node;
    }
    Ref(const Ref& other) noexcept : m_Node(other.m_Node)
    {
        if (m_Node != &Sentinel())
            ++m_Node->count;
    }
    Ref(Ref&& other) noexcept : m_Node(other.m_Node) { other.m_Node = &Sentinel(); }
    ~Ref() { Release(); }

    Ref& operator=(const Ref& other) noexcept
    {
        Ref copy(other);
        Swap(copy);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        if (this != &other) {
            Release();
            m_Node = other.m_Node;
            other.m_Node = &Sentinel();
        }
        return *this;
    }

    void Swap(Ref& other) noexcept { std::swap(m_Node, other.m_Node); }
    void Reset() noexcept
    {
        Release();
        m_Node = &Sentinel();
    }

    T* Get() const noexcept { return IsNull() ? nullptr : m_Node->object; }
    T* operator->() const noexcept { return Get(); }
    T& operator*() const noexcept { return *Get(); }
    bool IsNull() const noexcept { return m_Node == &Sentinel(); }
    explicit operator bool() const noexcept { return !IsNull(); }
    // Handles to the same node; two null handles are equal.
    bool operator==(const Ref& other) const noexcept { return m_Node == other.m_Node; }
    bool operator!=(const Ref& other) const noexcept { return m_Node != other.m_Node; }
    // Handles sharing this one's node, itself included; 0 for the null handle.
    int32_t GetCount() const noexcept { return IsNull() ? 0 : m_Node->count; }

    // Live nodes of this handle type.
    static size_t GetLiveNodeCount() noexcept { return Sentinel().liveNodes; }

private:
    struct Node
    {
        Node* previous;
        Node* next;
        // The sentinel keeps the live-node number where a node keeps its object.
        union {
            T* object;
            size_t liveNodes;
        };
        int32_t count;
    };

    // The head made on first use, pointing at itself: an empty circle.
    struct Head : Node
    {
        Head() noexcept
        {
            this->previous = this;
            this->next = this;
            this->liveNodes = 0;
            this->count = 0;
        }
    };
    static Node& Sentinel() noexcept
    {
        static Head head;
        return head;
    }

    void Release() noexcept
    {
        Node& head = Sentinel();
        if (m_Node == &head || --m_Node->count > 0)
            return;
        Node* node = m_Node;
        m_Node = &head;
        node->previous->next = node->next;
        node->next->previous = node->previous;
        --head.liveNodes;
        T* object = node->object;
        delete node;
        delete object;
    }

    Node* m_Node;
};

// A handle to a new T; R is the handle type (an attribute made as its base's handle).
template <class R, class T, class... Args> Ref<R> MakeRef(Args&&... args)
{
    return Ref<R>(new T(std::forward<Args>(args)...));
}
}
