#version 300 es
precision highp float;
// One horizontal pass of the depth-aware blur: the farther a pixel, the wider its nine
// taps; taps much nearer or farther than the pixel weigh less, so edges do not bleed.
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
const float kWeights[5] = float[5](0.22702703, 0.19459459, 0.12162162, 0.05405405, 0.01621622);
// The eye distance of a depth-buffer value of a perspective projection.
float EyeDistance(vec2 uv)
{
    float z = texture(depthTexture, uv).r * 2.0 - 1.0;
    return 2.0 * nearPlane * farPlane / (farPlane + nearPlane - z * (farPlane - nearPlane));
}
void main()
{
    float centre = EyeDistance(v_TexCoord);
    float spread = tapOffset * clamp(centre / farPlane, 0.0, 1.0);
    vec4 sum = texture(paramTexture, v_TexCoord) * kWeights[0];
    float total = kWeights[0];
    for (int i = 1; i < 5; ++i) {
        for (int side = -1; side <= 1; side += 2) {
            vec2 uv = v_TexCoord + kAxis * spread * float(i * side);
            float weight = kWeights[i] / (1.0 + abs(EyeDistance(uv) - centre));
            sum += texture(paramTexture, uv) * weight;
            total += weight;
        }
    }
    o_Color = sum / total * v_Color;
}
