// The cart camera controller's method table, "LuaExposed.Skyhaul::CartCameraController". Its own handle
// offers only these methods; GetBaseController gives the base controller's handle of the same object.
// SetCart and SetupCabinAnimation take nil for no cart and no waypoint.
#include "Src/Flight/sh_CartCameraController.h"

#include "Core/Camera/sh_AnimatedCameraController.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Src/Flight/Aircraft/sh_Plane.h"
#include "Src/Flight/sh_Cart.h"
#include "Src/Flight/sh_Waypoint.h"

namespace Skyhaul
{
namespace CartCameraScript
{
// A handle of C, or nil for null.
template <typename C> struct HandleOrNil
{
    // Null stands for a nil argument; a value of the wrong type is rejected by the parameter
    // conversion below and does not arrive here as null.
    C* object;
};

// The offset table, pushed as the table itself.
struct OffsetTable
{
    // Points at the controller's own member, so it holds only while that controller lives.
    const Orvane::LuaObject* table;
};
}
}

namespace Orvane
{
// Lets a bound function tell an intended nil from a bad argument. Check and TryGet both accept
// nil, while Get relies on the value already having the right type or being nil.
template <typename C> struct LuaParameter<Skyhaul::CartCameraScript::HandleOrNil<C>>
{
    using Value = Skyhaul::CartCameraScript::HandleOrNil<C>;
    static bool Check(lua_State* l, int index) { return lua_isnil(l, index) || LuaIsType<C>(l, index); }
    static Value Get(lua_State* l, int index)
    {
        // Nil is sorted out before the cast, so LuaCastTable is asked about non-nil values alone.
        return Value{lua_isnil(l, index) ? nullptr : LuaCastTable<C>(l, index)};
    }
    // Anything but nil goes through the handle cast, whose "Failed to cast table" a non-handle raises.
    static bool TryGet(lua_State* l, int index, Value& out)
    {
        // Success and the pointer are separate answers: nil returns true with a null object,
        // whereas a cast that yields null returns false.
        if (lua_isnil(l, index)) {
            out.object = nullptr;
            return true;
        }
        out.object = LuaCastTable<C>(l, index);
        return out.object != nullptr;
    }
    static const char* TypeName() { return C::GetLuaClassDef().name.c_str(); }
};

template <> struct LuaResult<Skyhaul::CartCameraScript::OffsetTable>
{
    // Leaves one value on the stack, the referenced table, so a script that keeps it sees the
    // fields change on later calls.
    static void Push(lua_State* l, Skyhaul::CartCameraScript::OffsetTable value) { value.table->Push(l); }
};
}

namespace Skyhaul
{
namespace CartCameraScript
{
using KettleCore::Camera::CameraController;

CameraController* GetBaseController(CartCameraController* controller)
{
    // The implicit conversion to the base pointer is the whole work. The declared return type
    // matters, since it makes the binding see a CameraController instead of the derived class.
    return controller;
}

CameraController* GetCabinCameraBaseController(CartCameraController* controller)
{
    // The cabin animation is made in the controller's constructor and kept until its destructor,
    // so there is an object here even before SetupCabinAnimation has loaded a track.
    return controller->GetCabinAnimation();
}

OffsetTable GetCameraAnimationOffset(CartCameraController* controller)
{
    // The method returns a reference to a member, so taking its address is valid after the call.
    // It also writes the current x, y and z into the table before the push.
    return OffsetTable{&controller->GetCameraAnimationOffset()};
}

void SetCart(CartCameraController* controller, HandleOrNil<Cart> cart)
{
    // Unwraps the handle; a nil from the script reaches the controller as a null cart, which
    // clears the cart and leaves the follower alone.
    controller->SetCart(cart.object);
}

void SetupCabinAnimation(CartCameraController* controller, const char* name, HandleOrNil<Waypoint> waypoint)
{
    // A nil waypoint becomes null, for which the controller measures the track's start from the
    // origin.
    controller->SetupCabinAnimation(name, waypoint.object);
}

float GetAnimationPosOffsetX(CartCameraController* controller)
{
    // This and the getters below read what the last Update stored, so a script that asks before
    // the frame's update sees the previous frame's values.
    return controller->GetPositionOffset().x;
}

float GetAnimationPosOffsetY(CartCameraController* controller)
{
    return controller->GetPositionOffset().y;
}

float GetAnimationLookAtOffsetX(CartCameraController* controller)
{
    return controller->GetLookAtOffset().x;
}

float GetAnimationLookAtOffsetY(CartCameraController* controller)
{
    return controller->GetLookAtOffset().y;
}

float GetAnimationUpDirX(CartCameraController* controller)
{
    return controller->GetUpDirection().x;
}

float GetAnimationUpDirY(CartCameraController* controller)
{
    return controller->GetUpDirection().y;
}
}

const Orvane::LuaClassDef& CartCameraController::GetLuaClassDef()
{
    namespace S = CartCameraScript;
    // Built once, on the first call, and returned by reference afterwards. Method binds a member
    // function directly; SelfFunction binds a free function whose first parameter is the
    // controller, used where an argument or result needs converting. The strings are the names
    // scripts call, and they need not match the C++ ones: GetCamFovOffset runs GetFovOffset.
    static const Orvane::LuaClassDef def =
        Orvane::LuaClassBuilder<CartCameraController>("Skyhaul::CartCameraController")
            .Method("AddCameraAnimation", &CartCameraController::AddCameraAnimation)
            .SelfFunction("GetBaseController", &S::GetBaseController)
            .SelfFunction("GetCabinCameraBaseController", &S::GetCabinCameraBaseController)
            .Method("GetCameraAnimationController", &CartCameraController::GetCameraAnimationController)
            .SelfFunction("GetCameraAnimationOffset", &S::GetCameraAnimationOffset)
            .SelfFunction("SetCart", &S::SetCart)
            .Method("SetPlane", &CartCameraController::SetPlane)
            .SelfFunction("SetupCabinAnimation", &S::SetupCabinAnimation)
            .Method("StartCameraAnimation", &CartCameraController::StartCameraAnimation)
            .Method("GetAnimationAngle", &CartCameraController::GetAnimationAngle)
            .SelfFunction("GetAnimationPosOffsetX", &S::GetAnimationPosOffsetX)
            .SelfFunction("GetAnimationPosOffsetY", &S::GetAnimationPosOffsetY)
            .SelfFunction("GetAnimationLookAtOffsetX", &S::GetAnimationLookAtOffsetX)
            .SelfFunction("GetAnimationLookAtOffsetY", &S::GetAnimationLookAtOffsetY)
            .SelfFunction("GetAnimationUpDirX", &S::GetAnimationUpDirX)
            .SelfFunction("GetAnimationUpDirY", &S::GetAnimationUpDirY)
            .Method("GetCamFovOffset", &CartCameraController::GetFovOffset)
            .Method("GetCameraAnimationLength", &CartCameraController::GetCameraAnimationLength)
            .Build();
    return def;
}
}
