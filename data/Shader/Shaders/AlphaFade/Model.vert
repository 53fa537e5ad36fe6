#version 300 es
// An OBJ model placed by its instance's render matrix, fading out with distance between the
// camera's near and far planes.
in vec4 a_Position;
in vec2 a_TexCoord;
in vec4 a_Color;
uniform mat4 paramMatrix;
uniform mat4 renderMatrix;
uniform float alpha;
uniform float cameraNear;
uniform float cameraFar;
out vec4 v_Color;
out vec2 v_TexCoord;
// Fully visible up to the near plane, gone at the far plane.
float DistanceFade(float depth)
{
    return 1.0 - smoothstep(cameraNear, cameraFar, depth);
}
void main()
{
    gl_Position = paramMatrix * renderMatrix * a_Position;
    v_Color = vec4(a_Color.rgb, a_Color.a * alpha * DistanceFade(gl_Position.w));
    v_TexCoord = a_TexCoord;
}
