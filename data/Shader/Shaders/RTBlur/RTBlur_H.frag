#version 300 es
precision highp float;
// One horizontal pass of the depth-aware blur: the farther a pixel, the wider its nine
// taps; taps much nearer or farther than the pixel weigh less, so edges do not bleed. The four
// taps of a side lie within two texels at the widest, so one filtered tap at their weighted
// middle reads what they read: three colour and three depth reads a pixel instead of nine each,
// which on a software rasteriser is most of the frame.
in vec4 v_Color;
in vec2 v_TexCoord;
uniform sampler2D paramTexture;
// Depth values need more than the samplers' default precision.
uniform highp sampler2D depthTexture;
uniform float tapOffset;
uniform float nearPlane;
uniform float farPlane;
out vec4 o_Color;
const vec2 kAxis = vec2(1.0, 0.0);
// The nine taps' weights: the centre's, then one side's four taps at 1, 2, 3 and 4 spreads summed,
// and their weighted middle in spreads.
const float kCentreWeight = 0.22702703;
const float kSideWeight = 0.38648649;
const float kSideMiddle = 1.72027972;
// The eye distance of a depth-buffer value of a perspective projection.
float EyeDistance(vec2 uv)
{
    float z = textureLod(depthTexture, uv, 0.0).r * 2.0 - 1.0;
    return 2.0 * nearPlane * farPlane / (farPlane + nearPlane - z * (farPlane - nearPlane));
}
void main()
{
    float centre = EyeDistance(v_TexCoord);
    float spread = tapOffset * clamp(centre / farPlane, 0.0, 1.0);
    vec2 step = kAxis * spread * kSideMiddle;
    vec2 before = v_TexCoord - step;
    vec2 after = v_TexCoord + step;
    float weightBefore = kSideWeight / (1.0 + abs(EyeDistance(before) - centre));
    float weightAfter = kSideWeight / (1.0 + abs(EyeDistance(after) - centre));
    vec4 sum = textureLod(paramTexture, v_TexCoord, 0.0) * kCentreWeight +
               textureLod(paramTexture, before, 0.0) * weightBefore +
               textureLod(paramTexture, after, 0.0) * weightAfter;
    o_Color = sum / (kCentreWeight + weightBefore + weightAfter) * v_Color;
}
