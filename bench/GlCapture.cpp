// The wrappers behind bench/GlCapture.h. `ld --wrap=glX` sends the program's calls of glX to
// __wrap_glX and lets __real_glX reach GL; the state is tracked on every call (a recording can
// start in the middle of the game's state), the stream only while recording.
#include "bench/GlCapture.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace capture {

namespace {

// Everything the wrappers share. The live state, uniforms, textures and attributes follow GL at
// all times; the frame and the upload fields belong to one recording and start over with it. There
// is no locking, so the GL calls must come from one thread at a time.
struct Recorder {
    GlState live;
    // GL keeps uniform values in the program object, so they come back when a program is used
    // again without new glUniform calls.
    std::unordered_map<GLuint, Uniforms> uniforms; // by program
    std::unordered_map<GLuint, Texels> textures;
    std::vector<VertexAttribute> attributes;
    // One counter for all textures: a name that is deleted and used again does not repeat an old
    // version. It starts at 1, leaving 0 for a Texels that was never filled.
    unsigned nextVersion = 1;
    bool active = false;

    bool recording = false;
    Frame frame;
    // The vertex upload the next draws read from, in frame.vertices.
    bool uploaded = false;
    // Both count vertices, not bytes; uploadFirst is an index into frame.vertices and a multiple
    // of 4.
    uint32_t uploadFirst = 0, uploadCount = 0;

    // Keeps the first reason and ignores later ones; recording goes on regardless. Only the
    // pointer is stored, so the text must outlive the frame, as a string literal does.
    void refuse(const char* why) {
        if (!frame.unreplayable)
            frame.unreplayable = why;
    }
};

Recorder recorder;

// Six two-byte indices make 12 bytes, so a byte offset into the index buffer divided by this is a
// quad number.
constexpr size_t kQuadIndexBytes = 6 * sizeof(GLushort);

// glBufferData gives the buffer new contents, so later draws count from the start of this upload.
// Earlier uploads stay in frame.vertices because steps already recorded point at them.
void beginUpload(GLsizeiptr bytes, const void* data) {
    Recorder& r = recorder;
    if (size_t(bytes) % sizeof(engine::QuadVertex) != 0) {
        r.refuse("a vertex upload that is not whole quad corners");
        return;
    }
    r.uploaded = true;
    // Rounds up to a whole quad, since recordDraw turns this position into a quad number. With 6
    // vertices held, (6 + 3) / 4 * 4 = 8: the upload starts at quad 2, and vertices 6 and 7 are
    // unused filler.
    r.uploadFirst = uint32_t((r.frame.vertices.size() + 3) / 4 * 4);
    r.uploadCount = uint32_t(size_t(bytes) / sizeof(engine::QuadVertex));
    r.frame.vertices.resize(r.uploadFirst + r.uploadCount);
    // Null data only reserves storage; writeUpload fills the vertices in later.
    if (data)
        std::memcpy(&r.frame.vertices[r.uploadFirst], data, size_t(bytes));
    ++r.frame.uploads;
}

// The offset counts from the start of the current upload, as glBufferSubData counts from the start
// of the buffer.
void writeUpload(GLintptr offset, GLsizeiptr bytes, const void* data) {
    Recorder& r = recorder;
    if (!r.uploaded ||
        size_t(offset) + size_t(bytes) > r.uploadCount * sizeof(engine::QuadVertex)) {
        r.refuse("vertices written into a buffer from before the frame");
        return;
    }
    // Addressed in bytes, because the offset need not fall on a vertex boundary.
    auto* base = reinterpret_cast<unsigned char*>(&r.frame.vertices[r.uploadFirst]);
    std::memcpy(base + offset, data, size_t(bytes));
}

// The caller fills in the kind and the vertex range; this adds copies of the state and uniforms,
// so later GL calls cannot alter a recorded step.
void addDraw(Step& step) {
    Recorder& r = recorder;
    // The first draw supplies the layout for the whole frame. Waiting until then picks up
    // attribute pointers set after the recording began.
    if (r.frame.attributes.empty())
        r.frame.attributes = r.attributes;
    step.state = r.live;
    // A program with no uniforms seen so far gets a default entry here, with both locations at -1.
    step.uniforms = r.uniforms[r.live.program];
    r.frame.steps.push_back(step);
}

void recordDraw(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    Recorder& r = recorder;
    // With an element buffer bound, GL reads this argument as a byte offset, not as an address.
    const auto offset = reinterpret_cast<uintptr_t>(indices);
    // Offset 24 is the start of quad 2 and passes; offset 6 falls inside quad 0 and is refused.
    if (mode != GL_TRIANGLES || type != GL_UNSIGNED_SHORT || count % 6 != 0 ||
        offset % kQuadIndexBytes != 0) {
        r.refuse("a draw that is not whole quads of the quad index pattern");
        return;
    }
    const uint32_t first = uint32_t(offset / kQuadIndexBytes), quads = uint32_t(count / 6);
    // The draw must end within the upload. With 40 vertices uploaded, offset 96 and count 18 give
    // first 8 and quads 3; (8 + 3) * 4 = 44 is past 40, so the draw is refused.
    if (!r.uploaded || (first + quads) * 4 > r.uploadCount) {
        r.refuse("a draw of vertices uploaded before the frame");
        return;
    }
    Step step;
    step.kind = Step::Kind::kDraw;
    // Turns a quad of the upload into a quad of the frame: an upload starting at vertex 8 and a
    // draw from its quad 3 give 8 / 4 + 3 = 5.
    step.firstQuad = r.uploadFirst / 4 + first;
    step.quads = quads;
    addDraw(step);
}

// No index pattern is involved, so any mode and any vertex count will do; only the range is
// checked against the upload.
void recordArrays(GLenum mode, GLint first, GLsizei count) {
    Recorder& r = recorder;
    if (!r.uploaded || uint32_t(first) + uint32_t(count) > r.uploadCount) {
        r.refuse("a draw of vertices uploaded before the frame");
        return;
    }
    Step step;
    step.kind = Step::Kind::kArrays;
    step.mode = mode;
    step.firstVertex = r.uploadFirst + uint32_t(first);
    step.vertexCount = uint32_t(count);
    addDraw(step);
}

// A clear reads no vertices or uniforms, but it obeys the framebuffer, colour and stencil write
// masks and clear values held in the live state.
void recordClear(GLbitfield mask) {
    Step step;
    step.kind = Step::Kind::kClear;
    step.state = recorder.live;
    step.clearMask = mask;
    recorder.frame.steps.push_back(step);
}

// Replaces the entry with the same index, so the list holds one entry per attribute however often
// the pointers are set.
void setAttribute(const VertexAttribute& a) {
    auto& all = recorder.attributes;
    auto it = std::find_if(all.begin(), all.end(),
                           [&](const VertexAttribute& b) { return b.index == a.index; });
    if (it == all.end())
        all.push_back(a);
    else
        *it = a;
}

void keepTexels(GLsizei width, GLsizei height, GLenum format, GLenum type, const void* pixels) {
    Recorder& r = recorder;
    if (format != GL_RGBA || type != GL_UNSIGNED_BYTE) {
        // The old copy no longer matches the texture, so it is dropped and texelsOf() returns null
        // instead of stale pixels.
        r.textures.erase(r.live.texture);
        return;
    }
    Texels& t = r.textures[r.live.texture];
    t.width = width;
    t.height = height;
    t.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    // Without pixels the copy stays all zero, transparent black, until patchTexels writes to it.
    // RGBA rows are a multiple of 4 bytes long, so GL's default unpack alignment adds no padding
    // and one copy is enough.
    if (pixels)
        std::memcpy(t.rgba.data(), pixels, t.rgba.size());
    t.version = r.nextVersion++;
}

void patchTexels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                 const void* pixels) {
    Recorder& r = recorder;
    auto it = r.textures.find(r.live.texture);
    // With no copy to patch, the texture stays unknown: a part of the image cannot stand for the
    // whole.
    if (it == r.textures.end() || !pixels)
        return;
    Texels& t = it->second;
    if (format != GL_RGBA || type != GL_UNSIGNED_BYTE) {
        r.textures.erase(it);
        return;
    }
    const auto* src = static_cast<const uint8_t*>(pixels);
    // Clips the copy to the texture's right edge: x = 7 and width 5 in a texture 10 wide leave 3
    // texels a row. The source still advances by the full width.
    const int w = std::min(width, t.width - x);
    for (int row = 0; row < height && y + row < t.height && w > 0; ++row)
        std::memcpy(&t.rgba[(size_t(y + row) * size_t(t.width) + size_t(x)) * 4],
                    src + size_t(row) * size_t(width) * 4, size_t(w) * 4);
    t.version = r.nextVersion++;
}

} // namespace

// Only the frame is reset; the tracked GL state carries over, as it does in GL. Clearing
// `uploaded` makes draws from older vertices refuse the frame, since their contents were not kept.
void startRecording() {
    recorder.frame = Frame{};
    recorder.uploaded = false;
    recorder.recording = true;
}

Frame stopRecording() {
    recorder.recording = false;
    Frame frame = std::move(recorder.frame);
    recorder.frame = Frame{};
    // A clear is a step too, so this reason is given only when neither a draw nor a clear was
    // recorded and nothing was refused.
    if (frame.steps.empty() && !frame.unreplayable)
        frame.unreplayable = "nothing drawn";
    return frame;
}

// The pointer leads into the recorder's own map. Later uploads change what it shows, and it
// dangles once the texture is deleted or given another format.
const Texels* texelsOf(GLuint texture) {
    auto it = recorder.textures.find(texture);
    return it == recorder.textures.end() ? nullptr : &it->second;
}

bool wrappersActive() {
    return recorder.active;
}

} // namespace capture

using capture::recorder;

// The linker's --wrap decides these names: __wrap_glX is called in place of glX, __real_glX is
// glX itself.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" {

// C linkage keeps these names unmangled, which --wrap needs to match them. Wrapping another call
// takes a declaration here, a definition below and an entry in the link options.
void __real_glBindFramebuffer(GLenum, GLuint);
void __real_glBindTexture(GLenum, GLuint);
void __real_glUseProgram(GLuint);
void __real_glEnable(GLenum);
void __real_glDisable(GLenum);
void __real_glBlendFunc(GLenum, GLenum);
void __real_glBlendFuncSeparate(GLenum, GLenum, GLenum, GLenum);
void __real_glStencilFunc(GLenum, GLint, GLuint);
void __real_glStencilOp(GLenum, GLenum, GLenum);
void __real_glStencilMask(GLuint);
void __real_glColorMask(GLboolean, GLboolean, GLboolean, GLboolean);
void __real_glViewport(GLint, GLint, GLsizei, GLsizei);
void __real_glClearColor(GLfloat, GLfloat, GLfloat, GLfloat);
void __real_glClearStencil(GLint);
void __real_glUniform1f(GLint, GLfloat);
void __real_glUniform4f(GLint, GLfloat, GLfloat, GLfloat, GLfloat);
void __real_glBufferData(GLenum, GLsizeiptr, const void*, GLenum);
void __real_glBufferSubData(GLenum, GLintptr, GLsizeiptr, const void*);
void __real_glDrawElements(GLenum, GLsizei, GLenum, const void*);
void __real_glDrawArrays(GLenum, GLint, GLsizei);
void __real_glClear(GLbitfield);
void __real_glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                         const void*);
void __real_glTexSubImage2D(GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum,
                            const void*);
void __real_glDeleteTextures(GLsizei, const GLuint*);
void __real_glVertexAttribPointer(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*);

void __wrap_glBindFramebuffer(GLenum target, GLuint framebuffer) {
    recorder.live.framebuffer = framebuffer;
    __real_glBindFramebuffer(target, framebuffer);
}

void __wrap_glBindTexture(GLenum target, GLuint texture) {
    recorder.active = true;
    if (target == GL_TEXTURE_2D)
        recorder.live.texture = texture;
    __real_glBindTexture(target, texture);
}

void __wrap_glUseProgram(GLuint program) {
    recorder.live.program = program;
    __real_glUseProgram(program);
}

// Only blending and the stencil test are tracked; other capabilities go straight on to GL.
void __wrap_glEnable(GLenum cap) {
    if (cap == GL_BLEND)
        recorder.live.blend = true;
    else if (cap == GL_STENCIL_TEST)
        recorder.live.stencilTest = true;
    __real_glEnable(cap);
}

void __wrap_glDisable(GLenum cap) {
    if (cap == GL_BLEND)
        recorder.live.blend = false;
    else if (cap == GL_STENCIL_TEST)
        recorder.live.stencilTest = false;
    __real_glDisable(cap);
}

void __wrap_glBlendFunc(GLenum src, GLenum dst) {
    // Stored in the four-factor form, so the same blending compares equal whichever of the two
    // calls set it.
    recorder.live.blendFactors = {src, dst, src, dst};
    __real_glBlendFunc(src, dst);
}

void __wrap_glBlendFuncSeparate(GLenum src, GLenum dst, GLenum srcAlpha, GLenum dstAlpha) {
    recorder.live.blendFactors = {src, dst, srcAlpha, dstAlpha};
    __real_glBlendFuncSeparate(src, dst, srcAlpha, dstAlpha);
}

void __wrap_glStencilFunc(GLenum func, GLint ref, GLuint mask) {
    recorder.live.stencilFunc = func;
    recorder.live.stencilRef = ref;
    recorder.live.stencilReadMask = mask;
    __real_glStencilFunc(func, ref, mask);
}

void __wrap_glStencilOp(GLenum fail, GLenum depthFail, GLenum pass) {
    recorder.live.stencilOps = {fail, depthFail, pass};
    __real_glStencilOp(fail, depthFail, pass);
}

void __wrap_glStencilMask(GLuint mask) {
    recorder.live.stencilWriteMask = mask;
    __real_glStencilMask(mask);
}

void __wrap_glColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    // GL takes any non-zero value as true; reducing to bool keeps equal masks equal in GlState
    // comparisons.
    recorder.live.colourWrites = {r != GL_FALSE, g != GL_FALSE, b != GL_FALSE, a != GL_FALSE};
    __real_glColorMask(r, g, b, a);
}

void __wrap_glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    recorder.live.viewport = {x, y, width, height};
    __real_glViewport(x, y, width, height);
}

void __wrap_glClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    recorder.live.clearColour = {r, g, b, a};
    __real_glClearColor(r, g, b, a);
}

void __wrap_glClearStencil(GLint s) {
    recorder.live.clearStencil = s;
    __real_glClearStencil(s);
}

// The call's type alone picks the field: a single float is taken as the threshold and four floats
// as the projection, so a program may have just one uniform of each type.
void __wrap_glUniform1f(GLint location, GLfloat v) {
    capture::Uniforms& u = recorder.uniforms[recorder.live.program];
    u.thresholdAt = location;
    u.threshold = v;
    __real_glUniform1f(location, v);
}

void __wrap_glUniform4f(GLint location, GLfloat x, GLfloat y, GLfloat z, GLfloat w) {
    capture::Uniforms& u = recorder.uniforms[recorder.live.program];
    u.projectionAt = location;
    u.projection = {x, y, z, w};
    __real_glUniform4f(location, x, y, z, w);
}

void __wrap_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    // Index buffer uploads are not recorded, because recordDraw relies on the fixed quad pattern.
    if (recorder.recording && target == GL_ARRAY_BUFFER)
        capture::beginUpload(size, data);
    __real_glBufferData(target, size, data, usage);
}

void __wrap_glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
    if (recorder.recording && target == GL_ARRAY_BUFFER)
        capture::writeUpload(offset, size, data);
    __real_glBufferSubData(target, offset, size, data);
}

void __wrap_glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    recorder.active = true;
    if (recorder.recording)
        capture::recordDraw(mode, count, type, indices);
    __real_glDrawElements(mode, count, type, indices);
}

void __wrap_glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    if (recorder.recording)
        capture::recordArrays(mode, first, count);
    __real_glDrawArrays(mode, first, count);
}

void __wrap_glClear(GLbitfield mask) {
    recorder.active = true;
    if (recorder.recording)
        capture::recordClear(mask);
    __real_glClear(mask);
}

void __wrap_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width,
                         GLsizei height, GLint border, GLenum format, GLenum type,
                         const void* pixels) {
    // Only the base level is kept; smaller mip levels must not overwrite its copy.
    if (target == GL_TEXTURE_2D && level == 0)
        capture::keepTexels(width, height, format, type, pixels);
    __real_glTexImage2D(target, level, internalFormat, width, height, border, format, type, pixels);
}

void __wrap_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width,
                            GLsizei height, GLenum format, GLenum type, const void* pixels) {
    if (target == GL_TEXTURE_2D && level == 0)
        capture::patchTexels(x, y, width, height, format, type, pixels);
    __real_glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}

// GL may hand a deleted name out again, and the new texture must not inherit the old pixels.
// Erasing a name with no copy does nothing.
void __wrap_glDeleteTextures(GLsizei n, const GLuint* textures) {
    for (GLsizei i = 0; i < n; ++i)
        recorder.textures.erase(textures[i]);
    __real_glDeleteTextures(n, textures);
}

void __wrap_glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                  GLsizei stride, const void* pointer) {
    // Tracked outside recordings too, since the layout may be set once, long before a frame is
    // recorded.
    capture::setAttribute(
        {index, size, type, normalized, stride, reinterpret_cast<uintptr_t>(pointer)});
    __real_glVertexAttribPointer(index, size, type, normalized, stride, pointer);
}

} // extern "C"
// NOLINTEND(readability-identifier-naming)
