#include "graphics/Shaders.h"

#include <cstdio>
#include <string>

namespace Orvane {

namespace {

const char* kPlainVertex = R"(
void main() {
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
)";

const char* kPlainFragment = R"(
uniform sampler2D tex;
void main() {
    gl_FragColor = texture2D(tex, gl_TexCoord[0].st);
}
)";

const char* kTintVertex = R"(
attribute float alpha_input;
varying float alpha;
void main() {
    alpha = alpha_input;
    gl_FrontColor = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
)";

// The tint colour is laid over the covered texels in premultiplied form, the whole faded by
// the opacity.
const char* kTintFragment = R"(
uniform sampler2D tex;
varying float alpha;
void main() {
    vec4 c = texture2D(tex, gl_TexCoord[0].st);
    vec4 C = gl_Color;
    gl_FragColor = vec4((c.rgb * (1.0 - C.a) + C.rgb * C.a * c.a) * alpha, c.a * alpha);
}
)";

const char* kBumpVertex = R"(
attribute float alpha_input;
attribute vec3 tangent_input;
attribute vec3 binormal_input;
attribute vec3 light_input;
varying float alpha;
varying vec3 lightDir;
void main() {
    alpha = alpha_input;
    mat3 M = mat3(tangent_input, binormal_input, vec3(0.0, 0.0, 1.0));
    lightDir = normalize(M * normalize(light_input));
    gl_FrontColor = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_Position = ftransform();
}
)";

// Here the opacity is the amount of lighting; the result is not faded by it.
const char* kBumpFragment = R"(
uniform sampler2D tex;
uniform sampler2D bump_input;
varying float alpha;
varying vec3 lightDir;
void main() {
    vec4 c = texture2D(tex, gl_TexCoord[0].st);
    vec4 C = gl_Color;
    vec3 n = (texture2D(bump_input, gl_TexCoord[0].st).rgb - 0.5) * 2.0;
    vec4 base = vec4(c.rgb * (1.0 - C.a) + C.rgb * C.a, c.a);
    float d = max(dot(n, lightDir), 0.0);
    vec4 lit = vec4(d * base.rgb, base.a);
    gl_FragColor = alpha * lit + (1.0 - alpha) * base;
}
)";

const char* kFlatVertex = R"(
void main() {
    gl_FrontColor = gl_Color;
    gl_Position = ftransform();
}
)";

const char* kFlatFragment = R"(
void main() {
    gl_FragColor = gl_Color;
}
)";

// The recoloured picture shows behind a wavy front that starts at vecPos, lies across dirVec
// and pulses with time; beyond the front the unchanged picture shows. A zero direction has no
// front: the whole picture is recoloured.
const char* kPaletteFragment = R"(
uniform sampler2D tex;
uniform sampler3D palette_input_a;
uniform sampler3D palette_input_b;
uniform float palette_preference;
uniform vec2 dirVec;
uniform vec2 vecPos;
uniform float time;
void main() {
    vec2 st = gl_TexCoord[0].st;
    vec2 D2 = dirVec * (cos(8.0 * time) / 8.0 + 1.0);
    vec4 c = texture2D(tex, st);
    vec4 pal = texture3D(palette_input_a, c.rgb) * (1.0 - palette_preference) +
               texture3D(palette_input_b, c.rgb) * palette_preference;
    vec2 v = st - vecPos;
    float len2 = dot(D2, D2);
    float k = 0.0;
    float side = 0.0;
    if (len2 > 0.0) {
        k = dot(D2, v) / len2;
        side = dot(normalize(vec2(D2.y, -D2.x)), v);
    }
    k = k - cos(12.0 * side + 30.0 * time) / 18.0;
    k = clamp(k, 0.0, 1.0);
    gl_FragColor = c * k + pal * (1.0 - k);
}
)";

// The unit programs: the plain and tint formulas, the texture taken from the unit the vertex
// names. llvmpipe shades the pixels of each triangle apart from any other triangle's, so a
// flat unit is the same across pixels shaded together and it may index a sampler array (one
// lookup). Other drivers may shade pixels of several triangles together, where such an index
// is not allowed: there a branch per unit, which costs little where the units of neighbouring
// pixels agree, as they do within a sprite.
struct UnitDialect {
    const char* header;
    const char* attribute;  // vertex inputs
    const char* out;        // vertex to fragment
    const char* in;
    const char* vertexUnit;    // declares the unit and PassUnit()
    const char* fragmentUnit;  // declares the unit, the samplers and Texel()
};

const UnitDialect kIndexed = {
    "#version 400 compatibility\n",
    "in",
    "out",
    "in",
    "flat out int unit;\nvoid PassUnit() { unit = int(unit_input + 0.5); }\n",
    "flat in int unit;\nuniform sampler2D tex[8];\n"
    "vec4 Texel(vec2 st) { return texture(tex[unit], st); }\n",
};

const UnitDialect kBranches = {
    "",
    "attribute",
    "varying",
    "varying",
    "varying float unit;\nvoid PassUnit() { unit = unit_input; }\n",
    "varying float unit;\n"
    "uniform sampler2D tex0, tex1, tex2, tex3, tex4, tex5, tex6, tex7;\n"
    "vec4 Texel(vec2 st) {\n"
    "    if (unit < 3.5) {\n"
    "        if (unit < 1.5) return unit < 0.5 ? texture2D(tex0, st) : texture2D(tex1, st);\n"
    "        return unit < 2.5 ? texture2D(tex2, st) : texture2D(tex3, st);\n"
    "    }\n"
    "    if (unit < 5.5) return unit < 4.5 ? texture2D(tex4, st) : texture2D(tex5, st);\n"
    "    return unit < 6.5 ? texture2D(tex6, st) : texture2D(tex7, st);\n"
    "}\n",
};

std::string UnitsVertex(const UnitDialect& d, bool tint) {
    std::string s = std::string(d.header) + d.attribute + " float unit_input;\n" + d.vertexUnit;
    if (tint) s += std::string(d.attribute) + " float alpha_input;\n" + d.out + " float alpha;\n";
    s += "void main() {\n    PassUnit();\n";
    if (tint) s += "    alpha = alpha_input;\n    gl_FrontColor = gl_Color;\n";
    return s + "    gl_TexCoord[0] = gl_MultiTexCoord0;\n    gl_Position = ftransform();\n}\n";
}

std::string PlainUnitsFragment(const UnitDialect& d) {
    return std::string(d.header) + d.fragmentUnit +
           "void main() {\n    gl_FragColor = Texel(gl_TexCoord[0].st);\n}\n";
}

std::string TintUnitsFragment(const UnitDialect& d) {
    return std::string(d.header) + d.in + " float alpha;\n" + d.fragmentUnit +
           "void main() {\n"
           "    vec4 c = Texel(gl_TexCoord[0].st);\n"
           "    vec4 C = gl_Color;\n"
           "    gl_FragColor = vec4((c.rgb * (1.0 - C.a) + C.rgb * C.a * c.a) * alpha, "
           "c.a * alpha);\n"
           "}\n";
}

void PrintLog(const char* name, const char* what, const std::string& log) {
    if (log.empty()) return;
    std::fprintf(stderr, "graphics: %s program %s log:\n%s\n", name, what, log.c_str());
}

// The info log of a shader or a program, through that kind's two getters.
template <class GetInteger, class GetLog>
std::string InfoLog(GLuint object, GetInteger getInteger, GetLog getLog) {
    GLint length = 0;
    getInteger(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return {};
    std::string log(static_cast<size_t>(length), '\0');
    getLog(object, length, nullptr, &log[0]);
    log.resize(log.find('\0') == std::string::npos ? log.size() : log.find('\0'));
    return log;
}

std::string ShaderLog(GLuint shader) {
    return InfoLog(shader, glGetShaderiv, glGetShaderInfoLog);
}

std::string ProgramLog(GLuint program) {
    return InfoLog(program, glGetProgramiv, glGetProgramInfoLog);
}

GLuint Compile(const char* name, GLenum type, const char* source) {
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    PrintLog(name, type == GL_VERTEX_SHADER ? "vertex compile" : "fragment compile",
             ShaderLog(shader));
    if (ok != GL_TRUE) {
        std::fprintf(stderr, "graphics: %s program: %s shader does not compile\n", name,
                     type == GL_VERTEX_SHADER ? "vertex" : "fragment");
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint LinkProgram(const char* name, const char* vertexSource, const char* fragmentSource) {
    GLuint vertex = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fragment = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    if (!vertex || !fragment) {
        if (vertex) glDeleteShader(vertex);
        if (fragment) glDeleteShader(fragment);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glBindAttribLocation(program, kAlphaSlot, "alpha_input");
    glBindAttribLocation(program, kUnitSlot, "unit_input");
    glBindAttribLocation(program, kTangentSlot, "tangent_input");
    glBindAttribLocation(program, kBinormalSlot, "binormal_input");
    glBindAttribLocation(program, kLightSlot, "light_input");
    glLinkProgram(program);
    // The program keeps the compiled stages; the shader objects can go.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    PrintLog(name, "link", ProgramLog(program));
    if (ok != GL_TRUE) {
        std::fprintf(stderr, "graphics: %s program does not link\n", name);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool ShaderPrograms::Build() {
    plain = LinkProgram("plain", kPlainVertex, kPlainFragment);
    tint = LinkProgram("tint", kTintVertex, kTintFragment);
    bump = LinkProgram("bump", kBumpVertex, kBumpFragment);
    flat = LinkProgram("flat", kFlatVertex, kFlatFragment);
    palette = LinkProgram("palette", kPlainVertex, kPaletteFragment);

    if (tint) tintAlpha = glGetAttribLocation(tint, "alpha_input");
    if (bump) {
        bumpAlpha = glGetAttribLocation(bump, "alpha_input");
        bumpTangent = glGetAttribLocation(bump, "tangent_input");
        bumpBinormal = glGetAttribLocation(bump, "binormal_input");
        bumpLight = glGetAttribLocation(bump, "light_input");
        bumpSampler = glGetUniformLocation(bump, "bump_input");
        glUseProgram(bump);
        glUniform1i(bumpSampler, 1);
    }
    if (palette) {
        paletteA = glGetUniformLocation(palette, "palette_input_a");
        paletteB = glGetUniformLocation(palette, "palette_input_b");
        palettePreference = glGetUniformLocation(palette, "palette_preference");
        dirVec = glGetUniformLocation(palette, "dirVec");
        vecPos = glGetUniformLocation(palette, "vecPos");
        time = glGetUniformLocation(palette, "time");
        // Samplers of different kinds may not share a unit, so they are set before first use.
        glUseProgram(palette);
        glUniform1i(paletteA, 1);
        glUniform1i(paletteB, 2);
    }
    BuildUnitPrograms();
    glUseProgram(0);
    return plain && tint && bump && flat && palette;
}

namespace {

// Sets each unit program's samplers to units 0 to 7, under either naming.
void BindSamplers(GLuint program) {
    glUseProgram(program);
    for (int i = 0; i < kMaxBatchUnits; ++i) {
        const std::string indexed = "tex[" + std::to_string(i) + "]";
        const std::string named = "tex" + std::to_string(i);
        GLint location = glGetUniformLocation(program, indexed.c_str());
        if (location < 0) location = glGetUniformLocation(program, named.c_str());
        if (location >= 0) glUniform1i(location, i);
    }
}

// Drivers known to pick a sampler per fragment from an array indexed by a vertex value.
bool SamplesPerFragment() {
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && std::string(renderer).find("llvmpipe") != std::string::npos &&
           GLEW_VERSION_4_0;
}

}  // namespace

void ShaderPrograms::BuildUnitPrograms() {
    GLint available = 0;
    glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &available);
    units = 1;
    plainUnits = tintUnits = 0;
    if (available < kMaxBatchUnits) return;
    const UnitDialect& d = unitBranches || !SamplesPerFragment() ? kBranches : kIndexed;
    plainUnits =
        LinkProgram("plain units", UnitsVertex(d, false).c_str(), PlainUnitsFragment(d).c_str());
    tintUnits =
        LinkProgram("tint units", UnitsVertex(d, true).c_str(), TintUnitsFragment(d).c_str());
    if (!plainUnits || !tintUnits) {
        if (plainUnits) glDeleteProgram(plainUnits);
        if (tintUnits) glDeleteProgram(tintUnits);
        plainUnits = tintUnits = 0;
        std::fprintf(stderr, "graphics: drawing one texture per draw call\n");
        return;
    }
    plainUnitsUnit = glGetAttribLocation(plainUnits, "unit_input");
    tintUnitsUnit = glGetAttribLocation(tintUnits, "unit_input");
    tintUnitsAlpha = glGetAttribLocation(tintUnits, "alpha_input");
    BindSamplers(plainUnits);
    BindSamplers(tintUnits);
    units = kMaxBatchUnits;
}

}  // namespace Orvane
