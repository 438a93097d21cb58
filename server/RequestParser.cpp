/*
 * Turns the callbacks of Beast's parser into an HttpRequest and supplies the text helpers that
 * split and decode it. Beast calls the overrides in wire order: request line, fields, body length,
 * then body bytes or chunks. An override that finds a limit exceeded goes through Refuse, whose
 * error code makes Beast stop. SplitTarget works on the stored raw target, so it needs a request
 * whose request line was already taken in.
 */
#include "server/RequestParser.h"

#include <algorithm>
#include <boost/beast/http/error.hpp>
#include <cctype>

namespace ts::server {
namespace {

namespace http = boost::beast::http;

std::string_view View(boost::beast::string_view text) {
    return {text.data(), text.size()};
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoding; a broken escape stays as sent.
std::string Decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // In "%41" the sign is at 0 and 0 + 2 < 3, so the escape gives 4 * 16 + 1 = 65, 'A'. In
        // "%4" the test fails and the sign is copied as it is.
        if (c == '%' && i + 2 < text.size()) {
            const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out.push_back(static_cast<char>(high * 16 + low));
                i += 2;
                continue;
            }
        }
        out.push_back(plusIsSpace && c == '+' ? ' ' : c);
    }
    return out;
}

}  // namespace

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::map<std::string, std::string> ParseForm(std::string_view text) {
    std::map<std::string, std::string> fields;
    while (!text.empty()) {
        const auto amp = text.find('&');
        // Pairs are split before decoding, so an escaped "%26" or "%3D" stays inside its name or
        // value. "a=1&&b" gives a = "1" and b = "": the empty pair is skipped.
        const std::string_view pair = text.substr(0, amp);
        const auto eq = pair.find('=');
        if (!pair.empty()) {
            fields.emplace(Decode(pair.substr(0, eq), true),
                           eq == std::string_view::npos ? "" : Decode(pair.substr(eq + 1), true));
        }
        if (amp == std::string_view::npos) break;
        text = text.substr(amp + 1);
    }
    return fields;
}

void SplitTarget(HttpRequest& request) {
    const std::string_view target = request.target;
    const auto question = target.find('?');
    request.path = Decode(target.substr(0, question), false);
    if (question != std::string_view::npos) request.query = ParseForm(target.substr(question + 1));
}

RequestParser::RequestParser(const HttpsServerConfig& config) : config_(config) {
    header_limit(static_cast<std::uint32_t>(config.maxHeaderBytes));
    body_limit(config.maxBodyBytes);
}

void RequestParser::Refuse(int status, error_code& ec) {
    refusal = status;
    ec = http::error::bad_value;
}

void RequestParser::on_request_impl(http::verb, string_view method, string_view target, int, error_code& ec) {
    request.method = std::string(View(method));
    if (target.size() > config_.maxTargetBytes) return Refuse(414, ec);
    request.target = std::string(View(target));
}

void RequestParser::on_response_impl(int, string_view, int, error_code& ec) {
    ec = http::error::bad_method;
}

void RequestParser::on_field_impl(http::field, string_view name, string_view value, error_code& ec) {
    if (++fields_ > config_.maxHeaderCount) return Refuse(431, ec);
    auto [it, fresh] = request.headers.emplace(Lower(View(name)), std::string(View(value)));
    // A repeated field is joined to the first in order of arrival: "A: 1" and "a: 2" become "a" =
    // "1, 2".
    if (!fresh) it->second.append(", ").append(View(value));
}

void RequestParser::on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&) {
    if (length) request.body.reserve(static_cast<std::size_t>(*length));
}

std::size_t RequestParser::on_body_impl(string_view body, error_code& ec) {
    // Checked before the append, so the stored body never exceeds the limit; the subtraction in
    // on_chunk_header_impl relies on this to not wrap below zero.
    if (request.body.size() + body.size() > config_.maxBodyBytes) {
        Refuse(413, ec);
        return 0;
    }
    request.body.append(View(body));
    return body.size();
}

void RequestParser::on_chunk_header_impl(std::uint64_t size, string_view, error_code& ec) {
    if (size > config_.maxBodyBytes - request.body.size()) Refuse(413, ec);
}

std::size_t RequestParser::on_chunk_body_impl(std::uint64_t, string_view body, error_code& ec) {
    return on_body_impl(body, ec);
}

}  // namespace ts::server
