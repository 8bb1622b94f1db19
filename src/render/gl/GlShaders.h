#pragma once
// The shaders of the OpenGL device (GLSL 1.30), doing what the fixed-function pipeline did.
// They mirror render/Lighting.h (per-vertex lighting) and the software device's pixel stage
// (texture sampling with 8-bit filter weights, the colour key on the nearest texel, the pixel
// colour) step by step, so that both kinds draw the same picture.
//
// Everything that may change from one polygon to the next travels with the vertices (material,
// texture layer, colour key, cull mode), so a whole frame is drawn in a few calls.

namespace gl_shaders {

// Attribute locations.
enum Attribute {
    Position,
    Normal,
    TexCoord,
    MatDiffuse,        // rgba
    MatAmbientPower,   // ambient rgb, power
    MatSpecularCull,   // specular rgb, cull mode
    MatEmissiveLayer,  // emissive rgb, texture layer
    ColorKey,          // key rgb 0..255; w 0 untextured, 1 textured, 2 textured with a key
    AttributeCount
};

constexpr const char* AttributeNames[AttributeCount] = {
    "aPosition",        "aNormal",          "aTexCoord",         "aMatDiffuse",
    "aMatAmbientPower", "aMatSpecularCull", "aMatEmissiveLayer", "aColorKey"};

// Each enabled light is a row of six float texels (a vec4 each) in world space:
// 0 position, type   1 unit direction, range   2 diffuse, falloff
// 3 specular, cos(theta/2)   4 ambient, cos(phi/2)   5 attenuation 0, 1, 2, unused.
constexpr int VectorsPerLight = 6;

constexpr const char* Vertex = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aTexCoord;
in vec4 aMatDiffuse;
in vec4 aMatAmbientPower;
in vec4 aMatSpecularCull;
in vec4 aMatEmissiveLayer;
in vec4 aColorKey;

uniform mat4 uWorld;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uEye;
uniform vec3 uGlobalAmbient;
uniform bool uSpecularEnable;
uniform int uLightCount;
uniform sampler2D uLightTable;  // one row of six texels per enabled light

out vec4 vDiffuse;
out vec3 vSpecular;
out vec2 vTexCoord;
flat out vec4 vColorKey;
flat out vec2 vLayerCull;

// The zero vector stays zero instead of becoming undefined.
vec3 Normalized(vec3 v) {
    float len = length(v);
    return len > 0.0 ? v / len : vec3(0.0);
}

// x^e with x^0 = 1 for every x, 0^0 included (GLSL leaves pow(0, 0) undefined).
float PowerOf(float x, float e) { return e == 0.0 ? 1.0 : pow(x, e); }

// A zero or negative sum of the factors counts as a huge attenuation.
float Attenuation(vec3 factors, float d) {
    float sum = factors.x + factors.y * d + factors.z * d * d;
    return sum > 0.0 ? 1.0 / sum : 1e20;
}

// Full inside the inner cone, none outside the outer one, the falloff curve between.
float SpotFactor(vec3 towardLight, vec3 axis, float cosHalfTheta, float cosHalfPhi,
                 float falloff) {
    float cosAlpha = -dot(towardLight, axis);
    if (cosAlpha > cosHalfTheta) return 1.0;
    if (cosAlpha <= cosHalfPhi) return 0.0;
    return PowerOf((cosAlpha - cosHalfPhi) / (cosHalfTheta - cosHalfPhi), falloff);
}

void main() {
    vec4 worldPosition = uWorld * vec4(aPosition, 1.0);
    vec4 clip = uViewProjection * worldPosition;
    // The classic clip space holds z in 0..w, OpenGL's in -w..w.
    gl_Position = vec4(clip.x, clip.y, 2.0 * clip.z - clip.w, clip.w);
    vTexCoord = aTexCoord;
    vColorKey = aColorKey;
    vLayerCull = vec2(aMatEmissiveLayer.w, aMatSpecularCull.w);

    vec3 matAmbient = aMatAmbientPower.rgb;
    vec3 matSpecular = aMatSpecularCull.rgb;
    float power = aMatAmbientPower.w;
    vec3 position = worldPosition.xyz;
    vec3 normal = uNormalMatrix * aNormal;  // as stored, not normalised
    vec3 toEye = Normalized(uEye - position);
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec4 place = texelFetch(uLightTable, ivec2(0, i), 0);
        vec4 aim = texelFetch(uLightTable, ivec2(1, i), 0);
        vec4 lightDiffuse = texelFetch(uLightTable, ivec2(2, i), 0);
        vec4 lightSpecular = texelFetch(uLightTable, ivec2(3, i), 0);
        vec4 lightAmbient = texelFetch(uLightTable, ivec2(4, i), 0);
        int type = int(place.w);

        vec3 towardLight = -aim.xyz;
        float share = 1.0;
        if (type != 3) {
            vec3 toLight = place.xyz - position;
            float d = length(toLight);
            if (d > aim.w) continue;
            towardLight = Normalized(toLight);
            share = Attenuation(texelFetch(uLightTable, ivec2(5, i), 0).xyz, d);
            if (type == 2)
                share *= SpotFactor(towardLight, aim.xyz, lightSpecular.w, lightAmbient.w,
                                    lightDiffuse.w);
        }
        if (share == 0.0) continue;
        float nDotL = dot(normal, towardLight);
        diffuse += share * (matAmbient * lightAmbient.rgb +
                            aMatDiffuse.rgb * lightDiffuse.rgb * max(nDotL, 0.0));
        if (!uSpecularEnable || nDotL <= 0.0) continue;
        vec3 halfway = Normalized(towardLight + toEye);
        float highlight = PowerOf(max(dot(normal, halfway), 0.0), power);
        specular += share * matSpecular * lightSpecular.rgb * highlight;
    }
    vDiffuse = vec4(clamp(aMatEmissiveLayer.rgb + matAmbient * uGlobalAmbient + diffuse, 0.0, 1.0),
                    clamp(aMatDiffuse.a, 0.0, 1.0));
    vSpecular = clamp(specular, 0.0, 1.0);
}
)";

constexpr const char* Fragment = R"(
in vec4 vDiffuse;
in vec3 vSpecular;
in vec2 vTexCoord;
flat in vec4 vColorKey;
flat in vec2 vLayerCull;

uniform sampler2DArray uTextures;
uniform bool uLinear;

ivec2 size;
int layer;

// A texel as 8-bit channels, the texture repeating in both directions.
ivec4 Texel(int x, int y) {
    ivec2 t = ivec2(x, y);
    t -= size * ivec2(floor(vec2(t) / vec2(size)));
    return ivec4(texelFetch(uTextures, ivec3(t, layer), 0) * 255.0 + 0.5);
}

// f from 0 (all a) to 256 (all b), truncated as integer arithmetic does.
ivec4 Mix(ivec4 a, ivec4 b, int f) { return (a * (256 - f) + b * f) >> 8; }

ivec4 Nearest(vec2 uv) {
    ivec2 t = ivec2(floor(uv * vec2(size)));
    return Texel(t.x, t.y);
}

// Texel centres sit at (i + 0.5) / size; the weights are cut to 8 bits.
ivec4 Bilinear(vec2 uv) {
    vec2 f = uv * vec2(size) - 0.5;
    vec2 f0 = floor(f);
    ivec2 t = ivec2(f0);
    ivec2 w = ivec2((f - f0) * 256.0);
    ivec4 top = Mix(Texel(t.x, t.y), Texel(t.x + 1, t.y), w.x);
    ivec4 bottom = Mix(Texel(t.x, t.y + 1), Texel(t.x + 1, t.y + 1), w.x);
    return Mix(top, bottom, w.y);
}

void main() {
    int cull = int(vLayerCull.y);
    // Counter-clockwise on the screen is OpenGL's front face.
    if ((cull == 2 && !gl_FrontFacing) || (cull == 3 && gl_FrontFacing)) discard;
    if (vColorKey.w == 0.0) {
        gl_FragColor = vec4(clamp(vDiffuse.rgb + vSpecular, 0.0, 1.0), 1.0);
        return;
    }
    size = textureSize(uTextures, 0).xy;
    layer = int(vLayerCull.x);
    if (vColorKey.w == 2.0 && Nearest(vTexCoord).rgb == ivec3(vColorKey.rgb)) discard;
    vec4 texel = vec4(uLinear ? Bilinear(vTexCoord) : Nearest(vTexCoord)) / 255.0;
    gl_FragColor = vec4(clamp(texel.rgb * vDiffuse.rgb + vSpecular, 0.0, 1.0), texel.a);
}
)";

}  // namespace gl_shaders
