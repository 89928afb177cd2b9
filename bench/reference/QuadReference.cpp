// The floor the game is measured against: a bare SDL2 + GL ES 2 program that opens a window
// like the game's, draws the same number of textured quads each frame in one batch, and does
// nothing else. Like a scene, the first quad is a full-window backdrop and the rest are small
// (pictures and glyphs), so software rendering fills about as many pixels as the game does.
// It prints the same two lines as `smithy --bench-frames`.
//
//   quad_reference --frames 600 --quads 40 [--width 1280 --height 720]
//   quad_reference --frames 600 --replay FILE
//
// With --replay it draws exactly the frame `smithy --dump-draw-list FILE` wrote: the same
// window size, clears, scissor, blend state, pages (read from their PNGs, filtered as the game
// filters them) and every vertex, each frame. That is the floor the game's renderer is held to.
#include <SDL.h>
#include <GLES2/gl2.h>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb_image.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {
// Positions arrive already in clip space (-1..1) and the colour passes through with straight
// alpha, which is why main blends with GL_SRC_ALPHA.
const char* kVertex = R"(#version 100
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
varying vec2 vUv;
varying vec4 vColor;
void main() { vUv = aUv; vColor = aColor; gl_Position = vec4(aPos, 0.0, 1.0); })";

// Used by both modes. It only multiplies, so the result is premultiplied when texture and vertex
// colour both are, as in a replay.
const char* kFragment = R"(#version 100
precision mediump float;
uniform sampler2D uTex;
varying vec2 vUv;
varying vec4 vColor;
void main() { gl_FragColor = texture2D(uTex, vUv) * vColor; })";

// Eight floats, 32 bytes. The attribute pointers in main count on this order: position at byte 0,
// texture place at 8, colour at 16.
struct Vertex {
    float x, y, u, v, r, g, b, a;
};

// Needs a current GL context. A shader that does not compile ends the program with status 2, so
// callers attach the result without checking it.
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

// The first match wins. The loop stops one short of the end so that a value is there to read; a
// name in last place therefore gives the fallback. Zero, a negative number or trailing text, such
// as "600x", ends the program with status 64.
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

// Returns a pointer into argv, or null when the name is absent or has nothing after it.
const char* StrArg(int argc, char** argv, const char* name) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return nullptr;
}

// The game's shaders: the vertex colour is premultiplied, the pages already are.
const char* kReplayVertex = R"(#version 100
attribute vec2 aPos;
attribute vec2 aUv;
attribute vec4 aColor;
uniform vec2 uScreen;
varying vec2 vUv;
varying vec4 vColor;
void main() {
    vUv = aUv;
    vColor = vec4(aColor.rgb * aColor.a, aColor.a);
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// 20 bytes: four floats, then the colour as four bytes at offset 16. ReplayFrames uploads the
// array as it is, so a change here must be matched in its attribute pointers.
struct ReplayVertex {
    float x, y, u, v;
    unsigned char r, g, b, a;
};
// One draw call. Its indices count from baseVertex rather than from the start of the vertex array,
// so 16-bit indices can serve a longer array.
struct ReplayBatch {
    int page;
    unsigned baseVertex, firstIndex, indexCount;
};
// An empty file marks a number the list never gave a page. The texture stays 0 until ReplayFrames
// uploads the picture.
struct ReplayPage {
    std::string file;
    int width = 0, height = 0;
    bool mipmaps = false;
    unsigned texture = 0;
};
// One recorded frame, filled by ReadReplay. ReplayFrames changes nothing in it but the pages'
// textures; overdraw is merely carried through to the printed line.
struct Replay {
    int width = 0, height = 0;
    float vx = 0, vy = 0, vw = 0, vh = 0;
    float br = 0, bg = 0, bb = 0;
    double overdraw = 0;
    std::vector<ReplayPage> pages;  // by the game's page number
    std::vector<ReplayVertex> vertices;
    std::vector<unsigned short> indices;
    std::vector<ReplayBatch> batches;
};

// Reads the list as a keyword followed by its values, so sections may come in any order. An
// unknown keyword or a value that does not parse refuses the whole list; r may then be partly
// filled and must not be drawn.
bool ReadReplay(const std::string& file, Replay& r) {
    std::ifstream in(file);
    std::string word;
    if (!(in >> word) || word != "smithy-draw-list" || !(in >> word) || word != "1") return false;
    // Page files are named relative to the list: "out/frame.txt" gives "out/", and a bare file
    // name gives an empty prefix, meaning the current folder.
    const std::string folder = file.find('/') == std::string::npos ? "" : file.substr(0, file.rfind('/') + 1);
    while (in >> word) {
        if (word == "size") in >> r.width >> r.height;
        else if (word == "viewport") in >> r.vx >> r.vy >> r.vw >> r.vh;
        else if (word == "background") in >> r.br >> r.bg >> r.bb;
        else if (word == "blend") in >> word >> word;  // always one, one_minus_src_alpha
        else if (word == "overdraw") in >> r.overdraw;
        else if (word == "page") {
            ReplayPage p;
            int n = 0;
            std::string filter;
            in >> n >> p.file >> p.width >> p.height >> filter;
            std::string rest;
            // Without this, words left on the page's line would be taken for the next keyword and
            // the list refused.
            std::getline(in, rest);  // where the game's copy came from, if the build packed it
            // Bounds the resize below: the highest number, 4096, makes 4097 pages.
            if (n < 0 || n > 4096) return false;
            p.file = folder + p.file;
            p.mipmaps = filter == "trilinear";
            // Pages may be listed out of order or with gaps. If page 5 comes first, the vector
            // grows to six, and 0 to 4 stay without a file until they are read.
            if (static_cast<size_t>(n) >= r.pages.size()) r.pages.resize(static_cast<size_t>(n) + 1);
            r.pages[static_cast<size_t>(n)] = p;
        } else if (word == "vertices") {
            size_t n = 0;
            in >> n;
            r.vertices.resize(n);
            for (auto& v : r.vertices) {
                // Read as numbers first: >> into an unsigned char takes a single character, so
                // "255" would give the code of '2'.
                unsigned c[4];
                in >> v.x >> v.y >> v.u >> v.v >> c[0] >> c[1] >> c[2] >> c[3];
                v.r = static_cast<unsigned char>(c[0]), v.g = static_cast<unsigned char>(c[1]);
                v.b = static_cast<unsigned char>(c[2]), v.a = static_cast<unsigned char>(c[3]);
            }
        } else if (word == "indices") {
            size_t n = 0;
            in >> n;
            r.indices.resize(n);
            for (auto& i : r.indices) in >> i;
        } else if (word == "batches") {
            size_t n = 0;
            in >> n;
            r.batches.resize(n);
            for (auto& b : r.batches) in >> b.page >> b.baseVertex >> b.firstIndex >> b.indexCount;
        } else {
            return false;
        }
        // Checked after each section, so a count or value that failed to read stops here instead
        // of leaving zeros to be drawn.
        if (!in) return false;
    }
    // Waits until the end because batches may be listed before the pages and indices they refer
    // to. A batch on a gap in the page numbers is refused too.
    for (const auto& b : r.batches)
        if (b.page < 0 || static_cast<size_t>(b.page) >= r.pages.size() ||
            r.pages[static_cast<size_t>(b.page)].file.empty() || b.firstIndex + b.indexCount > r.indices.size())
            return false;
    // A list without a size line still has 0 here and is refused.
    return r.width > 0 && r.height > 0;
}

// Prints the mean and the 95th percentile by nearest rank. A run of 600 frames leaves 599 times,
// since the first is not counted: 0.95 * 599 = 569.05, rounded up to 570, so index 569. A run of
// one frame has no times and prints nothing.
void PrintTimes(std::vector<double>& frameMs) {
    if (frameMs.empty()) return;
    double sum = 0;
    for (double v : frameMs) sum += v;
    // Sorting a copy leaves the caller's times in frame order.
    std::vector<double> sorted = frameMs;
    std::sort(sorted.begin(), sorted.end());
    const size_t at = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(sorted.size()))) - 1;
    std::printf("bench-result frame_mean_ms=%g frame_p95_ms=%g\n", sum / static_cast<double>(frameMs.size()),
                sorted[std::min(sorted.size() - 1, at)]);
}

void PrintFirstFrame() {
    // Wall-clock time since the epoch, unlike the steady clock used for durations, so another
    // process can compare it with a time of its own.
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    std::printf("first-frame %lld\n", static_cast<long long>(ns));
    // Output to a pipe is buffered; the flush lets a reader see the line while the run goes on.
    std::fflush(stdout);
}

// Uploads the pages once, then sends and draws the same frame again and again. It needs the
// window's GL context to be current, and returns 2 if a page cannot be used. GL objects are left
// to go with the context, which main deletes afterwards.
int ReplayFrames(SDL_Window* window, Replay& r, long frames) {
    GLuint program = glCreateProgram();
    glAttachShader(program, Compile(GL_VERTEX_SHADER, kReplayVertex));
    glAttachShader(program, Compile(GL_FRAGMENT_SHADER, kFragment));
    // Locations take effect at the next link, so these come before glLinkProgram; the attribute
    // calls below rely on 0, 1 and 2.
    glBindAttribLocation(program, 0, "aPos");
    glBindAttribLocation(program, 1, "aUv");
    glBindAttribLocation(program, 2, "aColor");
    glLinkProgram(program);
    glUseProgram(program);
    // Uniforms go to the program in use, so this follows glUseProgram. The shader maps pixels to
    // clip space by this size: at a width of 1280, x = 640 lands on 0.
    glUniform2f(glGetUniformLocation(program, "uScreen"), static_cast<float>(r.width), static_cast<float>(r.height));
    glUniform1i(glGetUniformLocation(program, "uTex"), 0);
    for (auto& p : r.pages) {
        if (p.file.empty()) continue;
        int w = 0, h = 0, n = 0;
        // The 4 asks for RGBA whatever the file holds, to match the upload format; n receives the
        // file's own channel count and is not used.
        unsigned char* px = stbi_load(p.file.c_str(), &w, &h, &n, 4);
        // A picture of another size than the list states is refused like one that does not decode,
        // since it would not be the page that was recorded.
        if (!px || w != p.width || h != p.height) {
            std::fprintf(stderr, "error: %s: cannot read the page\n", p.file.c_str());
            return 2;
        }
        glGenTextures(1, &p.texture);
        glBindTexture(GL_TEXTURE_2D, p.texture);
        // The mipmap filter is set only for pages that get mipmaps: a texture lacking the levels
        // its filter needs is incomplete and samples as black.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, p.mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // ES 2 requires edge clamping when a side is not a power of two. It also keeps filtering
        // at one edge from mixing in the opposite one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        // Built from level 0, so it has to follow the upload.
        if (p.mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        stbi_image_free(px);
    }
    GLuint buffers[2];
    glGenBuffers(2, buffers);
    glActiveTexture(GL_TEXTURE0);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    std::vector<double> frameMs;
    frameMs.reserve(static_cast<size_t>(frames));
    bool running = true;
    for (long frame = 0; frame < frames && running; ++frame) {
        // The measured time covers event handling, the upload, the draw calls and the swap.
        const auto start = std::chrono::steady_clock::now();
        SDL_Event e;
        // A quit ends the loop only after the current frame has been drawn and timed.
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) running = false;
        glViewport(0, 0, r.width, r.height);
        // glClear obeys the scissor, so it is turned off for the black clear to reach the whole
        // window; the second clear then paints the background inside the viewport only.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_SCISSOR_TEST);
        // The size is rounded to the nearest pixel, so 719.6 becomes 720, where the cast alone
        // would give 719.
        glScissor(static_cast<GLint>(r.vx), static_cast<GLint>(r.vy), static_cast<GLsizei>(r.vw + 0.5f),
                  static_cast<GLsizei>(r.vh + 0.5f));
        glClearColor(r.br, r.bg, r.bb, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        // The vertex shader has already multiplied colour by alpha, so the source is added at full
        // weight; GL_SRC_ALPHA would apply alpha twice.
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        // Streamed each frame, as the game streams its frame's quads.
        glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.vertices.size() * sizeof(ReplayVertex)),
                     r.vertices.data(), GL_STREAM_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(r.indices.size() * sizeof(unsigned short)),
                     r.indices.data(), GL_STREAM_DRAW);
        // No page has number -1, so the first batch always binds; later ones bind only when the
        // page changes.
        int bound = -1;
        for (const ReplayBatch& b : r.batches) {
            if (b.page != bound) glBindTexture(GL_TEXTURE_2D, r.pages[static_cast<size_t>(b.page)].texture);
            bound = b.page;
            // ES 2 has no draw call that takes a base vertex, so the attribute pointers are moved
            // instead. With baseVertex 100 they start at byte 2000, and index 0 reads vertex 100.
            const size_t base = b.baseVertex * sizeof(ReplayVertex);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(ReplayVertex), reinterpret_cast<const void*>(base));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(ReplayVertex),
                                  reinterpret_cast<const void*>(base + 2 * sizeof(float)));
            // GL_TRUE scales the bytes to 0..1, so 255 reaches the shader as 1.0.
            glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ReplayVertex),
                                  reinterpret_cast<const void*>(base + 4 * sizeof(float)));
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_SHORT,
                           reinterpret_cast<const void*>(static_cast<size_t>(b.firstIndex) * sizeof(unsigned short)));
        }
        glDisable(GL_SCISSOR_TEST);
        SDL_GL_SwapWindow(window);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // The first frame carries one-off costs, so it is reported as a moment and kept out of the
        // times.
        if (frame == 0) PrintFirstFrame();
        else frameMs.push_back(ms);
    }
    // Four vertices are counted as one quad.
    std::printf("replay size=%dx%d quads=%zu batches=%zu overdraw=%.3f\n", r.width, r.height, r.vertices.size() / 4,
                r.batches.size(), r.overdraw);
    PrintTimes(frameMs);
    return 0;
}
}  // namespace

int main(int argc, char** argv) {
    const long frames = Arg(argc, argv, "--frames", 600);
    // The cap keeps the vertex array to 400,000 entries, about 12.8 MB sent per frame.
    const long quads = std::min(Arg(argc, argv, "--quads", 40), 100000L);
    int width = static_cast<int>(Arg(argc, argv, "--width", 1280));
    int height = static_cast<int>(Arg(argc, argv, "--height", 720));
    const char* replayFile = StrArg(argc, argv, "--replay");
    Replay replay;
    // The list is read before SDL starts, so a bad one fails without opening a window. Its size
    // replaces --width and --height, because its vertices are in pixels of that window.
    if (replayFile) {
        if (!ReadReplay(replayFile, replay)) {
            std::fprintf(stderr, "error: %s is not a draw list written by smithy --dump-draw-list\n", replayFile);
            return 64;
        }
        width = replay.width;
        height = replay.height;
    }

    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "error: SDL_Init: %s\n", SDL_GetError());
        return 2;
    }
    // SDL applies these when it creates the window and context, so they must be set first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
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
    // Asks for swaps that do not wait for the display; otherwise the times would show its refresh
    // rate rather than the work done.
    SDL_GL_SetSwapInterval(0);
    if (replayFile) {
        // The status is held so that context, window and SDL are taken down in that order whether
        // or not the replay worked.
        const int status = ReplayFrames(window, replay, frames);
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        SDL_Quit();
        return status;
    }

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
        // A checkerboard of 8-pixel squares. Pixel 8 is in column 1, row 0: the sum is odd, so
        // 255. Pixel 520 is in column 1, row 1: the sum is even, so 200.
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
    // One index list serves every draw. 16000 quads have 64000 vertices, so the highest index,
    // 63999, still fits 16 bits. Each quad is two triangles sharing the diagonal from corner 0 to
    // corner 2.
    for (long q = 0; q < std::min(quads, 16000L); ++q) {
        const auto b = static_cast<unsigned short>(q * 4);
        indices.insert(indices.end(), {b, static_cast<unsigned short>(b + 1), static_cast<unsigned short>(b + 2), b,
                                       static_cast<unsigned short>(b + 2), static_cast<unsigned short>(b + 3)});
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(unsigned short)),
                 indices.data(), GL_STATIC_DRAW);
    // Both buffers stay bound from here on; the upload and the draws in the loop depend on it.
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(2 * sizeof(float)));
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(4 * sizeof(float)));

    // Sized once and overwritten each frame, so the loop does not allocate for vertices.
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
        // Drawn first because there is no depth test: later quads cover it. The texture's v is 1
        // at the bottom, as the first row of pixels belongs at the top.
        verts[0] = {-1, -1, 0, 1, 0.4f, 0.3f, 0.25f, 1};
        verts[1] = {1, -1, 1, 1, 0.4f, 0.3f, 0.25f, 1};
        verts[2] = {1, 1, 1, 0, 0.4f, 0.3f, 0.25f, 1};
        verts[3] = {-1, 1, 0, 0, 0.4f, 0.3f, 0.25f, 1};
        // Quad 0 is the backdrop. The others sit on a 10 by 10 grid: q = 25 is column 5, row 2, so
        // cx is 0.1 plus a sway of at most 0.02, and cy is -0.5. From q = 100 the places repeat
        // and quads overlap.
        for (long q = 1; q < quads; ++q) {
            const float cx =
                -0.9f + 1.8f * static_cast<float>(q % 10) / 9.0f + 0.02f * std::sin(t + static_cast<float>(q));
            const float cy = -0.9f + 1.8f * static_cast<float>((q / 10) % 10) / 9.0f;
            // Half sizes in clip space: at 1280 by 720 a quad is about 45 by 43 pixels.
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
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(Vertex)), verts.data(),
                     GL_STREAM_DRAW);
        // Up to 16000 quads go in one draw; 40000 take three, of 16000, 16000 and 8000. The
        // indices start from 0 each time, so the pointers move instead: the second draw begins at
        // vertex 64000, byte 2,048,000.
        for (long done = 0; done < quads; done += 16000) {
            const long n = std::min(16000L, quads - done);
            glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(done * 4 * sizeof(Vertex)));
            glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(done * 4 * sizeof(Vertex) + 2 * sizeof(float)));
            glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                                  reinterpret_cast<void*>(done * 4 * sizeof(Vertex) + 4 * sizeof(float)));
            // With an index buffer bound, the null pointer means offset 0 in that buffer.
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(n * 6), GL_UNSIGNED_SHORT, nullptr);
        }
        SDL_GL_SwapWindow(window);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        // Reports as the replay does: the first frame gives a wall-clock moment, the later ones
        // their durations.
        if (frame == 0) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count();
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
        // Nearest rank, counted from 0: 10 times give 9.5, rounded up to 10, so index 9, the
        // slowest.
        const size_t at = static_cast<size_t>(std::ceil(0.95 * static_cast<double>(sorted.size()))) - 1;
        std::printf("bench-result frame_mean_ms=%g frame_p95_ms=%g\n", sum / static_cast<double>(frameMs.size()),
                    sorted[std::min(sorted.size() - 1, at)]);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
