// What the camera classes' method tables share: the Vector3 tables scripts pass for the four-float
// camera vectors (w is 0 on the way in and dropped on the way out), and the base-class handle.
#pragma once

#include "Core/Camera/sh_CameraController.h"
#include "Framework/Core/Script/Lua/ovLuaBinding.h"
#include "Plinth/PlinthMath.h"

namespace KettleCore
{
namespace Camera
{
struct CameraVector
{
    float x;
    float y;
    float z;
};

inline Plinth::V4 FromScript(const CameraVector& v)
{
    return {v.x, v.y, v.z, 0.0f};
}

inline CameraVector ToScript(const Plinth::V4& v)
{
    return {v.x, v.y, v.z};
}

// "GetBaseController": the same object, typed as the base controller for the script.
template <typename C> CameraController* GetBaseController(C* controller)
{
    return controller;
}
}
}

template <> struct Orvane::LuaValueType<KettleCore::Camera::CameraVector> : Orvane::LuaVector3Type
{
};
