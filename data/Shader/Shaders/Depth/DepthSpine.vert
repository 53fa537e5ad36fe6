#version 300 es
// Depth pass of Spine skeletons: the distance from the camera along its viewing direction.
in vec2 a_Position;
in vec2 a_TexCoord;
in vec4 a_Color;
// The bone's a, b, c, d and its world position.
in vec4 bone;
in vec2 offsetBone;
uniform mat4 paramMatrix;
uniform mat4 worldMatrix;
uniform mat4 position3D;
uniform float conversion;
uniform float cameraFar;
uniform vec3 cameraPos;
uniform vec3 cameraDir;
out float v_Alpha;
out vec2 v_TexCoord;
out float v_Depth;
// Skeleton pixels to layout units through the vertex's bone.
vec4 SpinePosition()
{
    vec2 world = vec2(dot(bone.xy, a_Position), dot(bone.zw, a_Position)) + offsetBone;
    return vec4(world * conversion, 0.0, 1.0);
}
// Distance along the viewing direction, 0 at the camera and 1 at cameraFar.
float LinearDepth(vec4 world)
{
    return dot(world.xyz - cameraPos, cameraDir) / cameraFar;
}
void main()
{
    vec4 world = worldMatrix * position3D * SpinePosition();
    gl_Position = paramMatrix * world;
    v_Depth = LinearDepth(world);
    v_Alpha = a_Color.a;
    v_TexCoord = a_TexCoord;
}
