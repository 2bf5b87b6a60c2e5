/*
 * Builds the GLSL source that emulates the Direct3D 8 fixed-function pipeline for one ProgramKey.
 * The vertex shader transforms the vertex, lights it in camera space and generates texture
 * coordinates. The fragment shader runs the texture stage cascade, adds specular and applies the
 * alpha test. Both shaders index the uniform arrays uV and uF by the slot numbers in vc. The
 * texture matrices come after the lights, four slots for each stage that has coordinates and a
 * transform, in stage order; packVertexConstants must fill uV in that same layout. The vertex
 * shader's vDiffuse, vSpecular and vTexN outputs are declared again, with the same names and
 * qualifiers, as the fragment shader's inputs.
 */
#include "platform/d3d/gl/shader_source.h"

#include "platform/d3d/gl/gl_api.h"

namespace zemb {

namespace {

std::string num(int value) { return std::to_string(value); }

// Gives the GLSL expression for one vec4 of the vertex uniform array, e.g. slot(17) is "uV[17]".
std::string slot(int index) { return "uV[" + num(index) + "]"; }

// Four consecutive slots become the four columns of a mat4. Since the slots hold D3D rows, mat * v
// gives D3D's v x M; e.g. matrixAt(4) is mat4(uV[4], uV[5], uV[6], uV[7]).
std::string matrixAt(int base) {
    return "mat4(" + slot(base) + ", " + slot(base + 1) + ", " + slot(base + 2) + ", " + slot(base + 3) + ")";
}

// This one test decides which stages get an output varying, a texture matrix slot, a sampler and a
// texture read, so every one of those places must agree with it.
bool stageHasCoords(const StageKey& stage) { return stage.sampled && stage.bound; }

// ---- vertex stage -------------------------------------------------------------

const char* kLightFunctions = R"(
// Distance attenuation; a range of 0 means unlimited.
float attenuation(float dist, float range, vec3 k) {
    if (range > 0.0 && dist > range) return 0.0;
    float denominator = k.x + k.y * dist + k.z * dist * dist;
    return denominator > 0.0 ? 1.0 / denominator : 1.0;
}
// Spot cone: full inside theta/2, none outside phi/2, falloff between.
float spotFactor(float rho, float cosHalfTheta, float cosHalfPhi, float falloff) {
    if (rho > cosHalfTheta) return 1.0;
    if (rho <= cosHalfPhi) return 0.0;
    float t = clamp((rho - cosHalfPhi) / max(cosHalfTheta - cosHalfPhi, 1e-6), 0.0, 1.0);
    return falloff == 1.0 ? t : pow(t, falloff);
}
)";

// b is this light's first slot; for light 1 it is 17 + 7 = 24, which gives diffuse uV[24],
// position+range uV[27], direction+falloff uV[28], attenuation uV[29] and cone cosines uV[30]. A
// directional light uses its negated direction with attenuation 1. Point and spot lights measure
// from the camera-space vertex `eye`.
std::string lightCode(const ProgramKey& key, int index) {
    const int b = vc::kLights + vc::kLightSlots * index;
    const int type = key.lightTypes[index];
    std::string s = "    {\n        vec3 toLight;\n        float atten = 1.0;\n";
    if (type == D3DLIGHT_DIRECTIONAL) {
        s += "        toLight = -" + slot(b + 4) + ".xyz;\n";
    } else {
        // When the vertex sits exactly on the light, dist is 0, and the fixed direction keeps
        // offset / dist from dividing by zero.
        s += "        vec3 offset = " + slot(b + 3) + ".xyz - eye.xyz;\n"
             "        float dist = length(offset);\n"
             "        toLight = dist > 0.0 ? offset / dist : vec3(0.0, 0.0, -1.0);\n"
             "        atten = attenuation(dist, " + slot(b + 3) + ".w, " + slot(b + 5) + ".xyz);\n";
        // rho is the cosine between the light's direction and the ray to the vertex. It is
        // compared with cos(theta/2) and cos(phi/2) from slot b+6, and the falloff exponent comes
        // from .w of slot b+4.
        if (type == D3DLIGHT_SPOT)
            s += "        atten *= spotFactor(dot(-toLight, " + slot(b + 4) + ".xyz), " + slot(b + 6) + ".x, " +
                 slot(b + 6) + ".y, " + slot(b + 4) + ".w);\n";
    }
    // Ambient is added whatever the facing, scaled only by attenuation. Diffuse and specular count
    // only when the surface faces the light (nDotL > 0).
    s += "        ambientSum += " + slot(b + 2) + ".rgb * atten;\n"
         "        float nDotL = dot(normal, toLight);\n"
         "        if (nDotL > 0.0) {\n"
         "            diffuseSum += " + slot(b) + ".rgb * (nDotL * atten);\n";
    if (key.specular) {
        // The specular term uses the halfway vector between the eye and light directions, raised
        // to the material power kept in uV[15].x.
        s += "            vec3 halfway = toEye + toLight;\n"
             "            float halfLength = length(halfway);\n"
             "            float nDotH = halfLength > 0.0 ? dot(normal, halfway / halfLength) : 0.0;\n"
             "            if (nDotH > 0.0) specularSum += " + slot(b + 1) + ".rgb * (pow(nDotH, " +
             slot(vc::kMisc) + ".x) * atten);\n";
    }
    s += "        }\n    }\n";
    return s;
}

std::string lightingCode(const ProgramKey& key) {
    // Unlit vertices get white, so a stage that modulates by diffuse passes its texture through
    // unchanged.
    if (!key.lighting) return "    vDiffuse = vec4(1.0);\n";
    std::string s = "    vec3 ambientSum = " + slot(vc::kGlobalAmbient) + ".rgb;\n"
                    "    vec3 diffuseSum = vec3(0.0);\n";
    if (key.specular) {
        s += "    vec3 specularSum = vec3(0.0);\n";
        // With a local viewer, the eye vector runs from the vertex towards the camera origin.
        // Otherwise it is the fixed camera-space direction (0, 0, -1).
        s += key.localViewer ? "    vec3 toEye = length(eye.xyz) > 0.0 ? normalize(-eye.xyz) : vec3(0.0, 0.0, -1.0);\n"
                             : "    vec3 toEye = vec3(0.0, 0.0, -1.0);\n";
    }
    for (int i = 0; i < key.lightCount; ++i) s += lightCode(key, i);
    // Colour = emissive + material ambient x ambientSum + material diffuse x diffuseSum, clamped
    // to 0..1. Alpha comes from the material's diffuse alpha.
    s += "    vDiffuse = vec4(clamp(" + slot(vc::kMaterialEmissive) + ".rgb + " + slot(vc::kMaterialAmbient) +
         ".rgb * ambientSum + " + slot(vc::kMaterialDiffuse) + ".rgb * diffuseSum, 0.0, 1.0), clamp(" +
         slot(vc::kMaterialDiffuse) + ".a, 0.0, 1.0));\n";
    if (key.specular)
        s += "    vSpecular = vec4(clamp(" + slot(vc::kMaterialSpecular) + ".rgb * specularSum, 0.0, 1.0), 0.0);\n";
    return s;
}

// Picks the vec4 fed to the texture matrix. The default case passes the vertex uv with z = 1 and w
// = 0, so a transform's third row adds nothing and its fourth row acts as the translation.
std::string coordSourceCode(const StageKey& stage) {
    switch (CoordSource(stage.coordSource)) {
        case CoordSource::CameraNormal: return "vec4(normal, 1.0)";
        case CoordSource::CameraPosition: return "vec4(eye.xyz, 1.0)";
        case CoordSource::CameraReflection: return "vec4(reflection, 1.0)";
        default: return "vec4(aTexCoord, 1.0, 0.0)";
    }
}

std::string texCoordCode(const ProgramKey& key) {
    std::string s;
    bool reflection = false;
    // The reflection vector is emitted only once, and only if some stage that has coordinates asks
    // for it.
    for (int i = 0; i < key.stageCount; ++i)
        reflection |= stageHasCoords(key.stages[i]) && key.stages[i].coordSource == int(CoordSource::CameraReflection);
    if (reflection) {
        // The incident direction points from the camera towards the vertex, the opposite of toEye
        // in lightingCode.
        s += key.localViewer ? "    vec3 incident = length(eye.xyz) > 0.0 ? normalize(eye.xyz) : vec3(0.0, 0.0, 1.0);\n"
                             : "    vec3 incident = vec3(0.0, 0.0, 1.0);\n";
        s += "    float normalLength = length(normal);\n"
             "    vec3 reflection = reflect(incident, normalLength > 0.0 ? normal / normalLength : normal);\n";
    }
    // Starts at the first texture matrix slot and advances by four only for stages with a
    // transform. That is the same order and condition packVertexConstants uses to write the
    // matrices.
    int matrix = textureMatrixBase(key);
    for (int i = 0; i < key.stageCount; ++i) {
        const StageKey& stage = key.stages[i];
        if (!stageHasCoords(stage)) continue;
        const std::string out = "vTex" + num(i);
        s += "    {\n        vec4 t = " + coordSourceCode(stage) + ";\n";
        if (stage.transformCount) {
            s += "        vec4 r = " + matrixAt(matrix) + " * t;\n";
            matrix += 4;
            // A one-component transform yields only u, with v = 0. Any larger count takes r.x and
            // r.y.
            s += stage.transformCount == 1 ? "        vec2 uv = vec2(r.x, 0.0);\n" : "        vec2 uv = r.xy;\n";
            if (stage.projected) {
                // Projected coordinates divide by the last component the transform produces; e.g.
                // a transformCount of 3 divides by r[2]. The divide is skipped when that component
                // is zero.
                const std::string w = "r[" + num(stage.transformCount - 1) + "]";
                s += "        if (" + w + " != 0.0) uv /= " + w + ";\n";
            }
            s += "        " + out + " = uv;\n";
        } else {
            s += "        " + out + " = t.xy;\n";
        }
        s += "    }\n";
    }
    return s;
}

// ---- texture stages --------------------------------------------------------------

std::string argCode(std::uint8_t arg) {
    std::string x;
    // The low bits select the source, and unknown selectors read zero. The modifiers apply in
    // order, alpha replicate first and then complement, so both together give 1 minus the
    // replicated alpha. `specular` is the fragment variable, which is zero without key.specular.
    switch (arg & D3DTA_SELECTMASK) {
        case D3DTA_DIFFUSE: x = "vDiffuse"; break;
        case D3DTA_CURRENT: x = "current"; break;
        case D3DTA_TEXTURE: x = "texel"; break;
        case D3DTA_TFACTOR: x = "uF[0]"; break;
        case D3DTA_SPECULAR: x = "specular"; break;
        default: x = "vec4(0.0)"; break;
    }
    if (arg & D3DTA_ALPHAREPLICATE) x = "vec4(" + x + ".a)";
    if (arg & D3DTA_COMPLEMENT) x = "(vec4(1.0) - " + x + ")";
    return x;
}

// One D3DTOP applied to two arguments of one half (".rgb" or ".a").
std::string opCode(DWORD op, std::uint8_t arg1, std::uint8_t arg2, const char* half) {
    // Each argument is wrapped in parentheses before the swizzle, so a complement or replicate
    // applies to it as a whole.
    const std::string a = "(" + argCode(arg1) + ")" + half;
    const std::string b = "(" + argCode(arg2) + ")" + half;
    switch (op) {
        case D3DTOP_SELECTARG1: return a;
        case D3DTOP_SELECTARG2: return b;
        case D3DTOP_MODULATE: return a + " * " + b;
        case D3DTOP_MODULATE2X: return a + " * " + b + " * 2.0";
        case D3DTOP_MODULATE4X: return a + " * " + b + " * 4.0";
        case D3DTOP_ADD: return a + " + " + b;
        case D3DTOP_ADDSIGNED: return a + " + " + b + " - 0.5";
        case D3DTOP_ADDSIGNED2X: return "(" + a + " + " + b + " - 0.5) * 2.0";
        case D3DTOP_SUBTRACT: return a + " - " + b;
        case D3DTOP_ADDSMOOTH: return a + " + " + b + " - " + a + " * " + b;
        // mix(b, a, f) is a x f + b x (1 - f): arg1 is weighted by the chosen alpha and arg2 by
        // its complement.
        case D3DTOP_BLENDDIFFUSEALPHA: return "mix(" + b + ", " + a + ", vDiffuse.a)";
        case D3DTOP_BLENDTEXTUREALPHA: return "mix(" + b + ", " + a + ", texel.a)";
        case D3DTOP_BLENDFACTORALPHA: return "mix(" + b + ", " + a + ", uF[0].a)";
        case D3DTOP_BLENDCURRENTALPHA: return "mix(" + b + ", " + a + ", current.a)";
        default: return a;  // operations this device does not offer select their first argument
    }
}

std::string stageCode(const StageKey& stage, int index) {
    std::string s = "    {\n";
    // The condition is the same as stageHasCoords, so uTexN and vTexN exist exactly when they are
    // read here.
    if (stage.sampled && stage.bound)
        s += "        vec4 texel = texture(uTex" + num(index) + ", vTex" + num(index) + ");\n";
    else
        s += "        vec4 texel = vec4(1.0);\n";  // a stage without a texture reads opaque white
    s += "        vec3 colour = " + opCode(stage.colorOp, stage.colorArg1, stage.colorArg2, ".rgb") + ";\n";
    // Alpha DISABLE while colour runs: the alpha passes through unchanged.
    s += "        float alpha = " +
         (stage.alphaOp == D3DTOP_DISABLE ? std::string("current.a")
                                          : opCode(stage.alphaOp, stage.alphaArg1, stage.alphaArg2, ".a")) +
         ";\n";
    // Each stage's result is clamped before the next stage reads it; e.g. MODULATE4X of 0.5 and
    // 0.8 gives 1.6, which is stored as 1.0.
    s += "        current = clamp(vec4(colour, alpha), 0.0, 1.0);\n    }\n";
    return s;
}

std::string alphaTestCode(const ProgramKey& key) {
    if (!key.alphaFunc) return "";
    const char* compare = "";
    switch (key.alphaFunc) {
        // NEVER discards every fragment without comparing anything.
        case D3DCMP_NEVER: return "    discard;\n";
        case D3DCMP_LESS: compare = "<"; break;
        case D3DCMP_EQUAL: compare = "=="; break;
        case D3DCMP_LESSEQUAL: compare = "<="; break;
        case D3DCMP_GREATER: compare = ">"; break;
        case D3DCMP_NOTEQUAL: compare = "!="; break;
        case D3DCMP_GREATEREQUAL: compare = ">="; break;
        default: return "";
    }
    return std::string("    if (!(floor(current.a * 255.0 + 0.5) ") + compare + " uF[1].x)) discard;\n";
}

}  // namespace

// The texture matrices follow the light slots; with two lights the first one is at 17 + 2 x 7 =
// 31. key.lightCount counts here even when lighting is off.
int textureMatrixBase(const ProgramKey& key) { return vc::kLights + vc::kLightSlots * key.lightCount; }

// Adds four slots for each stage with coordinates and a transform; e.g. two lights plus one
// transformed stage gives 31 + 4 = 35 slots.
int vertexConstantCount(const ProgramKey& key) {
    int count = textureMatrixBase(key);
    for (int i = 0; i < key.stageCount; ++i)
        if (stageHasCoords(key.stages[i]) && key.stages[i].transformCount) count += 4;
    return count;
}

std::string vertexShaderSource(const ProgramKey& key) {
    // Flat shading puts the same qualifier on the colour outputs here and on the matching inputs
    // in fragmentShaderSource; both must match for the program to link.
    const std::string interpolation = key.flatShading ? "flat " : "";
    std::string s = std::string(kGlslHeader) +
                    "layout(location = 0) in vec3 aPosition;\n"
                    "layout(location = 1) in vec3 aNormal;\n"
                    "layout(location = 2) in vec2 aTexCoord;\n"
                    "uniform vec4 uV[" + num(vertexConstantCount(key)) + "];\n" +
                    interpolation + "out vec4 vDiffuse;\n";
    if (key.specular) s += interpolation + "out vec4 vSpecular;\n";
    for (int i = 0; i < key.stageCount; ++i)
        if (stageHasCoords(key.stages[i])) s += "out vec2 vTex" + num(i) + ";\n";
    // The attenuation and spot helpers are emitted only when lighting runs with at least one
    // light.
    if (key.lighting && key.lightCount) s += kLightFunctions;
    // The pixel offset in uV[15].yz is multiplied by w, so after the perspective divide it shifts
    // every vertex by the same amount in normalised device units.
    s += "void main() {\n"
         "    vec4 eye = " + matrixAt(vc::kWorldView) + " * vec4(aPosition, 1.0);\n"
         "    vec4 clip = " + matrixAt(vc::kProjection) + " * eye;\n"
         "    // Depth 0..w as in D3D. The frame is drawn upside down (GL row 0 is the\n"
         "    // top row), so that GL's fill convention includes the top and left edges\n"
         "    // as D3D's does; pixel centres fall on whole coordinates as in D3D.\n"
         "    clip.z = 2.0 * clip.z - clip.w;\n"
         "    clip.y = -clip.y;\n"
         "    clip.xy += " + slot(vc::kMisc) + ".yz * clip.w;\n"
         "    gl_Position = clip;\n"
         "    vec3 normal = mat3(" + slot(vc::kNormalMatrix) + ".xyz, " + slot(vc::kNormalMatrix + 1) + ".xyz, " +
         slot(vc::kNormalMatrix + 2) + ".xyz) * aNormal;\n";
    // Renormalises only when the key asks for it. A zero normal is left as it is rather than
    // divided by zero.
    if (key.normalizeNormals) s += "    if (length(normal) > 0.0) normal = normalize(normal);\n";
    // Lighting comes before coordinate generation, and both come after `normal` and `eye` are
    // defined, since both read them.
    s += lightingCode(key);
    s += texCoordCode(key);
    s += "}\n";
    return s;
}

std::string fragmentShaderSource(const ProgramKey& key) {
    const std::string interpolation = key.flatShading ? "flat " : "";
    // The inputs repeat the vertex outputs' names, types and flat qualifier.
    std::string s = kGlslHeader + interpolation + "in vec4 vDiffuse;\n";
    if (key.specular) s += interpolation + "in vec4 vSpecular;\n";
    for (int i = 0; i < key.stageCount; ++i) {
        if (!stageHasCoords(key.stages[i])) continue;
        s += "in vec2 vTex" + num(i) + ";\nuniform sampler2D uTex" + num(i) + ";\n";
    }
    s += "uniform vec4 uF[" + num(kFragmentConstantCount) + "];\n"
         "out vec4 fragColor;\n"
         "void main() {\n"
         "    vec4 current = vDiffuse;\n";
    // `specular` is defined in both cases, so a stage argument of D3DTA_SPECULAR always compiles.
    s += key.specular ? "    vec4 specular = vSpecular;\n" : "    vec4 specular = vec4(0.0);\n";
    // Stages run in order, each reading the `current` left by the one before. Every stage runs,
    // and a stage without coordinates reads a white texel.
    for (int i = 0; i < key.stageCount; ++i) s += stageCode(key.stages[i], i);
    // Specular is added after the whole cascade and capped at 1.
    if (key.specular) s += "    current.rgb = min(current.rgb + vSpecular.rgb, vec3(1.0));\n";
    // The alpha test sees the final colour, after the stages and the specular add.
    s += alphaTestCode(key);
    s += "    fragColor = current;\n}\n";
    return s;
}

std::string fullViewportVertexSource() {
    // gl_VertexID 0..3 gives the corners (0,0), (1,0), (0,1) and (1,1), which are mapped to -1..1.
    // As a triangle strip they cover the viewport without any vertex attributes.
    return std::string(kGlslHeader) + R"(void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
}

}  // namespace zemb
