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
    glUseProgram(0);
    return plain && tint && bump && flat && palette;
}

}  // namespace Orvane
