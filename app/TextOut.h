#pragma once
// Where a run writes its lines: the program's standard output or error, or a test's buffer.
// Not an iostream: the browser build would otherwise carry the whole of the C++ library's
// locale machinery for a few lines of text. Numbers are written as an ostream writes them
// by default (integers in full, floating point as "%g" with six significant digits).
#include <cstdio>
#include <string>
#include <string_view>
#include <type_traits>

class TextOut {
public:
    virtual ~TextOut() = default;
    virtual void Write(std::string_view text) = 0;
    virtual void Flush() {}

    TextOut& operator<<(std::string_view text) {
        Write(text);
        return *this;
    }
    TextOut& operator<<(const char* text) { return *this << std::string_view(text); }
    TextOut& operator<<(const std::string& text) { return *this << std::string_view(text); }
    TextOut& operator<<(char c) { return *this << std::string_view(&c, 1); }
    template <class N>
        requires(std::is_arithmetic_v<N> && !std::is_same_v<N, char> && !std::is_same_v<N, bool>)
    TextOut& operator<<(N n) {
        if constexpr (std::is_floating_point_v<N>) return *this << FormatNumber(static_cast<double>(n), 6);
        else return *this << std::to_string(n);
    }

    // `value` as "%g" with `digits` significant digits (an ostream's precision(digits)).
    static std::string FormatNumber(double value, int digits) {
        char text[64];
        const int n = std::snprintf(text, sizeof text, "%.*g", digits, value);
        return std::string(text, n > 0 ? static_cast<size_t>(n) : 0);
    }
};

// A C stream (stdout, stderr, an open file).
class FileTextOut : public TextOut {
public:
    explicit FileTextOut(std::FILE* file) : file_(file) {}
    void Write(std::string_view text) override { std::fwrite(text.data(), 1, text.size(), file_); }
    void Flush() override { std::fflush(file_); }

private:
    std::FILE* file_;
};

// Everything written, kept in a string (tests read it back).
class StringTextOut : public TextOut {
public:
    void Write(std::string_view text) override { text_.append(text); }
    const std::string& str() const { return text_; }

private:
    std::string text_;
};
