#version 300 es
precision highp float;
// Writes the linear depth; texels that are mostly transparent leave no depth.
in float v_Alpha;
in vec2 v_TexCoord;
in float v_Depth;
uniform sampler2D paramTexture;
out vec4 o_Color;
void main()
{
    if (texture(paramTexture, v_TexCoord).a * v_Alpha < 0.5)
        discard;
    float depth = clamp(v_Depth, 0.0, 1.0);
    gl_FragDepth = depth;
    o_Color = vec4(vec3(depth), 1.0);
}
