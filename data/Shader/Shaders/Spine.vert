#version 300 es
// A Spine skeleton's vertices, placed by their bones and the instance's matrix.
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
uniform float alpha;
out vec4 v_Color;
out vec2 v_TexCoord;
// Skeleton pixels to layout units through the vertex's bone.
vec4 SpinePosition()
{
    vec2 world = vec2(dot(bone.xy, a_Position), dot(bone.zw, a_Position)) + offsetBone;
    return vec4(world * conversion, 0.0, 1.0);
}
void main()
{
    gl_Position = paramMatrix * worldMatrix * position3D * SpinePosition();
    v_Color = vec4(a_Color.rgb, a_Color.a * alpha);
    v_TexCoord = a_TexCoord;
}
