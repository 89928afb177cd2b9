// The floor the game is measured against: a bare SDL2 + GL ES 2 program that opens a window
// like the game's, draws the same number of textured quads each frame in one batch, and does
// nothing else. Like a scene, the first quad is a full-window backdrop and the rest are small
// (pictures and glyphs), so software rendering fills about as many pixels as the game does.
// It prints the same two lines as `smithy --bench-frames`.
//
//   quad_reference --frames 600 --quads 40 [--width 1280 --height 720]
#include <SDL.h>
#include <GLES2/gl2.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {
const char* kVertex = R"(#version 100
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
varying vec2 vUv;
varying vec4 vColor;
void main() { vUv = aUv; vColor = aColor; gl_Position = vec4(aPos, 0.0, 1.0); })";

const char* kFragment = R"(#version 100
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vColor;
void main() { gl_FragColor = texture2D(uTex, vUv) * vColor; })";

struct Vertex {
    float x, y, u, v, r, g, b, a;
};

GLuint Compile(GLenum type, const char* src) {
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[512];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        std::fprintf(stderr, "error: shader: %s\n", log);
        std::exit(2);
    }
    return s;
}

long Arg(int argc, char** argv, const char* name, long fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) {
            char* end = nullptr;
            const long v = std::strtol(argv[i + 1], &end, 10);
            if (end && *end == '\0' && v > 0) return v;
            std::fprintf(stderr, "error: %s needs a positive whole number\n", name);
            std::exit(64);
        }
    return fallback;
}
}  // namespace

int main(int argc, char** argv) {
    const long frames = Arg(argc, argv, "--frames", 600);
    const long quads = std::min(Arg(argc, argv, "--quads", 40), 100000L);
    const int width = static_cast<int>(Arg(argc, argv, "--width", 1280));
    const int height = static_cast<int>(Arg(argc, argv, "--height", 720));

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "error: SDL_Init: %s\n", SDL_GetError());
        return 2;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("reference", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window) {
        std::fprintf(stderr, "error: window: %s\n", SDL_GetError());
        return 2;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        std::fprintf(stderr, "error: GL context: %s\n", SDL_GetError());
        return 2;
    }
    SDL_GL_SetSwapInterval(0);

    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    glBindAttribLocation(program, 0, "aPos");
    glBindAttribLocation(program, 1, "aUv");
    glBindAttribLocation(program, 2, "aColor");
    glLinkProgram(program);
    glUseProgram(program);

    // A small texture, so each quad samples like a sprite does.
    std::vector<unsigned char> pixels(64 * 64 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        const size_t p = i / 4;
        const unsigned char c = ((p % 64) / 8 + (p / 64) / 8) % 2 ? 255 : 200;
        pixels[i] = c, pixels[i + 1] = c, pixels[i + 2] = c, pixels[i + 3] = 255;
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    GLuint vbo = 0, ibo = 0;
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    std::vector<unsigned short> indices;
    for (long q = 0; q < std::min(quads, 16000L); ++q) {
        const auto b = static_cast<unsigned short>(q * 4);
        indices.insert(indices.end(), {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2), b,
                                       static_cast<unsigned short>(b + 2), static_cast<unsigned short>(b + 3)});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)), indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));

    std::vector<Vertex> verts(static_cast<size_t>(quads) * 4);
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(frames));
    bool running = true;
    for (long frame = 0; frame < frames && running; ++frame) {
        const auto start = std::chrono::steady_clock::now();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        // The quads move a little each frame, as the cursor and the hammer do.
        const float t = static_cast<float>(frame) / 60.0f;
        verts[0] = {-1, -1, 0, 1, 0.4f, 0.3f, 0.25f, 1};
        verts[1] = {1, -1, 1, 1, 0.4f, 0.3f, 0.25f, 1};
        verts[2] = {1, 1, 1, 0, 0.4f, 0.3f, 0.25f, 1};
        verts[3] = {-1, 1, 0, 0, 0.4f, 0.3f, 0.25f, 1};
        for (long q = 1; q < quads; ++q) {
            const float cx = -0.9f + 1.8f * static_cast<float>(q % 10) / 9.0f + 0.02f * std::sin(t + static_cast<float>(q));
            const float cy = -0.9f + 1.8f * static_cast<float>((q / 10) % 10) / 9.0f;
            const float w = 0.035f, h = 0.06f;
            const float shade = 0.5f + 0.5f * static_cast<float>(q % 7) / 6.0f;
            Vertex* v = &verts[static_cast<size_t>(q) * 4];
            v[0] = {cx - w, cy - h, 0, 1, shade, 0.6f, 0.3f, 1};
            v[1] = {cx + w, cy - h, 1, 1, shade, 0.6f, 0.3f, 1};
            v[2] = {cx + w, cy + h, 1, 0, shade, 0.6f, 0.3f, 1};
            v[3] = {cx - w, cy + h, 0, 0, shade, 0.6f, 0.3f, 1};
        }
        glViewport(0, 0, width, height);
        glClearColor(0.12f, 0.10f, 0.09f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(), GL_STREAM_DRAW);
        for (long done = 0; done < quads; done += 16000) {
            const long n = std::min(16000L, quads - done);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(done * 4 * sizeof(Vertex)));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(done * 4 * sizeof(Vertex) + 2 * sizeof(float)));
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(done * 4 * sizeof(Vertex) + 4 * sizeof(float)));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        }
        SDL_GL_SwapWindow(window);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (frame == 0) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
            std::printf("first-frame %lld\n", static_cast<long long>(ns));
            std::fflush(stdout);
        } else {
            frameMs.push_back(ms);
        }
    }
    if (!frameMs.empty()) {
        double sum = 0;
        for (double v : frameMs) sum += v;
        std::vector<double> sorted = frameMs;
        std::sort(sorted.begin(), sorted.end());
        const size_t at = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(sorted.size()))) - 1;
        std::printf("bench-result frame_mean_ms=%g frame_p95_ms=%g\n", sum / static_cast<double>(frameMs.size()),
                    sorted[std::min(sorted.size() - 1, at)]);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
