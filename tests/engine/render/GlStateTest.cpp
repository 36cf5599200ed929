// The GL state shadow on a real context: what it leaves out, and what it must not.
#include "RenderTestSupport.h"

#include "engine/render/gl/detail/GlState.h"

#include <GLES2/gl2.h>

#include <functional>
#include <vector>

using engine::gl::GlState;

namespace {

// Checks a GlState shadow against a real GL context by asking for state through the shadow and
// reading the result back from GL itself. RenderFixture opens a hidden window for each test, and
// the raw GL calls here act on its context. Each test builds its own GlState, so what it holds as
// set comes only from the calls made in that test. One test changes state behind the shadow to
// tell a call left out from a call made; the other deletes bound objects and binds the same names
// again.
class GlStateTest : public render_test::RenderFixture {};

// GL writes nothing when a query fails, so an unknown enum reads as 0 and leaves an error for the
// glGetError check at the end of the test.
GLint intOf(GLenum what) {
    GLint v = 0;
    glGetIntegerv(what, &v);
    return v;
}

// GL is not told the size of the buffer: count must cover all it writes for this enum, such as 4
// for GL_VIEWPORT, or it writes past the vector.
std::vector<GLint> intsOf(GLenum what, int count) {
    std::vector<GLint> v(size_t(count), 0);
    glGetIntegerv(what, v.data());
    return v;
}

// The smallest program that links.
GLuint linkedProgram() {
    auto shader = [](GLenum type, const char* text) {
        const GLuint s = glCreateShader(type);
        glShaderSource(s, 1, &text, nullptr);
        glCompileShader(s);
        return s;
    };
    const GLuint vs = shader(GL_VERTEX_SHADER, "void main() { gl_Position = vec4(0.0); }");
    const GLuint fs = shader(GL_FRAGMENT_SHADER, "void main() { gl_FragColor = vec4(1.0); }");
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; it lives until the program is deleted, so the
    // caller has one name to clean up.
    glDeleteShader(vs);
    glDeleteShader(fs);
    return program;
}

TEST_F(GlStateTest, ARepeatIsLeftOutOnlyWhenRepeatsAreSkipped) {
    // Each switch is set through the shadow, changed behind its back, then asked for again:
    // skipping, the shadow believes it is set and leaves the call out; passing through, the
    // context gets it back.
    struct Switch {
        const char* what;
        // Goes through the shadow, while the next two members use plain GL so that the shadow
        // neither learns of the change nor answers the check.
        std::function<void(GlState&)> ask;
        // Must leave a value that asAsked rejects, or a call left out would look the same as one
        // made.
        std::function<void()> behindItsBack;
        std::function<bool()> asAsked;
    };
    // The names must exist before the table is built, since its lambdas capture them by value.
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glGenFramebuffers(1, &framebuffer);
    const GLuint program = linkedProgram();
    const std::vector<Switch> switches = {
        {"blending", [](GlState& s) { s.setEnabled(GL_BLEND, true); }, [] { glDisable(GL_BLEND); },
         [] { return glIsEnabled(GL_BLEND) == GL_TRUE; }},
        {"stencil test", [](GlState& s) { s.setEnabled(GL_STENCIL_TEST, false); },
         [] { glEnable(GL_STENCIL_TEST); },
         [] { return glIsEnabled(GL_STENCIL_TEST) == GL_FALSE; }},
        {"colour mask", [](GlState& s) { s.colorMask(false); },
         [] { glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE); },
         [] {
             return intsOf(GL_COLOR_WRITEMASK, 4) == std::vector<GLint>{0, 0, 0, 0};
         }},
        {"stencil mask", [](GlState& s) { s.stencilMask(0x0F); }, [] { glStencilMask(0xFF); },
         [] { return (intOf(GL_STENCIL_WRITEMASK) & 0xFF) == 0x0F; }},
        {"clear colour", [](GlState& s) { s.clearColor(0.f, 1.f, 0.f, 1.f); },
         [] { glClearColor(0.f, 0.f, 0.f, 0.f); },
         [] {
             // Only green and alpha are compared: red and blue are 0 both as asked and as changed
             // behind the shadow, so they would tell nothing.
             GLfloat c[4] = {};
             glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
             return c[1] == 1.f && c[3] == 1.f;
         }},
        {"stencil clear value", [](GlState& s) { s.clearStencil(3); }, [] { glClearStencil(0); },
         [] { return intOf(GL_STENCIL_CLEAR_VALUE) == 3; }},
        {"viewport", [](GlState& s) { s.viewport(1, 2, 30, 40); }, [] { glViewport(0, 0, 9, 9); },
         [] {
             return intsOf(GL_VIEWPORT, 4) == std::vector<GLint>{1, 2, 30, 40};
         }},
        {"blend function",
         [](GlState& s) { s.blendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA); },
         [] { glBlendFuncSeparate(GL_ZERO, GL_ZERO, GL_ZERO, GL_ZERO); },
         [] { return intOf(GL_BLEND_DST_RGB) == GL_ONE && intOf(GL_BLEND_DST_ALPHA) != GL_ZERO; }},
        {"program", [program](GlState& s) { s.useProgram(program); }, [] { glUseProgram(0); },
         [program] { return intOf(GL_CURRENT_PROGRAM) == GLint(program); }},
        {"texture", [texture](GlState& s) { s.bindTexture(texture); },
         [] { glBindTexture(GL_TEXTURE_2D, 0); },
         [texture] { return intOf(GL_TEXTURE_BINDING_2D) == GLint(texture); }},
        {"framebuffer", [framebuffer](GlState& s) { s.bindFramebuffer(framebuffer); },
         [] { glBindFramebuffer(GL_FRAMEBUFFER, 0); },
         [framebuffer] { return intOf(GL_FRAMEBUFFER_BINDING) == GLint(framebuffer); }},
    };
    for (bool skips : {true, false}) {
        // A new shadow for each way, so that nothing remembered while skipping carries over to
        // passing through.
        GlState state(skips);
        for (const Switch& s : switches) {
            SCOPED_TRACE(std::string(s.what) + (skips ? ", skipping" : ", passing through"));
            s.ask(state);
            EXPECT_TRUE(s.asAsked()) << "the first time it is asked for, the call is made";
            s.behindItsBack();
            s.ask(state);
            // For the viewport, skipping leaves 0, 0, 9, 9 in the context and asAsked is false;
            // passing through sets 1, 2, 30, 40 again and it is true.
            EXPECT_EQ(s.asAsked(), !skips);
            state.forget();
            s.ask(state);
            EXPECT_TRUE(s.asAsked()) << "after forget() nothing is taken as set";
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // A program deleted while current lives on until it is replaced, so it is released first.
    glUseProgram(0);
    glDeleteProgram(program);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(GlStateTest, AfterDeletingWhatIsBoundTheNextBindGoesThrough) {
    // GL unbinds a texture or framebuffer deleted while bound, and may hand its name out again
    // for a new object (binding the bare name makes one, as a recycled name would): the shadow
    // must not take that one as bound already.
    GlState state(true);
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glGenFramebuffers(1, &framebuffer);
    // The second round makes no new names. If the shadow still held the deleted ones as bound, it
    // would leave both binds out and the queries would read 0.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "made by glGen" : "the name bound again after its delete");
        state.bindTexture(texture);
        state.bindFramebuffer(framebuffer);
        EXPECT_EQ(intOf(GL_TEXTURE_BINDING_2D), GLint(texture));
        EXPECT_EQ(intOf(GL_FRAMEBUFFER_BINDING), GLint(framebuffer));
        // Deleted through the shadow, not with plain GL, so that it can drop the name along with
        // the context.
        state.deleteTexture(texture);
        state.deleteFramebuffer(framebuffer);
        EXPECT_EQ(intOf(GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(intOf(GL_FRAMEBUFFER_BINDING), 0);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

} // namespace
