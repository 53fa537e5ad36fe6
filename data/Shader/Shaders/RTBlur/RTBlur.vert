#version 300 es
// A full-target quad of the depth-aware blur.
in vec4 a_Position;
in vec2 a_TexCoord;
in vec4 a_Color;
uniform mat4 paramMatrix;
uniform mat4 renderMatrix;
out vec4 v_Color;
out vec2 v_TexCoord;
void main()
{
    gl_Position = paramMatrix * renderMatrix * a_Position;
    v_Color = a_Color;
    v_TexCoord = a_TexCoord;
}
