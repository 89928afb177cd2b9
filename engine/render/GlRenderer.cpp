#include "engine/render/GlRenderer.h"

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstring>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/render/MipLevel.h"
#include "engine/render/TextureFiltering.h"
#include "engine/services/Services.h"

namespace {
const char* kVertexShader = R"(#version 100
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uScreen;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    vUv = aUv;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);  // the atlas holds premultiplied colour
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFragmentShader = R"(#version 100
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    gl_FragColor = texture2D(uTex, vUv) * vColor;
}
)";

GLuint StartCompiling(GLenum type, const char* src) {
    const GLuint out = glCreateShader(type);
    glShaderSource(out, 1, &src, nullptr);
    glCompileShader(out);
    return out;
}

std::string Compiled(GLenum type, GLuint shader) {
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return {};
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof log - 1, nullptr, log);
    return std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
}
}  // namespace

GlRenderer::GlRenderer() = default;
GlRenderer::~GlRenderer() = default;  // the context owns the GL objects; Shutdown frees them early

std::string GlRenderer::Init() {
    Start();
    return Finish();
}

void GlRenderer::Start() {
    vs_ = StartCompiling(GL_VERTEX_SHADER, kVertexShader);
    fs_ = StartCompiling(GL_FRAGMENT_SHADER, kFragmentShader);
    program_ = glCreateProgram();
    glAttachShader(program_, vs_);
    glAttachShader(program_, fs_);
    glLinkProgram(program_);
}

std::string GlRenderer::Finish() {
    // The first question about the shaders waits for them to be compiled.
    for (const auto& [type, shader] : {std::pair{GL_VERTEX_SHADER, vs_}, std::pair{GL_FRAGMENT_SHADER, fs_}})
        if (auto e = Compiled(type, shader); !e.empty()) return e;
    glDeleteShader(vs_);
    glDeleteShader(fs_);
    vs_ = fs_ = 0;
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log - 1, nullptr, log);
        return std::string("shader program: ") + log;
    }
    aPos_ = glGetAttribLocation(program_, "aPos");
    aUv_ = glGetAttribLocation(program_, "aUv");
    aColor_ = glGetAttribLocation(program_, "aColor");
    uScreen_ = glGetUniformLocation(program_, "uScreen");
    uTex_ = glGetUniformLocation(program_, "uTex");
    // Mesa's software rasterizers make mipmaps by drawing, and compile a shader for that the first
    // time (the better part of 100 ms, before the first frame); the CPU makes the same levels in
    // a few milliseconds. A real GPU makes them faster still.
    if (const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER))) {
        const std::string renderer = name;
        mipmapsOnCpu_ = renderer.find("llvmpipe") != std::string::npos || renderer.find("softpipe") != std::string::npos;
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    vbo_ = buffers[0];
    ibo_ = buffers[1];
    ready_ = true;
    Services::ScreenCapture().SetCaptureAvailable(true);
    return {};
}

void GlRenderer::Shutdown() {
    if (!ready_) return;
    if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
    const GLuint buffers[2] = {vbo_, ibo_};
    glDeleteBuffers(2, buffers);
    glDeleteProgram(program_);
    textures_.clear();
    uploaded_.clear();
    mipmapped_.clear();
    ready_ = false;
    Services::ScreenCapture().SetCaptureAvailable(false);
}

void GlRenderer::ServeCaptureRequests(int width, int height) {
    auto& capture = Services::ScreenCapture();
    if (!ready_ || capture.pendingCount() == 0) return;
#ifdef __EMSCRIPTEN__
    // The browser build writes no pictures (Bitmap::Save says the same): no frame read back for it.
    (void)width;
    (void)height;
    for (const auto& request : capture.TakePending())
        capture.Report(request, request.file + ": not written (this build writes no pictures)");
#else
    const Bitmap frame = ReadPixels(width, height);
    for (const auto& request : capture.TakePending()) capture.Report(request, frame.Save(request.file));
#endif
}

void GlRenderer::UploadPages() {
    while (textures_.size() < static_cast<size_t>(atlas_.pageCount())) {
        GLuint t = 0;
        glGenTextures(1, &t);
        glBindTexture(GL_TEXTURE_2D, t);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);  // mipmaps come when the page is drawn small
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        textures_.push_back(t);
        uploaded_.push_back(0);
        mipmapped_.push_back(false);
    }
    for (int i = 0; i < atlas_.pageCount(); ++i) {
        const size_t k = static_cast<size_t>(i);
        // A packed page a picture of this frame lies on is read now, just before its upload.
        if (atlas_.wanted(i) && !atlas_.read(i)) atlas_.ReadWantedPage(i);
        if (uploaded_[k] == atlas_.pageVersion(i)) continue;
        const Bitmap& p = atlas_.page(i);
        const bool outside = atlas_.decodedOutside(i);
        if (p.pixels.empty() && !outside) continue;  // a packed page no scene has shown yet
        glBindTexture(GL_TEXTURE_2D, textures_[k]);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // A page this frame draws small gets its mipmaps with its pixels, while they are here. Its
        // filter is set first: a driver sizes the texture by it at the first upload, and would
        // otherwise make it again with room for the levels (holding both for a moment).
        const bool small = !mipmapped_[k] && DrawnScaledDown(list_, i, atlas_.pageWidth(i), atlas_.pageHeight(i));
        if (small) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);  // text drawn small stays smooth
            mipmapped_[k] = true;
        }
        if (outside) atlas_.UploadOutside(i, DrawnTexels(list_, i, atlas_.pageWidth(i), atlas_.pageHeight(i)));
        else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, p.width, p.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.pixels.data());
        if (mipmapped_[k] && mipmapsOnCpu_ && !outside) {
            Bitmap level = NextMipLevel(p);
            for (int l = 1;; ++l) {
                glTexImage2D(GL_TEXTURE_2D, l, GL_RGBA, level.width, level.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                             level.pixels.data());
                if (level.width == 1 && level.height == 1) break;
                level = NextMipLevel(level);
            }
        } else if (mipmapped_[k]) {
            glGenerateMipmap(GL_TEXTURE_2D);  // pages are powers of two, as WebGL 1 needs for this
        }
        // The driver has its own copy now.
        atlas_.ReleasePixels(i);
        uploaded_[k] = atlas_.pageVersion(i);
    }
}

void GlRenderer::MipmapPagesDrawnSmall() {
    std::vector<bool> checked(textures_.size(), false);
    for (const DrawBatch& b : list_.batches()) {
        const size_t k = static_cast<size_t>(b.page);
        if (k >= textures_.size() || mipmapped_[k] || checked[k] || uploaded_[k] == 0) continue;
        checked[k] = true;
        if (!DrawnScaledDown(list_, b.page, atlas_.pageWidth(b.page), atlas_.pageHeight(b.page))) continue;
        glBindTexture(GL_TEXTURE_2D, textures_[k]);
        glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        GL_LINEAR_MIPMAP_LINEAR);  // text drawn small stays smooth
        mipmapped_[k] = true;
    }
}

void GlRenderer::DrawFrame(Engine& engine, int width, int height) {
    drawCalls_ = 0;
    if (!ready_ || width <= 0 || height <= 0) return;
    if (!packedRead_) {
        packedRead_ = true;
        if (auto why = atlas_.UsePackedPages(engine.assetRoot()); !why.empty()) Log::Error(why);
        atlas_.ReadPagesWhenUploaded();
    }
    drawer_.Build(engine, list_);
    // New pictures were packed: their page is cut to its content, which moves their texture
    // coordinates, so the frame is laid out again on the final pages.
    bool sealed = false;
    for (int i = 0; i < atlas_.pageCount(); ++i)
        if (!atlas_.sealed(i)) {
            atlas_.Seal(i);
            sealed = true;
        }
    if (sealed) drawer_.Build(engine, list_);
    UploadPages();
    MipmapPagesDrawnSmall();

    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);  // the letterbox bars
    glClear(GL_COLOR_BUFFER_BIT);
    // The game's area: the world and the canvases draw only inside it.
    const Rect vp = SceneDrawer::Viewport();
    glEnable(GL_SCISSOR_TEST);
    glScissor(static_cast<GLint>(vp.x), static_cast<GLint>(vp.y), static_cast<GLsizei>(vp.w + 0.5f),
              static_cast<GLsizei>(vp.h + 0.5f));
    const Color bg = drawer_.clearColor();
    glClearColor(bg.r, bg.g, bg.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    if (list_.batches().empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // premultiplied alpha: no dark fringes where pictures fade out
    glUseProgram(program_);
    glUniform2f(uScreen_, static_cast<float>(width), static_cast<float>(height));
    glUniform1i(uTex_, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list_.vertices().size() * sizeof(Vertex)),
                 list_.vertices().data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list_.indices().size() * sizeof(uint16_t)),
                 list_.indices().data(), GL_STREAM_DRAW);
    glEnableVertexAttribArray(static_cast<GLuint>(aPos_));
    glEnableVertexAttribArray(static_cast<GLuint>(aUv_));
    glEnableVertexAttribArray(static_cast<GLuint>(aColor_));
    int boundPage = -1;
    for (const DrawBatch& b : list_.batches()) {
        if (uploaded_[static_cast<size_t>(b.page)] == 0) continue;  // a page still on its way draws nothing yet
        if (b.page != boundPage) {
            glBindTexture(GL_TEXTURE_2D, textures_[static_cast<size_t>(b.page)]);
            boundPage = b.page;
        }
        const size_t base = b.baseVertex * sizeof(Vertex);
        glVertexAttribPointer(static_cast<GLuint>(aPos_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + offsetof(Vertex, x)));
        glVertexAttribPointer(static_cast<GLuint>(aUv_), 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + offsetof(Vertex, u)));
        glVertexAttribPointer(static_cast<GLuint>(aColor_), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                              reinterpret_cast<const void*>(base + offsetof(Vertex, r)));
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_SHORT,
                       reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * sizeof(uint16_t)));
        ++drawCalls_;
    }
    glDisableVertexAttribArray(static_cast<GLuint>(aPos_));
    glDisableVertexAttribArray(static_cast<GLuint>(aUv_));
    glDisableVertexAttribArray(static_cast<GLuint>(aColor_));
    glDisable(GL_SCISSOR_TEST);
}

Bitmap GlRenderer::ReadPixels(int width, int height) const {
    Bitmap b = Bitmap::Solid(width, height, 0, 0, 0, 255);
    if (width <= 0 || height <= 0) return b;
    std::vector<uint8_t> rows(b.pixels.size());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    const size_t stride = static_cast<size_t>(width) * 4;
    for (int y = 0; y < height; ++y)  // GL's rows start at the bottom
        std::memcpy(&b.pixels[static_cast<size_t>(y) * stride], &rows[static_cast<size_t>(height - 1 - y) * stride],
                    stride);
    for (size_t i = 3; i < b.pixels.size(); i += 4) b.pixels[i] = 255;  // a screenshot is opaque
    return b;
}
