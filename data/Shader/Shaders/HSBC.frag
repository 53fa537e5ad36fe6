#version 300 es
precision highp float;
// The texture times the vertex colour, with hue, saturation, brightness and contrast adjusted.
in vec4 v_Color;
in vec2 v_TexCoord;
uniform sampler2D paramTexture;
uniform float hue;
uniform float saturation;
uniform float brightness;
uniform float contrast;
out vec4 o_Color;
// Hue turns the colour about the grey axis by hue full turns; saturation, brightness and contrast
// are offsets from the unchanged colour, which all four at 0 leave as it is.
vec3 AdjustHSBC(vec3 colour)
{
    const vec3 kGreyAxis = vec3(0.57735027);
    const vec3 kLuma = vec3(0.299, 0.587, 0.114);
    float angle = hue * 6.28318531;
    float cosine = cos(angle);
    vec3 c = colour * cosine + cross(kGreyAxis, colour) * sin(angle) +
             kGreyAxis * dot(kGreyAxis, colour) * (1.0 - cosine);
    c = mix(vec3(dot(c, kLuma)), c, 1.0 + saturation);
    c += brightness;
    c = (c - 0.5) * (1.0 + contrast) + 0.5;
    return clamp(c, 0.0, 1.0);
}
void main()
{
    vec4 c = texture(paramTexture, v_TexCoord) * v_Color;
    o_Color = vec4(AdjustHSBC(c.rgb), c.a);
}
