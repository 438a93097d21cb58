#include "server/HttpsServer.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace ts::server {
namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

HttpRequest Convert(const httplib::Request& in) {
    HttpRequest out;
    out.method = in.method;
    out.path = in.path;
    out.target = in.target;
    out.body = in.body;
    for (const auto& [name, value] : in.params) out.query.emplace(name, value);
    for (const auto& [name, value] : in.headers) out.headers.emplace(Lower(name), value);
    out.remoteAddress = in.remote_addr;
    return out;
}

void Write(const HttpAnswer& answer, httplib::Response& response) {
    response.status = answer.status;
    response.set_content(answer.body, answer.contentType.c_str());
}

}  // namespace

const std::string& HttpRequest::Header(const std::string& lowerName) const {
    static const std::string none;
    auto it = headers.find(lowerName);
    return it == headers.end() ? none : it->second;
}

HttpsServer::HttpsServer(Handler post, Handler get) : post_(std::move(post)), get_(std::move(get)) {}

HttpsServer::~HttpsServer() {
    Stop();
}

Status HttpsServer::Bind(const HttpsServerConfig& config) {
    for (const auto& file : {config.certFile, config.keyFile}) {
        if (!std::filesystem::is_regular_file(file)) return Fail("cannot read " + file);
    }
    server_ = std::make_unique<httplib::SSLServer>(config.certFile.c_str(), config.keyFile.c_str());
    if (!server_->is_valid())
        return Fail("cannot load the certificate " + config.certFile + " or key " + config.keyFile);

    const int threads = config.threads;
    server_->new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<size_t>(threads)); };
    server_->set_payload_max_length(config.maxBodyBytes);
    server_->set_read_timeout(10, 0);
    server_->set_write_timeout(10, 0);
    server_->set_keep_alive_timeout(5);
    // Small answers go out at once instead of waiting for the peer's delayed acknowledgement.
    server_->set_tcp_nodelay(true);

    server_->Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Write(post_(Convert(request)), response);
    });
    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        Write(get_(Convert(request)), response);
    });
    // Errors the library answers itself (oversized body, bad request line) get a plain text body.
    // Errors the library answers itself (oversized body, bad request line): the error answer
    // when one is set, else a plain text body.
    server_->set_error_handler([this](const httplib::Request& request, httplib::Response& response) {
        if (error_ && request.method == "POST") {
            Write(error_(response.status, Convert(request)), response);
        } else if (response.body.empty()) {
            response.set_content("bad request", "text/plain");
        }
    });
    server_->set_exception_handler(
        [](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
            response.status = 500;
            response.set_content("internal error", "text/plain");
        });

    if (config.port == 0) {
        port_ = server_->bind_to_any_port(config.host.c_str());
        if (port_ <= 0) return Fail("cannot listen on " + config.host);
    } else {
        if (!server_->bind_to_port(config.host.c_str(), config.port)) {
            return Fail("cannot listen on " + config.host + ":" + std::to_string(config.port));
        }
        port_ = config.port;
    }
    return {};
}

void HttpsServer::Run() {
    if (server_) server_->listen_after_bind();
}

void HttpsServer::Stop() {
    if (server_) server_->stop();
}

}  // namespace ts::server
