/*
 * Builds the sprite shader at construction, then feeds it uniforms. The constructor compiles both
 * stages, fixes the attribute slots, links and looks up the uniform locations; a failure on the
 * way is logged and leaves program_ at 0, which valid() reports. The setters bind the program
 * before writing, because glUniform calls act on whichever program is current.
 */
#include "engine/render/gl/detail/SpriteProgram.h"

#include "engine/core/Log.h"
#include "engine/render/gl/detail/GlCheck.h"
#include "engine/render/gl/detail/GlState.h"

#include <string>

namespace engine::gl {

namespace {

// u_projection packs scale in xy and offset in zw: with sx = 2/800 and tx = -1, x = 400 lands at
// clip 0 and x = 800 at 1.
const char* VERTEX_SOURCE = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
    gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
    v_texCoord = a_texCoord;
    v_color = a_color;
}
)";

// Atlas coordinates need more than mediump's ten bits to address a 2048-texel page.
const char* FRAGMENT_SOURCE = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
#ifdef ALPHA_TEST
uniform float u_alphaThreshold;
#endif
void main() {
    vec4 texel = texture2D(u_texture, v_texCoord);
#ifdef ALPHA_TEST
    if (texel.a <= u_alphaThreshold)
        discard;
#endif
    gl_FragColor = texel * v_color;
}
)";

// Returns a shader the caller must delete, or 0 once the compiler's log is written out and the
// failed object deleted.
GLuint compile(GLenum type, const std::string& source) {
    GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        logTagged(LogLevel::ERROR, "render", "shader compile failed: %s", info);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

SpriteProgram::SpriteProgram(bool alphaTest) {
    std::string prefix = alphaTest ? "#define ALPHA_TEST 1\n" : "";
    GLuint vs = compile(GL_VERTEX_SHADER, VERTEX_SOURCE);
    // The define has to come before the source, whose #ifdef blocks are settled at compile time.
    GLuint fs = compile(GL_FRAGMENT_SHADER, prefix + FRAGMENT_SOURCE);
    if (!vs || !fs) {
        // One of the two may be 0 here, which glDeleteShader ignores.
        glDeleteShader(vs);
        glDeleteShader(fs);
        return;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    // Attribute bindings take effect only at the next link, so they must precede glLinkProgram.
    glBindAttribLocation(program_, kPosition, "a_position");
    glBindAttribLocation(program_, kTexcoord, "a_texCoord");
    glBindAttribLocation(program_, kColor, "a_color");
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion and go when the program does, on the failure
    // path below too.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(program_, sizeof info, nullptr, info);
        logTagged(LogLevel::ERROR, "render", "shader link failed: %s", info);
        glDeleteProgram(program_);
        program_ = 0;
        return;
    }
    projection_ = glGetUniformLocation(program_, "u_projection");
    sampler_ = glGetUniformLocation(program_, "u_texture");
    // Without ALPHA_TEST the uniform does not exist and this stays -1, which setAlphaThreshold
    // tests.
    threshold_ = glGetUniformLocation(program_, "u_alphaThreshold");
    glState().useProgram(program_);
    GL_CHECK(glUniform1i(sampler_, 0));
}

SpriteProgram::~SpriteProgram() {
    if (program_)
        glState().deleteProgram(program_);
}

void SpriteProgram::use() const {
    glState().useProgram(program_);
}

void SpriteProgram::setProjection(float sx, float sy, float tx, float ty) {
    // A program keeps its uniforms: every frame at one size sets the same projection again, and
    // in a page each call is a crossing into the browser.
    const std::array<float, 4> projection{sx, sy, tx, ty};
    // The flag matters for the first call: the stored value starts as all zeros and would match a
    // zero projection never sent. Returning here leaves the current program as it was, so drawing
    // still needs use().
    if (projectionSet_ && projection == projectionValue_)
        return;
    projectionSet_ = true;
    projectionValue_ = projection;
    glState().useProgram(program_);
    GL_CHECK(glUniform4f(projection_, sx, sy, tx, ty));
}

void SpriteProgram::setAlphaThreshold(float threshold) {
    if (threshold_ < 0)
        return;
    glState().useProgram(program_);
    GL_CHECK(glUniform1f(threshold_, threshold));
}

} // namespace engine::gl
