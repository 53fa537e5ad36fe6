// The uniform and attribute names that the game's shader programs declare. Shared by the interface and
// vertex-configuration sources so that their names stay one list (sources of one folder share a
// compiler run in unity builds, where file-local copies would clash).
#pragma once

namespace KettleCore
{
namespace Render
{
namespace ShaderNames
{
inline constexpr const char* kParamMatrix = "paramMatrix";
inline constexpr const char* kRenderMatrix = "renderMatrix";
inline constexpr const char* kWorldMatrix = "worldMatrix";
inline constexpr const char* kParamTexture = "paramTexture";
inline constexpr const char* kPosition3D = "position3D";
inline constexpr const char* kAlpha = "alpha";
inline constexpr const char* kCameraNear = "cameraNear";
inline constexpr const char* kCameraFar = "cameraFar";
inline constexpr const char* kCameraPos = "cameraPos";
inline constexpr const char* kCameraDir = "cameraDir";
inline constexpr const char* kConversion = "conversion";
inline constexpr const char* kHue = "hue";
inline constexpr const char* kSaturation = "saturation";
inline constexpr const char* kBrightness = "brightness";
inline constexpr const char* kContrast = "contrast";
inline constexpr const char* kDepthTexture = "depthTexture";
inline constexpr const char* kTapOffset = "tapOffset";
inline constexpr const char* kNearPlane = "nearPlane";
inline constexpr const char* kFarPlane = "farPlane";
inline constexpr const char* kBrightnessIn = "brightnessIn";
inline constexpr const char* kSaturationIn = "saturationIn";

inline constexpr const char* kPosition = "a_Position";
inline constexpr const char* kTexCoord = "a_TexCoord";
inline constexpr const char* kColor = "a_Color";
inline constexpr const char* kBone = "bone";
inline constexpr const char* kOffsetBone = "offsetBone";
}
}
}
