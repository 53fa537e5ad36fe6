// Layout properties: names, type ids and the override chain.
#include "Framework/Layout/ovProperty.h"

#include "Plinth/Plinth.h"

namespace Orvane::Layout
{
IProperty::IProperty(const char* name, int32_t type, EPropertyStorage storage)
    : m_Name(name ? name : ""), m_Type(type), m_Storage(storage)
{}

// A copy stands alone: it never joins the original's chain.
IProperty::IProperty(const IProperty& other)
    : m_Name(other.m_Name), m_Type(other.m_Type), m_Storage(other.m_Storage)
{}

IProperty::~IProperty() = default;

int32_t IProperty::GetType() const
{
    return m_Type;
}

void IProperty::SetNext(IProperty* next)
{
    if (next == this)
        next = nullptr;
    if (next)
        CheckSameStorage(*next);
    m_Next = next;
}

IProperty* IProperty::GetNext() const
{
    return m_Next;
}

const IProperty* IProperty::LastOfChain() const
{
    const IProperty* last = this;
    while (last->m_Next)
        last = last->m_Next;
    return last;
}

void IProperty::CheckSameStorage(const IProperty& other) const
{
    if (other.m_Storage != m_Storage)
        PLINTH_FATAL("Property \"%s\" (type %d) cannot take the value of \"%s\" (type %d)", m_Name.CStr(),
                     static_cast<int>(m_Type), other.m_Name.CStr(), static_cast<int>(other.m_Type));
}

CStringProperty::CStringProperty(const char* name, int32_t type) : TPropertyValue(name, type, CString("")) {}

CStringProperty::CStringProperty(const char* name, const char* text, int32_t type)
    : TPropertyValue(name, type, CString(text ? text : ""))
{}

void CStringProperty::SetValue(const char* text)
{
    SetEffectiveStored(CString(text ? text : ""));
}

IProperty* CStringProperty::Clone() const
{
    return new CStringProperty(*this);
}
}
