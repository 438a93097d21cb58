#pragma once
// Reading one HTTP/1.1 request (Beast's incremental parser) into an HttpRequest with the front
// end's limits checked as it is parsed: the request line and header fields within
// `maxHeaderBytes` and `maxHeaderCount`, the target within `maxTargetBytes`, and the body,
// announced or chunked, within `maxBodyBytes` before any of it is kept.

#include <boost/beast/http/basic_parser.hpp>
#include <string>
#include <string_view>

#include "server/HttpsServer.h"

namespace ts::server {

// A refusal sets `refusal` to its HTTP-like status (414, 431, 413) and stops the parse; other
// malformed input stops it with Beast's error.
class RequestParser final : public boost::beast::http::basic_parser<true> {
public:
    explicit RequestParser(const HttpsServerConfig& config);

    HttpRequest request;
    int refusal = 0;

private:
    using error_code = boost::system::error_code;
    using string_view = boost::beast::string_view;

    void Refuse(int status, error_code& ec);
    void on_request_impl(boost::beast::http::verb, string_view method, string_view target, int,
                         error_code& ec) override;
    void on_response_impl(int, string_view, int, error_code& ec) override;
    void on_field_impl(boost::beast::http::field, string_view name, string_view value,
                       error_code& ec) override;
    void on_header_impl(error_code&) override {}
    void on_body_init_impl(const boost::optional<std::uint64_t>& length, error_code&) override;
    std::size_t on_body_impl(string_view body, error_code& ec) override;
    void on_chunk_header_impl(std::uint64_t size, string_view, error_code& ec) override;
    std::size_t on_chunk_body_impl(std::uint64_t, string_view body, error_code& ec) override;
    void on_finish_impl(error_code&) override {}

    const HttpsServerConfig& config_;
    int fields_ = 0;
};

// Fills `path` (percent-decoded, without the query) and `query` (decoded, "+" as a space) from
// the request's `target`; a broken escape stays as sent.
void SplitTarget(HttpRequest& request);
// The fields of a query or an "application/x-www-form-urlencoded" body, decoded the same way
// (the first of a repeated name is kept).
std::map<std::string, std::string> ParseForm(std::string_view text);

// ASCII lower case.
std::string Lower(std::string_view text);

}  // namespace ts::server
