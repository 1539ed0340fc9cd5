#include "core/XmlNesting.h"

#include <algorithm>
#include <cstring>

namespace Orvane {

namespace {

// The parser's character classes.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsNameChar(char c) {
    return c != '\0' && !IsBlank(c) && c != '/' && c != '>' && c != '?';
}

// Quotes are name characters here, so they open no value outside "=".
bool IsAttributeNameChar(char c) {
    switch (c) {
        case '\0':
        case '/':
        case '<':
        case '>':
        case '=':
        case '?':
        case '!':
            return false;
        default:
            return !IsBlank(c);
    }
}

// Walks the text as the parser's recursive descent does, keeping only the depth (and, when it
// looks for the end of an element at a target depth, the names of the levels above it). Each step
// returns false where the parser would throw: the depth it reached is final there.
class NestingScan {
public:
    // A target depth of 0 walks the whole text; another ends the walk at the first element
    // end at that depth or above.
    NestingScan(const char* text, std::size_t limit, XmlDeclaration declaration,
                std::size_t target = 0)
        : p_(text), limit_(limit), declaration_(declaration), target_(target) {}

    std::size_t Run() {
        if (static_cast<unsigned char>(p_[0]) == 0xEF &&
            static_cast<unsigned char>(p_[1]) == 0xBB && static_cast<unsigned char>(p_[2]) == 0xBF)
            p_ += 3;
        while (deepest_ <= limit_ && !found_ && Step()) {
        }
        return deepest_;
    }

    bool Found() const { return found_; }
    const char* Where() const { return p_; }
    // The elements open where the walk ended (all above the target depth), outermost first.
    std::vector<std::string> OpenNames() const {
        std::vector<std::string> names;
        for (std::size_t level = 0; level < depth_ && level < names_.size(); ++level)
            names.emplace_back(names_[level].first, names_[level].second);
        return names;
    }

private:
    // One node, or the closing tag of the element it is in.
    bool Step() {
        if (depth_ == 0) {
            SkipBlanks();  // between top-level nodes only blanks are allowed
            if (*p_ != '<') return false;
        } else {
            while (*p_ != '\0' && *p_ != '<')
                ++p_;  // text
            if (*p_ == '\0') return false;
            if (p_[1] == '/') {
                p_ += 2;
                return ClosingTag();
            }
        }
        ++p_;
        return Node();
    }

    bool Node() {
        if (*p_ == '?') {
            ++p_;
            if (declaration_ == XmlDeclaration::Read && IsDeclaration()) return Declaration();
            return SkipPast("?>");  // a processing instruction, or a declaration not read
        }
        if (*p_ != '!') return Element();
        if (p_[1] == '-' && p_[2] == '-') {
            p_ += 3;
            return SkipPast("-->");
        }
        if (Follows(p_ + 1, "[CDATA[")) {
            p_ += 8;
            return SkipPast("]]>");
        }
        if (Follows(p_ + 1, "DOCTYPE") && IsBlank(p_[8])) {
            p_ += 9;
            return Doctype();
        }
        ++p_;  // any other "<!": to the first '>', brackets and quotes included
        while (*p_ != '>') {
            if (*p_ == '\0') return false;
            ++p_;
        }
        ++p_;
        return true;
    }

    // "xml" in any letter case, then a blank.
    bool IsDeclaration() const {
        return (p_[0] == 'x' || p_[0] == 'X') && (p_[1] == 'm' || p_[1] == 'M') &&
               (p_[2] == 'l' || p_[2] == 'L') && IsBlank(p_[3]);
    }

    bool Declaration() {
        p_ += 4;
        SkipBlanks();
        while (IsAttributeNameChar(*p_)) {
            if (!Attribute()) return false;
        }
        if (p_[0] != '?' || p_[1] != '>') return false;
        p_ += 2;
        return true;
    }

    // To the '>', a bracketed internal subset skipped as a whole (nested brackets counted).
    bool Doctype() {
        while (*p_ != '>') {
            if (*p_ == '\0') return false;
            if (*p_ != '[') {
                ++p_;
                continue;
            }
            ++p_;
            for (std::size_t brackets = 1; brackets > 0; ++p_) {
                if (*p_ == '\0') return false;
                if (*p_ == '[') ++brackets;
                if (*p_ == ']') --brackets;
            }
        }
        ++p_;
        return true;
    }

    bool Element() {
        const char* name = p_;
        while (IsNameChar(*p_))
            ++p_;
        if (p_ == name) return false;
        const char* nameEnd = p_;
        SkipBlanks();
        while (IsAttributeNameChar(*p_)) {
            if (!Attribute()) return false;
        }
        deepest_ = std::max(deepest_, depth_ + 1);  // an empty element is a level too
        if (*p_ == '>') {
            ++p_;
            ++depth_;
            if (depth_ < target_) {
                names_.resize(depth_ - 1);
                names_.emplace_back(name, static_cast<std::size_t>(nameEnd - name));
            }
            return true;
        }
        if (p_[0] != '/' || p_[1] != '>') return false;
        p_ += 2;
        Ended(depth_ + 1);
        return true;
    }

    void Ended(std::size_t level) {
        if (target_ != 0 && level <= target_) found_ = true;
    }

    // name = "value" or name = 'value'; the value ends at its own quote only.
    bool Attribute() {
        while (IsAttributeNameChar(*p_))
            ++p_;
        SkipBlanks();
        if (*p_ != '=') return false;
        ++p_;
        SkipBlanks();
        const char quote = *p_;
        if (quote != '"' && quote != '\'') return false;
        ++p_;
        while (*p_ != quote) {
            if (*p_ == '\0') return false;
            ++p_;
        }
        ++p_;
        SkipBlanks();
        return true;
    }

    // The name is not compared with the opening one: a mismatch ends the parse, and a scan
    // that goes on can only count more.
    bool ClosingTag() {
        while (IsNameChar(*p_))
            ++p_;
        SkipBlanks();
        if (*p_ != '>') return false;
        ++p_;
        Ended(depth_);
        --depth_;
        return true;
    }

    // Past the next occurrence of end (two or three characters).
    bool SkipPast(const char* end) {
        for (; *p_ != '\0'; ++p_) {
            if (Follows(p_, end)) {
                p_ += std::strlen(end);
                return true;
            }
        }
        return false;
    }

    // Stops at the first difference, so it never reads past the text's end.
    static bool Follows(const char* at, const char* word) {
        for (; *word != '\0'; ++at, ++word) {
            if (*at != *word) return false;
        }
        return true;
    }

    void SkipBlanks() {
        while (IsBlank(*p_))
            ++p_;
    }

    const char* p_;
    std::size_t limit_;
    XmlDeclaration declaration_;
    std::size_t target_;
    std::size_t depth_ = 0;
    std::size_t deepest_ = 0;
    bool found_ = false;
    std::vector<std::pair<const char*, std::size_t>> names_;  // of the open levels above target_
};

}  // namespace

std::size_t XmlNestingDepth(const char* text, std::size_t limit, XmlDeclaration declaration) {
    return NestingScan(text, limit, declaration).Run();
}

XmlOpening FindXmlOpening(const char* text, std::size_t length, std::size_t depth) {
    NestingScan scan(text, kMaxXmlDepth, XmlDeclaration::Skipped, depth);
    scan.Run();
    XmlOpening opening;
    if (scan.Found()) {
        opening.scan = XmlOpening::Scan::Found;
        opening.end = static_cast<std::size_t>(scan.Where() - text);
        opening.open = scan.OpenNames();
    } else if (scan.Where() == text + length) {
        opening.scan = XmlOpening::Scan::RanOut;
    } else {
        opening.scan = XmlOpening::Scan::Stopped;
    }
    return opening;
}

std::string XmlTooDeepError(const std::string& name) {
    return name + ": elements nested more than " + std::to_string(kMaxXmlDepth) +
           " levels deep; not read";
}

}  // namespace Orvane
