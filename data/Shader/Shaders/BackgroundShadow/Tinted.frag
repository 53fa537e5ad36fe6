#version 300 es
precision highp float;
// The texture times the vertex colour (alpha included).
in vec4 v_Color;
in vec2 v_TexCoord;
uniform sampler2D paramTexture;
out vec4 o_Color;
void main()
{
    o_Color = texture(paramTexture, v_TexCoord) * v_Color;
}
