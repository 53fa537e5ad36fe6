#version 300 es
// A sprite placed by its instance's render matrix, tinted by its vertex colour and alpha.
in vec4 a_Position;
in vec2 a_TexCoord;
in vec4 a_Color;
uniform mat4 paramMatrix;
uniform mat4 worldMatrix;
uniform mat4 renderMatrix;
uniform float alpha;
out vec4 v_Color;
out vec2 v_TexCoord;
void main()
{
    gl_Position = paramMatrix * worldMatrix * renderMatrix * a_Position;
    v_Color = vec4(a_Color.rgb, a_Color.a * alpha);
    v_TexCoord = a_TexCoord;
}
