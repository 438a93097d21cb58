/*
 * Copies an HTML text tag by tag into a new string while tracking which elements are open, so that
 * the result has a limited length, nesting depth and table span size. PrepareHtml makes one
 * forward pass: text, comments, declarations and raw-text elements are copied through, and start
 * and end tags update a stack of open names. The helpers classify a tag name or find where a tag
 * ends, and they expect names in lower case, which PrepareHtml ensures before calling them. Cell
 * and column tags go through ClampSpans on the way.
 */
#include "engine/webview/HtmlInput.h"

#include <algorithm>
#include <array>
#include <unordered_map>
#include <vector>

namespace ts {
namespace {

bool OneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// These have no content and no end tag, so PrepareHtml copies them without pushing them on the
// stack; a page with thousands of br tags gains no depth.
bool IsVoid(std::string_view name) {
    return OneOf(name, {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "param",
                        "source", "track", "wbr", "keygen", "basefont", "bgsound", "frame"});
}

// Elements whose content the parser reads as text up to their end tag.
bool IsRawText(std::string_view name) {
    return OneOf(name, {"script", "style", "textarea", "title", "xmp", "iframe", "noembed", "noframes"});
}

// Whether a start tag of `name` closes an open `open` element just above it (`<li>a<li>b`,
// `<td>a<tr>`).
bool Closes(std::string_view name, std::string_view open) {
    // Looks at one open element; PrepareHtml repeats the test after each pop. With table, tr, td
    // open, a new tr pops the td, then the old tr, and stops at the table.
    if (name == "tr") return OneOf(open, {"tr", "td", "th"});
    if (name == "td" || name == "th") return OneOf(open, {"td", "th"});
    if (name == "dt" || name == "dd") return OneOf(open, {"dt", "dd"});
    if (name == "li" || name == "option") return open == name;
    return false;
}

// A start tag of these closes an open paragraph.
bool ClosesParagraph(std::string_view name) {
    return OneOf(name, {"address", "article", "aside", "blockquote", "div",    "dl",      "fieldset",
                        "footer",  "form",    "h1",    "h2",         "h3",     "h4",      "h5",
                        "h6",      "header",  "hr",    "main",       "nav",    "ol",      "p",
                        "pre",     "section", "table", "ul",         "figure", "details", "menu"});
}

bool IsAsciiAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiAlnum(char c) {
    return IsAsciiAlpha(c) || (c >= '0' && c <= '9');
}
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Where the end tag `</name` of a raw-text element starts at or after `from`, or npos.
size_t FindEndTag(std::string_view in, size_t from, std::string_view name) {
    // The name must be followed by something other than a letter or digit, so `</styles>` does not
    // end a style element. When too little text is left for the name, later matches would have
    // even less, so the search stops there.
    for (size_t i = in.find("</", from); i != std::string_view::npos; i = in.find("</", i + 2)) {
        if (i + 2 + name.size() > in.size()) return std::string_view::npos;
        bool same = true;
        for (size_t k = 0; k < name.size() && same; ++k) same = Lower(in[i + 2 + k]) == name[k];
        const size_t after = i + 2 + name.size();
        if (same && (after == in.size() || !IsAsciiAlnum(in[after]))) return i;
    }
    return std::string_view::npos;
}

// The end of the tag that starts at `from` (one past its '>'), quoted attribute values skipped.
size_t TagEnd(std::string_view in, size_t from) {
    // A quote counts as opening a value directly after '=', so a stray apostrophe elsewhere in the
    // tag does not hide its '>'. In `<a title="x>y">` the first '>' is skipped. A tag that never
    // ends reaches to the end of the text.
    char quote = 0;
    for (size_t k = from; k < in.size(); ++k) {
        const char c = in[k];
        if (quote) {
            if (c == quote) quote = 0;
        } else if ((c == '"' || c == '\'') && k > 0 && in[k - 1] == '=') {
            quote = c;
        } else if (c == '>') {
            return k + 1;
        }
    }
    return in.size();
}

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The span attributes of a table cell or column with their values clamped to 1..kMaxSpan (the
// layout engine reads far out of its grid for spans beyond the table or below one); the tag as
// given when nothing needed a change.
constexpr long kMaxSpan = 1000;
// Copies the tag attribute by attribute into `out`, keeping the spacing and rewriting the three
// span attributes. `nameEnd` is the offset just past the element name within `tag`, not within the
// page.
std::string ClampSpans(std::string_view tag, size_t nameEnd) {
    std::string out(tag.substr(0, nameEnd));
    bool changed = false;
    size_t i = nameEnd;
    while (i < tag.size()) {
        const size_t start = i;
        while (i < tag.size() && (IsSpace(tag[i]) || tag[i] == '/')) ++i;
        const size_t nameBegin = i;
        while (i < tag.size() && !IsSpace(tag[i]) && tag[i] != '/' && tag[i] != '>' && tag[i] != '=') ++i;
        std::string attribute(tag.substr(nameBegin, i - nameBegin));
        std::transform(attribute.begin(), attribute.end(), attribute.begin(), Lower);
        size_t j = i;
        while (j < tag.size() && IsSpace(tag[j])) ++j;
        // An attribute without a value is copied up to the end of its name; the space after it is
        // left for the next round, which copies it as leading space.
        if (attribute.empty() || j >= tag.size() || tag[j] != '=') {
            out.append(tag.substr(start, i - start));
            if (i == nameBegin) {  // '>' or the end
                out.append(tag.substr(i));
                break;
            }
            continue;
        }
        ++j;
        while (j < tag.size() && IsSpace(tag[j])) ++j;
        // [valueBegin, valueEnd) is the bare value and `after` is where scanning resumes, past the
        // closing quote if there is one. An unclosed quote takes the rest of the tag.
        size_t valueBegin = j, valueEnd = j, after = j;
        if (j < tag.size() && (tag[j] == '"' || tag[j] == '\'')) {
            const size_t close = tag.find(tag[j], j + 1);
            valueBegin = j + 1;
            valueEnd = close == std::string_view::npos ? tag.size() : close;
            after = close == std::string_view::npos ? tag.size() : close + 1;
        } else {
            while (valueEnd < tag.size() && !IsSpace(tag[valueEnd]) && tag[valueEnd] != '>') ++valueEnd;
            after = valueEnd;
        }
        if (attribute == "colspan" || attribute == "rowspan" || attribute == "span") {
            const std::string_view value = tag.substr(valueBegin, valueEnd - valueBegin);
            long n = 0;
            size_t k = 0;
            while (k < value.size() && IsSpace(value[k])) ++k;
            const bool negative = k < value.size() && value[k] == '-';
            if (k < value.size() && (value[k] == '-' || value[k] == '+')) ++k;
            bool digits = false;
            for (; k < value.size() && value[k] >= '0' && value[k] <= '9'; ++k) {
                // Capping at each digit keeps a long digit string from overflowing. For 5000 the
                // steps are 5, 50, 500 and then 1001, which the clamp below turns into 1000.
                n = std::min(n * 10 + (value[k] - '0'), kMaxSpan + 1);
                digits = true;
            }
            // "0", "-3" and "abc" all become 1, and "2x" becomes 2 because reading stops at the
            // first non-digit.
            const long clamped = !digits || negative ? 1 : std::clamp(n, 1L, kMaxSpan);
            const std::string text = std::to_string(clamped);
            if (text != value) changed = true;
            out.append(tag.substr(start, nameBegin - start));
            out.append(attribute + "=\"" + text + "\"");
        } else {
            out.append(tag.substr(start, after - start));
        }
        i = after;
    }
    return changed ? out : std::string(tag);
}

}  // namespace

PreparedHtml PrepareHtml(std::string_view html, const HtmlLimits& limits) {
    PreparedHtml out;
    size_t size = html.size();
    if (size > limits.maxBytes) {
        // Steps back over UTF-8 continuation bytes until the cut lies before a lead byte, so a
        // character straddling the limit is left out whole. Reading html[size] is in range because
        // size is below the full length here.
        size = limits.maxBytes;
        while (size > 0 && (static_cast<unsigned char>(html[size]) & 0xC0) == 0x80) --size;
        out.truncated = true;
    }
    const std::string_view in = html.substr(0, size);
    out.html.reserve(in.size());

    // Lower-case names of the open elements that were kept, innermost last; its size is the depth
    // compared with maxDepth.
    std::vector<std::string> open;
    std::unordered_map<std::string, int> dropped;  // start tags left out, by name
    std::string name;
    size_t i = 0;
    while (i < in.size()) {
        const size_t lt = in.find('<', i);
        if (lt == std::string_view::npos) {
            out.html.append(in.substr(i));
            break;
        }
        out.html.append(in.substr(i, lt - i));
        i = lt;
        // Copied whole, so tags written inside a comment do not touch the stack.
        if (in.substr(i, 4) == "<!--") {
            const size_t close = in.find("-->", i + 4);
            const size_t end = close == std::string_view::npos ? in.size() : close + 3;
            out.html.append(in.substr(i, end - i));
            i = end;
            continue;
        }
        if (i + 1 < in.size() && (in[i + 1] == '!' || in[i + 1] == '?')) {
            const size_t end = TagEnd(in, i);
            out.html.append(in.substr(i, end - i));
            i = end;
            continue;
        }
        const bool closing = i + 1 < in.size() && in[i + 1] == '/';
        const size_t nameStart = i + (closing ? 2 : 1);
        // In "a < b" no letter follows, so one character is copied and scanning resumes right
        // after it.
        if (nameStart >= in.size() || !IsAsciiAlpha(in[nameStart])) {
            out.html += '<';  // a literal '<'
            ++i;
            continue;
        }
        size_t nameEnd = nameStart;
        while (nameEnd < in.size() && (IsAsciiAlnum(in[nameEnd]) || in[nameEnd] == '-')) ++nameEnd;
        name.assign(in.substr(nameStart, nameEnd - nameStart));
        std::transform(name.begin(), name.end(), name.begin(), Lower);
        const size_t end = TagEnd(in, nameEnd);
        std::string_view tag = in.substr(lt, end - lt);
        // Declared outside the branch because `tag` becomes a view into it and is appended further
        // down.
        std::string clamped;
        if (!closing && (name == "td" || name == "th" || name == "col" || name == "colgroup")) {
            clamped = ClampSpans(tag, nameEnd - lt);
            tag = clamped;
        }
        i = end;

        if (closing) {
            // With maxDepth 2, three nested divs lose the third start tag; the first `</div>` is
            // then swallowed here and the other two are kept, so the output stays balanced.
            if (auto d = dropped.find(name); d != dropped.end() && d->second > 0) {
                --d->second;  // closes a left-out element, the innermost ones
                continue;
            }
            // Closes the innermost match and everything opened inside it: with div, b, i open,
            // `</b>` leaves div. std::next(it).base() is the forward iterator to the matched
            // element itself. An end tag without a match leaves the stack alone and is still
            // copied.
            if (auto it = std::find(open.rbegin(), open.rend(), name); it != open.rend())
                open.erase(std::next(it).base(), open.end());
            out.html.append(tag);
            continue;
        }
        if (IsRawText(name)) {
            // Copies start tag, content and end tag in one go, so a '<' in a script is not taken
            // for a tag and nothing is pushed.
            const size_t close = FindEndTag(in, i, name);
            const size_t stop = close == std::string_view::npos ? in.size() : TagEnd(in, close);
            out.html.append(tag);
            out.html.append(in.substr(i, stop - i));
            i = stop;
            continue;
        }
        if (IsVoid(name)) {
            out.html.append(tag);
            continue;
        }
        // Must run before the depth check: a second li replaces the first instead of counting as
        // one level deeper.
        while (!open.empty() && (Closes(name, open.back()) || (ClosesParagraph(name) && open.back() == "p")))
            open.pop_back();
        // The name is counted but not pushed, so the loop goes on to copy the element's text while
        // its end tag is later matched through `dropped`.
        if (static_cast<int>(open.size()) >= limits.maxDepth) {
            ++dropped[name];
            ++out.droppedTags;
            continue;
        }
        open.push_back(name);
        out.html.append(tag);
    }
    return out;
}

}  // namespace ts
