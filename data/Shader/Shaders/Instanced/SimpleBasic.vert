#version 300 es
// Untinted textured geometry placed by a per-instance matrix.
in vec3 a_Position;
in vec2 a_TexCoord;
// Per instance.
in mat4 renderMatrix;
out vec2 v_TexCoord;
void main()
{
    gl_Position = renderMatrix * vec4(a_Position, 1.0);
    v_TexCoord = a_TexCoord;
}
