// User data: registration with the manager for as long as it lives.
#include "Nimbrel/Utils/NimbrelUserData.h"

#include "Nimbrel/Manager.h"
#include "Plinth/Plinth.h"

namespace Nimbrel
{
namespace Utils
{
NimbrelUserData::NimbrelUserData(const Object* owner, void* value) : Object(owner), m_Value(value)
{
    PLINTH_ASSERT(GetManager() != nullptr);
    GetManager()->AddUserData(this);
}

NimbrelUserData::~NimbrelUserData()
{
    GetManager()->RemoveUserData(this);
}
}
}
