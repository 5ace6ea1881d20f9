#include "engine/assets/JsonFile.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/AssetTraits.h"
#include "engine/platform/FileBytes.h"

namespace engine {

namespace {

// Reads the plain JSON that asset files are written in, several times faster than the general
// parser: objects, arrays, ASCII strings with the one-letter escapes, numbers, true, false and
// null, nested at most kMaxDepth deep. Anything else (an error, \u escapes, bytes outside
// ASCII, a number outside 64 bits, deeper nesting) makes it give up, and the general parser
// reads the text instead, so that every text gives the same document and the same errors as
// before. Numbers keep the general parser's kinds: unsigned for whole numbers from 0, signed
// for negative ones, floating point for the rest.
class PlainJsonReader {
public:
    PlainJsonReader(const char* begin, const char* end) : at_(begin), end_(end) {}

    bool Read(Json& out) {
        if (!Value(out, 0)) return false;
        SkipSpace();
        return at_ == end_;
    }

private:
    static constexpr int kMaxDepth = 128;

    void SkipSpace() {
        constexpr std::uint64_t kSpace =
            (1ULL << ' ') | (1ULL << '\n') | (1ULL << '\r') | (1ULL << '\t');
        for (; at_ != end_; ++at_) {
            const auto c = static_cast<unsigned char>(*at_);
            if (c > ' ' || ((kSpace >> c) & 1) == 0) return;
        }
    }

    bool Value(Json& out, int depth) {
        SkipSpace();
        if (at_ == end_) return false;
        switch (*at_) {
            case '{': return Object(out, depth + 1);
            case '[': return Array(out, depth + 1);
            case '"': {
                std::string s;
                if (!String(s)) return false;
                out = std::move(s);
                return true;
            }
            case 't': return Literal("true", out, Json(true));
            case 'f': return Literal("false", out, Json(false));
            case 'n': return Literal("null", out, Json(nullptr));
            default: return Number(out);
        }
    }

    bool Object(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++at_;
        out = Json::object();
        SkipSpace();
        if (at_ != end_ && *at_ == '}') {
            ++at_;
            return true;
        }
        std::string key;
        for (;;) {
            SkipSpace();
            if (at_ == end_ || *at_ != '"' || !String(key)) return false;
            SkipSpace();
            if (at_ == end_ || *at_ != ':') return false;
            ++at_;
            // A repeated key keeps its last value, as in the general parser.
            if (!Value(out.get_ref<Json::object_t&>()[std::move(key)], depth)) return false;
            SkipSpace();
            if (at_ == end_) return false;
            if (*at_ == '}') {
                ++at_;
                return true;
            }
            if (*at_ != ',') return false;
            ++at_;
        }
    }

    bool Array(Json& out, int depth) {
        if (depth > kMaxDepth) return false;
        ++at_;
        // The items gather on one stack shared by every level, so that each array is made
        // with one allocation of its final size.
        const std::size_t first = items_.size();
        SkipSpace();
        if (at_ != end_ && *at_ == ']') {
            ++at_;
            out = Json::array();
            return true;
        }
        for (;;) {
            // Read aside: a nested array grows the stack, which would move a slot on it.
            Json item;
            if (!Value(item, depth)) return false;
            items_.push_back(std::move(item));
            SkipSpace();
            if (at_ == end_) return false;
            if (*at_ == ']') {
                ++at_;
                break;
            }
            if (*at_ != ',') return false;
            ++at_;
        }
        out = Json::array_t(std::make_move_iterator(items_.begin() + first),
                            std::make_move_iterator(items_.end()));
        items_.resize(first);
        return true;
    }

    bool String(std::string& out) {
        ++at_;  // the opening quote
        out.clear();
        const char* run = at_;
        for (;;) {
            if (at_ == end_) return false;
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                out.append(run, at_);
                ++at_;
                return true;
            }
            if (c < 0x20 || c >= 0x80) return false;
            if (c != '\\') {
                ++at_;
                continue;
            }
            out.append(run, at_);
            if (++at_ == end_) return false;
            switch (*at_) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                default: return false;  // \u and anything else
            }
            run = ++at_;
        }
    }

    bool Literal(const char* word, Json& out, Json value) {
        const std::size_t n = std::strlen(word);
        if (static_cast<std::size_t>(end_ - at_) < n || std::memcmp(at_, word, n) != 0)
            return false;
        at_ += n;
        out = std::move(value);
        return true;
    }

    static bool Digit(char c) { return c >= '0' && c <= '9'; }

    bool Number(Json& out) {
        const char* start = at_;
        const char* p = at_;
        const bool negative = p != end_ && *p == '-';
        if (negative) ++p;
        if (p == end_ || !Digit(*p)) return false;
        if (*p == '0')
            ++p;
        else
            while (p != end_ && Digit(*p)) ++p;
        bool whole = true;
        if (p != end_ && *p == '.') {
            whole = false;
            if (++p == end_ || !Digit(*p)) return false;
            while (p != end_ && Digit(*p)) ++p;
        }
        if (p != end_ && (*p == 'e' || *p == 'E')) {
            whole = false;
            ++p;
            if (p != end_ && (*p == '+' || *p == '-')) ++p;
            if (p == end_ || !Digit(*p)) return false;
            while (p != end_ && Digit(*p)) ++p;
        }
        at_ = p;
        if (whole) {
            if (negative) {
                std::int64_t v = 0;
                const auto r = std::from_chars(start, p, v);
                if (r.ec != std::errc() || r.ptr != p) return false;
                out = v;
            } else {
                std::uint64_t v = 0;
                const auto r = std::from_chars(start, p, v);
                if (r.ec != std::errc() || r.ptr != p) return false;
                out = v;
            }
            return true;
        }
        double v = 0.0;
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
        // Rounded correctly, as strtod rounds; an overflow is reported as out of range.
        const auto r = std::from_chars(start, p, v);
        if (r.ec != std::errc() || r.ptr != p) return false;
#else
        // strtod reads the locale's decimal point; the general parser adapts the text to it.
        if (std::strcmp(std::localeconv()->decimal_point, ".") != 0) return false;
        // The text after the number is not part of it for strtod either: the grammar above is
        // a subset of strtod's, so it stops where the number ends.
        char* stop = nullptr;
        v = std::strtod(start, &stop);
        if (stop != p) return false;
#endif
        // An overflow to infinity is the general parser's error to report.
        if (!std::isfinite(v)) return false;
        out = v;
        return true;
    }

    const char* at_;
    const char* end_;
    std::vector<Json> items_;
};

}  // namespace

Json ParseJsonText(const std::string& text) {
    Json document;
    // The text ends with its terminating zero, so strtod never reads past it.
    if (PlainJsonReader(text.data(), text.data() + text.size()).Read(document)) return document;
    return Json::parse(text);
}

Json ReadJsonFile(const std::filesystem::path& file) {
    const std::string fileName = file.string();
    const std::optional<std::string> text = ReadFileText(file);
    if (!text) throw AssetError(fileName + ": cannot be read");
    try {
        return ParseJsonText(*text);
    } catch (const Json::exception& e) {
        throw AssetError(fileName + ": malformed JSON: " + e.what());
    }
}

}  // namespace engine
