// Named parameter lists: look-ups are linear walks with strcmp; consumers look a parameter up once
// and keep the pointer.
#include "Plinth/NamedParams.h"

#include "Plinth/Plinth.h"

#include <cstdlib>
#include <cstring>

namespace Plinth
{
namespace
{
const char* KindName(const CNamedParamBase* entry)
{
    return entry->IsPrototype() ? "Prototype" : "Parameter";
}

char* CopyName(const char* name)
{
    const size_t size = std::strlen(name) + 1;
    char* copy = static_cast<char*>(std::malloc(size));
    if (!copy)
        PLINTH_FATAL("Out of memory copying parameter name \"%s\"", name);
    std::memcpy(copy, name, size);
    return copy;
}

void CheckNotRegistered(const NamedParamList& list, const char* name)
{
    if (const CNamedParamBase* existing = NamedParams::FindByName(list, name))
        PLINTH_FATAL("%s \"%s\"(%s) was already registered", KindName(existing), name,
                     NamedParams::GetTypeName(existing->GetType()));
}

void CheckFoundType(const CNamedParamBase* entry, EParamType type)
{
    if (entry->GetType() != type)
        PLINTH_FATAL("%s \"%s\" has type %s instead of requested %s", KindName(entry), entry->GetName(),
                     NamedParams::GetTypeName(entry->GetType()), NamedParams::GetTypeName(type));
}

template <typename Param>
CNamedParam* NewTypedParam(const char* name, uint32_t flags, CNamedProto* prototype,
                           const typename Param::ValueType& value)
{
    return new Param(name, flags, prototype, value);
}

// A parameter of a prototype's type starting from its default; null for a type without a default.
CNamedParam* NewParamFromDefault(CNamedProto* prototype)
{
    const char* name = prototype->GetName();
    switch (prototype->GetType()) {
    case paramtype_Float:
        return NewTypedParam<CNamedParamFloat>(name, 0, prototype,
                                               CNamedProtoFloat::Cast(prototype)->GetDefault());
    case paramtype_V2:
        return NewTypedParam<CNamedParamV2>(name, 0, prototype, CNamedProtoV2::Cast(prototype)->GetDefault());
    case paramtype_V3:
        return NewTypedParam<CNamedParamV3>(name, 0, prototype, CNamedProtoV3::Cast(prototype)->GetDefault());
    case paramtype_V4:
        return NewTypedParam<CNamedParamV4>(name, 0, prototype, CNamedProtoV4::Cast(prototype)->GetDefault());
    case paramtype_M4:
        return NewTypedParam<CNamedParamM4>(name, 0, prototype, CNamedProtoM4::Cast(prototype)->GetDefault());
    default:
        return nullptr;
    }
}
}

CNamedParamBase::CNamedParamBase(const char* name, EParamType type, uint32_t flags)
    : m_Name(name), m_Type(type), m_Flags(flags)
{}

CNamedParamBase::~CNamedParamBase()
{
    if (m_Flags & kFlagOwnsName)
        std::free(const_cast<char*>(m_Name));
}

void NamedParamList::PushFront(CNamedParamBase* entry)
{
    m_Head = new Node{entry, m_Head};
    ++m_Count;
}

void NamedParamList::DestroyAll()
{
    Node* node = m_Head;
    m_Head = nullptr;
    m_Count = 0;
    while (node) {
        CNamedParamBase* entry = node->entry;
        if (!entry->IsPrototype()) {
            auto* param = static_cast<CNamedParam*>(entry);
            if (param->GetPrototype() && param->GetPrototype()->GetInstancer())
                param->GetPrototype()->GetInstancer()->Release(param);
        }
        delete entry;
        Node* next = node->next;
        delete node;
        node = next;
    }
}

namespace NamedParams
{
void CheckEntryType(const CNamedParamBase* entry, EParamType type, bool asProto)
{
    if (entry->GetType() != type || entry->IsPrototype() != asProto)
        PLINTH_FATAL("Wrong type. \"%s\" is %s instead of requested %s.", entry->GetName(),
                     GetTypeName(entry->GetType()), GetTypeName(type));
}

const char* GetTypeName(EParamType type)
{
    switch (type) {
    case paramtype_Float:
        return "paramtype_Float";
    case paramtype_V2:
        return "paramtype_V2";
    case paramtype_V3:
        return "paramtype_V3";
    case paramtype_V4:
        return "paramtype_V4";
    case paramtype_M4:
        return "paramtype_M4";
    case paramtype_M4Arr:
        return "paramtype_M4Arr";
    case paramtype_Tex:
        return "paramtype_Tex";
    case paramtype_TexRT:
        return "paramtype_TexRT";
    case paramtype_TexCube:
        return "paramtype_TexCube";
    }
    return "Unknown";
}

CNamedParamBase* FindByName(const NamedParamList& list, const char* name)
{
    for (const NamedParamList::Node* node = list.GetHead(); node; node = node->next) {
        if (std::strcmp(node->entry->GetName(), name) == 0)
            return node->entry;
    }
    return nullptr;
}

CNamedParamBase* Find(const NamedParamList& list, EParamType type, const char* name)
{
    CNamedParamBase* entry = FindByName(list, name);
    if (entry)
        CheckFoundType(entry, type);
    return entry;
}

CNamedParamBase* FindProtoInLists(const char* name, const NamedParamList* const* lists, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (CNamedParamBase* entry = FindByName(*lists[i], name))
            return entry;
    }
    return nullptr;
}

CNamedParam* CreateParam(NamedParamList& list, EParamType type, const char* name)
{
    CheckNotRegistered(list, name);
    const uint32_t flags = CNamedParamBase::kFlagOwnsName;
    CNamedParam* param = nullptr;
    switch (type) {
    case paramtype_Float:
        param = NewTypedParam<CNamedParamFloat>(CopyName(name), flags, nullptr, 0.0f);
        break;
    case paramtype_V2:
        param = NewTypedParam<CNamedParamV2>(CopyName(name), flags, nullptr, V2{});
        break;
    case paramtype_V3:
        param = NewTypedParam<CNamedParamV3>(CopyName(name), flags, nullptr, V3{});
        break;
    case paramtype_V4:
        param = NewTypedParam<CNamedParamV4>(CopyName(name), flags, nullptr, V4{});
        break;
    case paramtype_M4:
        param = NewTypedParam<CNamedParamM4>(CopyName(name), flags, nullptr, M4{});
        break;
    case paramtype_Tex:
        param = new CNamedParamTex(CopyName(name), flags);
        break;
    case paramtype_TexCube:
        param = new CNamedParamTexCube(CopyName(name), flags);
        break;
    case paramtype_M4Arr:
        PLINTH_FATAL("Use CreateParamM4Arr and set number of elements");
    default:
        PLINTH_FATAL("Unsupported type %s", GetTypeName(type));
    }
    list.PushFront(param);
    return param;
}

CNamedProto* CreateProto(NamedParamList& list, EParamType type, const char* name)
{
    CheckNotRegistered(list, name);
    const uint32_t flags = CNamedParamBase::kFlagOwnsName | CNamedParamBase::kFlagPrototype;
    CNamedProto* proto = nullptr;
    switch (type) {
    case paramtype_Float:
        proto = new CNamedProtoFloat(CopyName(name), flags);
        break;
    case paramtype_V2:
        proto = new CNamedProtoV2(CopyName(name), flags);
        break;
    case paramtype_V3:
        proto = new CNamedProtoV3(CopyName(name), flags);
        break;
    case paramtype_V4:
        proto = new CNamedProtoV4(CopyName(name), flags);
        break;
    case paramtype_M4:
        proto = new CNamedProtoM4(CopyName(name), flags);
        break;
    case paramtype_M4Arr:
        proto = new CNamedProto(CopyName(name), type, flags);
        break;
    default:
        PLINTH_FATAL("Unsupported type %s", GetTypeName(type));
    }
    list.PushFront(proto);
    return proto;
}

CNamedParam* CreateParamFromProto(NamedParamList& list, CNamedProto* prototype)
{
    CheckNotRegistered(list, prototype->GetName());
    if (CNamedProto::CInstancer* instancer = prototype->GetInstancer()) {
        CNamedParam* param = instancer->Instantiate(prototype, list);
        PLINTH_ASSERT(param != nullptr);
        param->SetPrototype(prototype);
        return param;
    }
    CNamedParam* param = NewParamFromDefault(prototype);
    if (!param)
        PLINTH_FATAL("Unsupported type %s", GetTypeName(prototype->GetType()));
    list.PushFront(param);
    return param;
}

CNamedParamBase* FindOrCreateProto(NamedParamList& list, EParamType type, const char* name,
                                   const NamedParamList* const* lists, uint32_t count)
{
    if (CNamedParamBase* entry = Find(list, type, name))
        return entry;
    if (CNamedParamBase* entry = FindProtoInLists(name, lists, count)) {
        CheckFoundType(entry, type);
        return entry;
    }
    return CreateProto(list, type, name);
}
}
}
