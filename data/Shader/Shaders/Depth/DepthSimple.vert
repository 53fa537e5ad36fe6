#version 300 es
// Depth pass of sprites: the distance from the camera along its viewing direction.
in vec3 a_Position;
in vec4 a_Color;
in vec2 a_TexCoord;
uniform mat4 paramMatrix;
uniform mat4 worldMatrix;
uniform mat4 renderMatrix;
uniform float alpha;
uniform float cameraFar;
uniform vec3 cameraPos;
uniform vec3 cameraDir;
out float v_Alpha;
out vec2 v_TexCoord;
out float v_Depth;
// Distance along the viewing direction, 0 at the camera and 1 at cameraFar.
float LinearDepth(vec4 world)
{
    return dot(world.xyz - cameraPos, cameraDir) / cameraFar;
}
void main()
{
    vec4 world = worldMatrix * renderMatrix * vec4(a_Position, 1.0);
    gl_Position = paramMatrix * world;
    v_Depth = LinearDepth(world);
    v_Alpha = a_Color.a * alpha;
    v_TexCoord = a_TexCoord;
}
