#version 300 es
// Instanced sprites: render matrix and alpha come from per-instance streams.
in vec4 a_Position;
in vec2 a_TexCoord;
in vec4 a_Color;
// Per instance.
in float alpha;
in mat4 renderMatrix;
uniform mat4 paramMatrix;
uniform mat4 worldMatrix;
out vec4 v_Color;
out vec2 v_TexCoord;
void main()
{
    gl_Position = paramMatrix * worldMatrix * renderMatrix * a_Position;
    v_Color = vec4(a_Color.rgb, a_Color.a * alpha);
    v_TexCoord = a_TexCoord;
}
