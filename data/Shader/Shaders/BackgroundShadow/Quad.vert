#version 300 es
// A screen quad over the engine's textured vertex.
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_TexCoord;
uniform mat4 paramMatrix;
out vec4 v_Color;
out vec2 v_TexCoord;
void main()
{
    gl_Position = paramMatrix * vec4(a_Position, 1.0);
    v_Color = a_Color;
    v_TexCoord = a_TexCoord;
}
