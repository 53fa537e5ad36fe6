#version 300 es
// Instanced OBJ models: the render matrix comes from a per-instance stream.
in vec4 a_Position;
in vec2 a_TexCoord;
in vec4 a_Color;
// Per instance.
in mat4 renderMatrix;
uniform mat4 paramMatrix;
out vec4 v_Color;
out vec2 v_TexCoord;
void main()
{
    gl_Position = paramMatrix * renderMatrix * a_Position;
    v_Color = a_Color;
    v_TexCoord = a_TexCoord;
}
