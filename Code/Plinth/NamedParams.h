// Named shader parameters: typed values (float, vectors, matrix, texture) found by name in a
// parameter list, each with a change counter and an optional updater that refreshes it on demand,
// and prototypes from which owners instantiate private copies into their own lists.
//
// Reading: run the updater (RunUpdater), read the value, compare the counter with the one seen
// last. Writing: change the value, then bump the counter (SetValue does both).
// Lists are main-thread objects without a lock.
#pragma once

#include "Plinth/PlinthMath.h"

#include <cstdint>

namespace Plinth::VideoMemory
{
class CTextureBase;
}

namespace Plinth
{
enum EParamType : uint8_t
{
    paramtype_Float = 1,
    paramtype_V2 = 2,
    paramtype_V3 = 3,
    paramtype_V4 = 4,
    paramtype_M4 = 16,
    paramtype_M4Arr = 17,
    paramtype_Tex = 32,
    paramtype_TexRT = 33,
    paramtype_TexCube = 38,
};

class CNamedProto;
class NamedParamList;

class CNamedParamBase
{
public:
    // The object owns its name and frees it with free() when destroyed.
    static constexpr uint32_t kFlagOwnsName = 1u << 0;
    static constexpr uint32_t kFlagPrototype = 1u << 1;

    virtual ~CNamedParamBase();
    CNamedParamBase(const CNamedParamBase&) = delete;
    CNamedParamBase& operator=(const CNamedParamBase&) = delete;

    const char* GetName() const { return m_Name; }
    EParamType GetType() const { return m_Type; }
    uint32_t GetFlags() const { return m_Flags; }
    bool IsPrototype() const { return (m_Flags & kFlagPrototype) != 0; }

protected:
    CNamedParamBase(const char* name, EParamType type, uint32_t flags);

private:
    const char* m_Name;
    EParamType m_Type;
    uint32_t m_Flags;
};

class CNamedParam : public CNamedParamBase
{
public:
    class CUpdater
    {
    public:
        virtual ~CUpdater() = default;
        // Brings the parameter's value up to date, bumping its counter when it changed.
        virtual void Update(CNamedParam* param) = 0;
    };

    CNamedProto* GetPrototype() const { return m_Prototype; }
    void SetPrototype(CNamedProto* prototype) { m_Prototype = prototype; }
    int32_t GetVersion() const { return m_Version; }
    void BumpVersion() { ++m_Version; }
    // The updater is not owned: whoever attaches one detaches and deletes it.
    CUpdater* GetUpdater() const { return m_Updater; }
    void SetUpdater(CUpdater* updater) { m_Updater = updater; }
    // The first step of every read.
    void RunUpdater()
    {
        if (m_Updater)
            m_Updater->Update(this);
    }

protected:
    CNamedParam(const char* name, EParamType type, uint32_t flags, CNamedProto* prototype)
        : CNamedParamBase(name, type, flags), m_Prototype(prototype)
    {}

private:
    CNamedProto* m_Prototype;
    int32_t m_Version = 0;
    CUpdater* m_Updater = nullptr;
};

namespace NamedParams
{
// Fatal "Wrong type. ..." unless the entry is a parameter (or, asProto, a prototype) of the type.
void CheckEntryType(const CNamedParamBase* entry, EParamType type, bool asProto);
}

template <EParamType kType, typename T> class CNamedParamTyped : public CNamedParam
{
public:
    static constexpr EParamType kParamType = kType;
    using ValueType = T;

    CNamedParamTyped(const char* name, uint32_t flags, CNamedProto* prototype, const T& value)
        : CNamedParam(name, kType, flags, prototype), m_Value(value)
    {}

    const T& GetValue() const { return m_Value; }
    // For writers that change the value in place; they bump the counter afterwards.
    T& GetValue() { return m_Value; }
    void SetValue(const T& value)
    {
        m_Value = value;
        BumpVersion();
    }

    // Null for null; fatal when the entry is not a parameter of this type.
    static CNamedParamTyped* Cast(CNamedParamBase* entry)
    {
        if (!entry)
            return nullptr;
        NamedParams::CheckEntryType(entry, kType, false);
        return static_cast<CNamedParamTyped*>(entry);
    }

private:
    T m_Value;
};

using CNamedParamFloat = CNamedParamTyped<paramtype_Float, float>;
using CNamedParamV2 = CNamedParamTyped<paramtype_V2, V2>;
using CNamedParamV3 = CNamedParamTyped<paramtype_V3, V3>;
using CNamedParamV4 = CNamedParamTyped<paramtype_V4, V4>;
using CNamedParamM4 = CNamedParamTyped<paramtype_M4, M4>;

class CNamedParamTexFlags
{
public:
    uint64_t GetTextureFlags() const { return m_TextureFlags; }
    void SetTextureFlags(uint64_t flags) { m_TextureFlags = flags; }

private:
    uint64_t m_TextureFlags = 0;
};

// A texture reference (not owned) and its flags word; the reference starts null.
template <EParamType kType> class CNamedParamTexture : public CNamedParam, public CNamedParamTexFlags
{
public:
    static constexpr EParamType kParamType = kType;

    CNamedParamTexture(const char* name, uint32_t flags) : CNamedParam(name, kType, flags, nullptr) {}

    VideoMemory::CTextureBase* GetTexture() const { return m_Texture; }
    void SetTexture(VideoMemory::CTextureBase* texture)
    {
        m_Texture = texture;
        BumpVersion();
    }

    static CNamedParamTexture* Cast(CNamedParamBase* entry)
    {
        if (!entry)
            return nullptr;
        NamedParams::CheckEntryType(entry, kType, false);
        return static_cast<CNamedParamTexture*>(entry);
    }

private:
    VideoMemory::CTextureBase* m_Texture = nullptr;
};

using CNamedParamTex = CNamedParamTexture<paramtype_Tex>;
using CNamedParamTexCube = CNamedParamTexture<paramtype_TexCube>;

// A prototype; of type M4Arr it is a plain CNamedProto without a default.
class CNamedProto : public CNamedParamBase
{
public:
    class CInstancer
    {
    public:
        virtual ~CInstancer() = default;
        // Creates the parameter for the prototype and places it in the list.
        virtual CNamedParam* Instantiate(CNamedProto* prototype, NamedParamList& list) = 0;
        // Undoes what Instantiate attached to the parameter; the parameter is deleted afterwards.
        virtual void Release(CNamedParam* param) = 0;
    };

    CNamedProto(const char* name, EParamType type, uint32_t flags) : CNamedParamBase(name, type, flags) {}

    // The instancer is not owned.
    CInstancer* GetInstancer() const { return m_Instancer; }
    void SetInstancer(CInstancer* instancer) { m_Instancer = instancer; }

private:
    CInstancer* m_Instancer = nullptr;
};

template <EParamType kType, typename T> class CNamedProtoTyped : public CNamedProto
{
public:
    static constexpr EParamType kParamType = kType;
    using ValueType = T;

    // The default starts all zero (a zero matrix, not the identity).
    CNamedProtoTyped(const char* name, uint32_t flags) : CNamedProto(name, kType, flags), m_Default() {}

    const T& GetDefault() const { return m_Default; }
    void SetDefault(const T& value) { m_Default = value; }

    static CNamedProtoTyped* Cast(CNamedParamBase* entry)
    {
        if (!entry)
            return nullptr;
        NamedParams::CheckEntryType(entry, kType, true);
        return static_cast<CNamedProtoTyped*>(entry);
    }

private:
    T m_Default;
};

using CNamedProtoFloat = CNamedProtoTyped<paramtype_Float, float>;
using CNamedProtoV2 = CNamedProtoTyped<paramtype_V2, V2>;
using CNamedProtoV3 = CNamedProtoTyped<paramtype_V3, V3>;
using CNamedProtoV4 = CNamedProtoTyped<paramtype_V4, V4>;
using CNamedProtoM4 = CNamedProtoTyped<paramtype_M4, M4>;

// A singly linked list that owns its entries. New entries go to the front, so a walk meets the
// most recent first. Names are unique within a list (parameters and prototypes alike); the
// NamedParams operations keep them so.
class NamedParamList
{
public:
    struct Node
    {
        CNamedParamBase* entry;
        Node* next;
    };

    NamedParamList() = default;
    ~NamedParamList() { DestroyAll(); }
    NamedParamList(const NamedParamList&) = delete;
    NamedParamList& operator=(const NamedParamList&) = delete;

    const Node* GetHead() const { return m_Head; }
    uint32_t GetCount() const { return m_Count; }

    // Takes ownership. Callers have checked that the name is not in the list yet.
    void PushFront(CNamedParamBase* entry);

    // In list order: a parameter whose prototype has an instancer is released through it, then
    // each entry is deleted (with its owned name). The list is empty afterwards.
    void DestroyAll();

private:
    Node* m_Head = nullptr;
    uint32_t m_Count = 0;
};

namespace NamedParams
{
// "Unknown" for a code outside the table.
const char* GetTypeName(EParamType type);

// The entry of that name, or null. An entry of another type is fatal.
CNamedParamBase* Find(const NamedParamList& list, EParamType type, const char* name);
// The entry of that name, or null; no type check.
CNamedParamBase* FindByName(const NamedParamList& list, const char* name);
// The first entry of that name in lists[0..count), no type check; null when none has it.
CNamedParamBase* FindProtoInLists(const char* name, const NamedParamList* const* lists, uint32_t count);

// Each create operation is fatal when the name is already in the list and pushes the new entry to
// the front. Names are copied (the entry owns the copy).
// Types Float, V2, V3, V4, M4 (zero value), Tex and TexCube (null texture, zero flags).
CNamedParam* CreateParam(NamedParamList& list, EParamType type, const char* name);
// Types Float, V2, V3, V4, M4 (zero default) and M4Arr (no default).
CNamedProto* CreateProto(NamedParamList& list, EParamType type, const char* name);
// Through the prototype's instancer when it has one; otherwise a typed parameter (Float, V2, V3,
// V4, M4) that shares the prototype's name (so it must not outlive the prototype) and starts with
// a copy of its default.
CNamedParam* CreateParamFromProto(NamedParamList& list, CNamedProto* prototype);
// Find in the list; else the first entry of the name in the extra lists (type checked); else a
// new prototype in the list.
CNamedParamBase* FindOrCreateProto(NamedParamList& list, EParamType type, const char* name,
                                   const NamedParamList* const* lists, uint32_t count);
}
}
