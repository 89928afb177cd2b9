/*
 * Parses a whole text into a JSON value or words the reason it cannot, with line and column for a
 * syntax error. Scan turns bytes into one token at a time and leaves the content of a string or
 * number in members; Value takes the current token_ and recurses for nested containers. Those
 * members hold the latest token only, so they must be used before the next scan overwrites them. A
 * failure sets message or tooDeep, and false then passes up through the nested calls.
 */
#include "engine/core/JsonReader.h"

#include "engine/core/Utf8Lead.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

// The reader follows nlohmann's lexer byte for byte where that decides a message: a byte that
// ends a token wrongly has been read (it counts in the column and in "last read"), reading past
// the end counts once, and "last read" runs from the start of the last string or number token
// (or of the text) to the byte read last.

namespace {
// Its own namespace: the unity build puts other readers' names beside these.
namespace json_reader {
using json = nlohmann::json;

// The order is shared with the names in TokenName. kLiteralOrValue is never read from a text: it
// only words what was expected. kUninitialized as the expected token leaves that part of the
// message out.
enum Token : unsigned char {
    kUninitialized,
    kTrue,
    kFalse,
    kNull,
    kString,
    kUnsigned,
    kInteger,
    kFloat,
    kBeginArray,
    kBeginObject,
    kEndArray,
    kEndObject,
    kColon,
    kComma,
    kError,
    kEnd,
    kLiteralOrValue,
};

const char* TokenName(Token t) {
    static const char* const kNames[] = {
        "<uninitialized>", "true literal", "false literal", "null literal", "string literal", "number literal",
        "number literal",  "number literal", "'['", "'{'", "']'", "'}'", "':'", "','", "<parse error>",
        "end of input",    "'[', '{', or a literal",
    };
    return kNames[t];
}

// Powers of ten a double holds exactly.
constexpr double kExactTens[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr char kHex[] = "0123456789ABCDEF";

bool Digit(int c) { return c >= '0' && c <= '9'; }

// What each byte is to the reader's two tightest loops: space between tokens, or a byte that
// ends a run of plain text in a string.
constexpr unsigned char kSpace = 1, kStopsText = 2;
// Holds one byte of flags for each byte value. A line break gets both flags (3): it is space
// between tokens, but inside a string it is a control byte that must stop the run.
struct ByteClasses {
    unsigned char of[256] = {};
    constexpr ByteClasses() {
        for (int c = 0; c < 256; ++c)
            of[c] = static_cast<unsigned char>((c == ' ' || c == '\t' || c == '\n' || c == '\r' ? kSpace : 0) |
                                               (c == '"' || c == '\\' || c < 0x20 || c >= 0x80 ? kStopsText : 0));
    }
};
constexpr ByteClasses kBytes;
bool Is(char c, unsigned char what) { return kBytes.of[static_cast<unsigned char>(c)] & what; }

// A decimal as strtod reads it (the same double); whole numbers that fit stay exact.
double ToDouble(const char* begin, const char* end) {
    // The token has passed Number's checks already, so the loops gather without validating. For
    // 12.5e3 they end with digits 125 and scale -1 + 3 = 2, hence 125 * 100 = 12500.
    uint64_t digits = 0;
    int significant = 0, scale = 0;
    bool exact = true;
    const char* p = begin + (*begin == '-' ? 1 : 0);
    bool afterPoint = false;
    for (; p < end && (Digit(*p) || *p == '.'); ++p) {
        if (*p == '.') {
            afterPoint = true;
        } else if (significant == 0 && *p == '0') {
            if (afterPoint) --scale;
        } else if (significant < 19) {
            digits = digits * 10 + static_cast<uint64_t>(*p - '0');
            ++significant;
            if (afterPoint) --scale;
        } else {
            exact = false;
        }
    }
    if (p < end) {  // the exponent
        ++p;
        const bool down = *p == '-';
        if (*p == '+' || *p == '-') ++p;
        int e = 0;
        for (; p < end; ++p) {
            if (e > 100000) exact = false;
            else e = e * 10 + (*p - '0');
        }
        scale += down ? -e : e;
    }
    double v = 0;
    // Zero is taken first because its scale may lie outside the table, as in 0e50.
    if (exact && digits == 0) {
        v = 0;
    } else if (exact && digits <= (uint64_t{1} << 53) && scale >= -22 && scale <= 22) {
        // Both exact, so one rounding: the nearest double, as strtod gives.
        const double m = static_cast<double>(digits);
        v = scale < 0 ? m / kExactTens[-scale] : m * kExactTens[scale];
    } else {
        return std::strtod(std::string(begin, end).c_str(), nullptr);
    }
    return *begin == '-' ? -v : v;
}

class Reader {
public:
    explicit Reader(const std::string& text) : begin_(text.data()), at_(begin_), end_(begin_ + text.size()) {}

    bool Document(json& out) {
        // A byte-order mark is looked for once, before anything else is read.
        if (at_ < end_ && static_cast<unsigned char>(*at_) == 0xEF) {
            ++at_;
            // The || stops at the first wrong byte, so the bytes counted in the column end with
            // it. The error goes into token_, and Value below reports it like any bad token.
            if (Get() != 0xBB || Get() != 0xBF) token_ = Error("invalid BOM; must be 0xEF 0xBB 0xBF if given");
        }
        if (token_ != kError) token_ = Scan();
        if (!Value(out, 0)) return false;
        token_ = Scan();
        return token_ == kEnd || Fail(kEnd, "value");
    }

    // Set instead of message when nesting is refused; ReadJson then hands back an empty message,
    // by which ParseJson knows the case.
    bool tooDeep = false;
    std::string message;

private:
    // The next byte (0-255), or -1 past the end; Unget gives back the last one.
    int Get() {
        ungotLine_ = false;
        if (at_ < end_) return static_cast<unsigned char>(*at_++);
        ++pastEnd_;
        return -1;
    }
    // Only for the byte the last Get returned. A read past the end is given back by the count
    // alone, since at_ did not move for it.
    void Unget() {
        if (pastEnd_ > 0) --pastEnd_;
        else ungotLine_ = *--at_ == '\n';
    }

    Token Error(const char* why) {
        error_ = why;
        return kError;
    }

    Token Scan() {
        ungotLine_ = false;
        while (at_ < end_ && Is(*at_, kSpace)) ++at_;
        const int c = Get();
        switch (c) {
            case '[': return kBeginArray;
            case ']': return kEndArray;
            case '{': return kBeginObject;
            case '}': return kEndObject;
            case ':': return kColon;
            case ',': return kComma;
            case 't': return Literal("rue", kTrue);
            case 'f': return Literal("alse", kFalse);
            case 'n': return Literal("ull", kNull);
            case '"': return String();
            // A zero byte in the text counts as the end of input, like a read past the last byte.
            case 0:
            case -1: return kEnd;
            default:
                if (c == '-' || Digit(c)) return Number(c);
                return Error("invalid literal");
        }
    }

    // The token after a member or an item: a comma or a closing bracket found in place, any
    // other through Scan.
    Token AfterEntry() {
        while (at_ < end_ && Is(*at_, kSpace)) ++at_;
        if (at_ < end_) {
            const char c = *at_;
            // Either closing bracket is accepted here; Value checks that it matches the container
            // and words the error when it does not.
            if (c == ',' || c == '}' || c == ']') {
                ++at_;
                ungotLine_ = false;
                return c == ',' ? kComma : c == '}' ? kEndObject : kEndArray;
            }
        }
        return Scan();
    }

    Token Literal(const char* rest, Token t) {
        for (; *rest; ++rest)
            if (Get() != *rest) return Error("invalid literal");
        return t;
    }

    // Four hex digits after "\u" as a number, or -1.
    int Hex4() {
        // Each digit shifts the earlier ones by a factor of 16: 00E9 becomes 14 * 16 + 9 = 233.
        // The end of input arrives from Get as -1, which is no hex digit, so it fails the same
        // way.
        int v = 0;
        for (int i = 0; i < 4; ++i) {
            const int c = Get();
            int d = 0;
            if (Digit(c)) d = c - '0';
            else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
            else return -1;
            v = v * 16 + d;
        }
        return v;
    }

    // Appends the code point as UTF-8, six bits to each following byte: U+00E9 becomes 0xC3 0xA9.
    // Escape has already joined surrogate pairs, so no half of one arrives here.
    void Utf8(int cp) {
        const auto u = static_cast<unsigned>(cp);
        if (u < 0x80) {
            text_ += static_cast<char>(u);
        } else if (u < 0x800) {
            text_ += static_cast<char>(0xC0 | (u >> 6));
            text_ += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            text_ += static_cast<char>(0xE0 | (u >> 12));
            text_ += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            text_ += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            text_ += static_cast<char>(0xF0 | (u >> 18));
            text_ += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
            text_ += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            text_ += static_cast<char>(0x80 | (u & 0x3F));
        }
    }

    // Runs after the backslash was read and adds the meant character to text_. kString here says
    // only that the escape was good; the string itself goes on in String.
    [[gnu::noinline]] Token Escape() {
        // Pairs: the character after the backslash, then the byte it stands for.
        static const char kPlain[] = "\"\"\\\\//b\bf\fn\nr\rt\t";
        const int c = Get();
        for (const char* p = kPlain; *p; p += 2)
            if (c == *p) {
                text_ += p[1];
                return kString;
            }
        if (c != 'u') return Error("invalid string: forbidden character after backslash");
        const char* const kNoHex = "invalid string: '\\u' must be followed by 4 hex digits";
        const char* const kNoLow = "invalid string: surrogate U+D800..U+DBFF must be followed by U+DC00..U+DFFF";
        int cp = Hex4();
        if (cp < 0) return Error(kNoHex);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (Get() != '\\' || Get() != 'u') return Error(kNoLow);
            const int low = Hex4();
            if (low < 0) return Error(kNoHex);
            if (low < 0xDC00 || low > 0xDFFF) return Error(kNoLow);
            // The constant is (0xD800 << 10) + 0xDC00 - 0x10000, so one subtraction removes both
            // bases and adds the offset: D83D and DE00 give 0x1F600.
            cp = (cp << 10) + low - 0x35FDC00;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return Error("invalid string: surrogate U+DC00..U+DFFF must follow U+D800..U+DBFF");
        }
        Utf8(cp);
        return kString;
    }

    [[gnu::noinline]] Token Control(int c) {
        // Four characters a name, padded with spaces, so that c finds its own: 10 starts at 40 and
        // gives LF.
        static const char kNames[] = "NUL SOH STX ETX EOT ENQ ACK BEL BS  HT  LF  VT  FF  CR  SO  SI  DLE DC1 DC2 "
                                     "DC3 DC4 NAK SYN ETB CAN EM  SUB ESC FS  GS  RS  US  ";
        std::string code = "00";
        code += kHex[c >> 4];
        code += kHex[c & 15];
        std::string name(kNames + 4 * c, 3);
        while (name.back() == ' ') name.pop_back();
        controlWords_ = "invalid string: control character U+" + code + " (" + name + ") must be escaped to \\u" + code;
        static const char kShort[] = "\bb\tt\nn\ff\rr";
        for (const char* p = kShort; *p; p += 2)
            if (c == *p) controlWords_ += std::string(" or \\") + p[1];
        return Error(controlWords_.c_str());
    }

    Token String() {
        tokenStart_ = at_ - 1;
        text_.clear();
        for (;;) {
            const char* run = at_;
            while (at_ < end_ && !Is(*at_, kStopsText)) ++at_;
            text_.append(run, static_cast<size_t>(at_ - run));
            const int c = Get();
            if (c == '"') return kString;
            // Tested before the control bytes: -1 is below 0x20 too and would index Control's
            // names out of range.
            if (c == -1) return Error("invalid string: missing closing quote");
            if (c == '\\') {
                if (Escape() == kError) return kError;
                continue;
            }
            if (c < 0x20) return Control(c);
            int lo = 0, hi = 0;
            const int more = Utf8Continuation(c, lo, hi);
            if (more == 0) return Error("invalid string: ill-formed UTF-8 byte");
            text_ += static_cast<char>(c);
            for (int i = 0; i < more; ++i) {
                const int b = Get();
                if (b < lo || b > hi) return Error("invalid string: ill-formed UTF-8 byte");
                text_ += static_cast<char>(b);
                lo = 0x80;
                hi = 0xBF;
            }
        }
    }

    // Digits from at_ on, taken into the significand while it holds them exactly.
    void Digits(bool afterPoint) {
        // Leading zeros are not significant, but after the point they lower the scale, so 0.05
        // gives digits 5 and scale -2. afterPoint counts as 1 or 0 in the sums.
        for (; at_ < end_ && Digit(*at_); ++at_) {
            if (significant_ == 0 && *at_ == '0') {
                scale_ -= afterPoint;
            } else if (significant_ < 19) {
                digits_ = digits_ * 10 + static_cast<uint64_t>(*at_ - '0');
                ++significant_;
                scale_ -= afterPoint;
            } else {
                exact_ = false;
                scale_ += !afterPoint;
            }
        }
    }

    // Takes the token's first byte, already read, and checks the number's form while it gathers
    // the digits. It reads one byte past the number and gives that byte back before it works out
    // the value.
    Token Number(int c) {
        tokenStart_ = at_ - 1;
        digits_ = 0;
        significant_ = scale_ = 0;
        exact_ = true;
        Token type = kUnsigned;
        if (c == '-') {
            type = kInteger;
            c = Get();
            if (!Digit(c)) return Error("invalid number; expected digit after '-'");
        }
        if (c != '0') {
            // The digit just read goes back so that Digits takes it too. After a leading 0 no
            // whole digits are taken: in "[01]" the 1 becomes a token of its own, where a comma or
            // ] is expected.
            --at_;
            Digits(false);
        }
        c = Get();
        if (c == '.') {
            type = kFloat;
            if (!Digit(Get())) return Error("invalid number; expected digit after '.'");
            --at_;
            Digits(true);
            c = Get();
        }
        bool exponent = false;
        if (c == 'e' || c == 'E') {
            type = kFloat;
            exponent = true;
            c = Get();
            if (c == '+' || c == '-') {
                if (!Digit(Get())) return Error("invalid number; expected digit after exponent sign");
            } else if (!Digit(c)) {
                return Error("invalid number; expected '+', '-', or digit after exponent");
            }
            while (at_ < end_ && Digit(*at_)) ++at_;
            c = Get();
        }
        Unget();
        const bool negative = *tokenStart_ == '-';
        if (type != kFloat) {
            // Whole numbers that fit 64 bits stay whole (signed when negative); others are doubles.
            uint64_t v = digits_;
            bool fits = exact_;
            if (!exact_ && at_ - tokenStart_ - negative == 20) {  // 20 digits may still fit
                const uint64_t last = static_cast<uint64_t>(at_[-1] - '0');
                // Tests v * 10 + last against 18446744073709551615 without overflowing: after
                // 1844674407370955161 a 5 fits and a 6 does not.
                fits = v <= (UINT64_MAX - last) / 10;
                // This may wrap when the digit does not fit, but then fits is false and v is not
                // used.
                v = v * 10 + last;
            }
            if (fits && !negative) {
                unsigned_ = v;
                return kUnsigned;
            }
            // The lowest whole number kept is -9223372036854775808, whose size is 2^63; negating
            // it unsigned gives the right bits. Anything below becomes a double.
            if (fits && v <= (uint64_t{1} << 63)) {
                integer_ = static_cast<int64_t>(0 - v);
                return kInteger;
            }
        }
        // An exact number without an exponent has no scale above 0, so only division is needed:
        // 12.5 is 125 / 10. Zero skips the table because its scale may be below -22.
        if (exact_ && !exponent && (digits_ == 0 || (digits_ <= (uint64_t{1} << 53) && scale_ >= -22))) {
            // Both exact, so one rounding: the nearest double, as strtod gives.
            const double m = static_cast<double>(digits_);
            const double v = digits_ == 0 ? 0.0 : m / kExactTens[-scale_];
            float_ = negative ? -v : v;
        } else {
            float_ = ToDouble(tokenStart_, at_);
        }
        return kFloat;
    }

    // "last read": the bytes since the last string or number began, control bytes spelt out.
    std::string TokenText() const {
        std::string out;
        for (const char* p = tokenStart_; p < at_; ++p) {
            const auto c = static_cast<unsigned char>(*p);
            if (c > 0x1F) {
                out += static_cast<char>(c);
            } else {
                out += "<U+00";
                out += kHex[c >> 4];
                out += kHex[c & 15];
                out += '>';
            }
        }
        return out;
    }

    bool TooDeep() {
        tooDeep = true;
        return false;
    }

    [[gnu::noinline]] bool Fail(Token expected, const char* context) {
        int line = 1;
        const char* lineStart = begin_;
        for (const char* p = begin_; p < at_; ++p)
            if (*p == '\n') ++line, lineStart = p + 1;
        // nlohmann's lexer, giving back the line break after a number, keeps the line it was on
        // and counts the column as 0.
        message = "parse error at line " + std::to_string(line) + ", column " +
                  std::to_string(ungotLine_ ? 0 : at_ - lineStart + pastEnd_) + ": syntax error while parsing " + context + " - ";
        if (token_ == kError) message += error_ + ("; last read: '" + TokenText() + "'");
        else message += std::string("unexpected ") + TokenName(token_);
        if (expected != kUninitialized) message += std::string("; expected ") + TokenName(expected);
        return false;
    }

    // The value whose first token was just read, into `into`; `depth` containers hold it.
    bool Value(json& into, int depth) {
        // token_ must hold the value's first token on entry. On success at_ stands just past the
        // value, and the caller scans the next token.
        switch (token_) {
            case kBeginObject: {
                // Tested before the container is made, so no value nested deeper than
                // kJsonMaxDepth is built and later destroyed, which recurses too.
                if (depth >= kJsonMaxDepth) return TooDeep();
                into = json::object();
                auto& members = into.get_ref<json::object_t&>();
                token_ = Scan();
                if (token_ == kEndObject) return true;
                for (;;) {
                    if (token_ != kString) return Fail(kString, "object key");
                    // A key given twice keeps its last value.
                    json& member = members[text_];
                    if (at_ < end_ && *at_ == ':') ++at_;  // the usual case, without a scan
                    else if ((token_ = Scan()) != kColon) return Fail(kColon, "object separator");
                    // The map has its own copy of the key by now, so this scan may overwrite
                    // text_. The member's reference stays valid because the nested read touches
                    // that member alone.
                    token_ = Scan();
                    if (!Value(member, depth + 1)) return false;
                    token_ = AfterEntry();
                    if (token_ == kComma) {
                        token_ = Scan();
                        continue;
                    }
                    return token_ == kEndObject || Fail(kEndObject, "object");
                }
            }
            case kBeginArray: {
                if (depth >= kJsonMaxDepth) return TooDeep();
                into = json::array();
                auto& items = into.get_ref<json::array_t&>();
                token_ = Scan();
                if (token_ == kEndArray) return true;
                for (;;) {
                    items.emplace_back();
                    if (!Value(items.back(), depth + 1)) return false;
                    token_ = AfterEntry();
                    if (token_ == kComma) {
                        token_ = Scan();
                        continue;
                    }
                    return token_ == kEndArray || Fail(kEndArray, "array");
                }
            }
            case kFloat:
                // A number such as 1e999 has become infinity, which JSON cannot write. This
                // message carries no line or column.
                if (!std::isfinite(float_)) {
                    message = "number overflow parsing '" + TokenText() + "'";
                    return false;
                }
                into = float_;
                return true;
            case kUnsigned: into = unsigned_; return true;
            case kInteger: into = integer_; return true;
            // The move leaves text_ with unspecified content; String clears it before the next
            // use.
            case kString: into = std::move(text_); return true;
            case kTrue: into = true; return true;
            case kFalse: into = false; return true;
            case kNull: into = nullptr; return true;
            case kError: return Fail(kUninitialized, "value");
            default: return Fail(kLiteralOrValue, "value");
        }
    }

    const char* begin_;
    const char* at_;
    const char* end_;
    int pastEnd_ = 0;
    bool ungotLine_ = false;
    const char* tokenStart_ = begin_;
    Token token_ = kUninitialized;
    const char* error_ = "";  // the lexer's words for a bad token
    std::string controlWords_;
    std::string text_;
    uint64_t digits_ = 0;  // the number being read: significant digits, their scale
    int significant_ = 0, scale_ = 0;
    bool exact_ = true;
    uint64_t unsigned_ = 0;
    int64_t integer_ = 0;
    double float_ = 0;
};
}  // namespace json_reader
}  // namespace

bool ReadJson(const std::string& text, nlohmann::json& out, std::string* message) {
    // A local value is filled first, so out keeps its old value on failure. message may be null.
    nlohmann::json doc;
    json_reader::Reader reader(text);
    if (!reader.Document(doc)) {
        if (message) *message = reader.tooDeep ? std::string() : std::move(reader.message);
        return false;
    }
    out = std::move(doc);
    return true;
}
