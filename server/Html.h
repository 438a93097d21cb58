#pragma once
// Text put into the server's own HTML pages (the /pages/ pages, the checkout page, the identity
// provider's sign-in page).

#include <string>
#include <string_view>

namespace ts::server {

// `text` with the five characters that can end an element or an attribute value escaped.
inline std::string EscapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace ts::server
