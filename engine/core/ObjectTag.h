#pragma once
// An object's tag: read as its text, and every write counted, so that an answer worked out from
// the tags (the first object with a tag) can be kept until some tag changes.
#include <string>
#include <string_view>

class ObjectTag {
public:
    ObjectTag() = default;
    ObjectTag(const ObjectTag& other) : text_(other.text_) { ++writes_; }
    ObjectTag& operator=(const ObjectTag& other) {
        text_ = other.text_;
        ++writes_;
        return *this;
    }
    ObjectTag& operator=(std::string text) {
        text_ = std::move(text);
        ++writes_;
        return *this;
    }

    const std::string& text() const { return text_; }
    operator const std::string&() const { return text_; }
    bool operator==(std::string_view t) const { return text_ == t; }

    // Moves on with every write to any object's tag.
    static unsigned long long writes() { return writes_; }

private:
    std::string text_;
    static inline unsigned long long writes_ = 0;
};
