#version 300 es
precision highp float;
// One vertical pass of the background blur: nine taps tapOffset apart, then the
// brightness and saturation shifts that shade the scene behind a dialog.
in vec4 v_Color;
in vec2 v_TexCoord;
uniform sampler2D paramTexture;
uniform float tapOffset;
uniform float brightnessIn;
uniform float saturationIn;
out vec4 o_Color;
const vec2 kAxis = vec2(0.0, 1.0);
const float kWeights[5] = float[5](0.22702703, 0.19459459, 0.12162162, 0.05405405, 0.01621622);
void main()
{
    vec4 sum = texture(paramTexture, v_TexCoord) * kWeights[0];
    for (int i = 1; i < 5; ++i) {
        vec2 step = kAxis * tapOffset * float(i);
        sum += (texture(paramTexture, v_TexCoord + step) + texture(paramTexture, v_TexCoord - step)) *
               kWeights[i];
    }
    vec3 c = mix(vec3(dot(sum.rgb, vec3(0.299, 0.587, 0.114))), sum.rgb, 1.0 + saturationIn);
    o_Color = vec4(clamp(c + brightnessIn, 0.0, 1.0), sum.a) * v_Color;
}
