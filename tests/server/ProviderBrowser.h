#pragma once
// ProviderBrowser: an HTTP client playing the system browser on the local identity provider's
// sign-in page. Given the address the game opened, it loads the page, posts its form as a
// browser does (the hidden fields and the button of the chosen stand-in account, or Cancel) and
// follows the provider's redirect to the game's loopback listener.

#include <httplib.h>

#include <initializer_list>
#include <regex>
#include <string>
#include <utility>

#include "engine/Result.h"

namespace ts::server::testing {

inline std::string HtmlUnescaped(std::string text) {
    for (const auto& [entity, c] : std::initializer_list<std::pair<std::string, std::string>>{
             {"&quot;", "\""}, {"&#39;", "'"}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}}) {
        for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
            text.replace(at, entity.size(), c);
    }
    return text;
}

// `origin` is "https://localhost:PORT" of the server whose CA file is `caFile`; `choice` a stand-in
// account's subject ("g-1001") or "cancel".
inline Status ChooseOnProviderPage(const std::string& origin, const std::string& caFile,
                                   const std::string& url, const std::string& choice) {
    if (url.rfind(origin + "/", 0) != 0) return Fail("the browser was sent elsewhere: " + url);
    httplib::SSLClient browser("localhost", std::stoi(origin.substr(origin.rfind(':') + 1)));
    browser.set_ca_cert_path(caFile.c_str());
    browser.enable_server_certificate_verification(true);
    browser.set_connection_timeout(2);
    browser.set_read_timeout(5);
    auto page = browser.Get(url.substr(origin.size()));
    if (!page || page->status != 200) return Fail("no sign-in page at " + url);
    std::smatch action;
    if (!std::regex_search(page->body, action, std::regex(R"re(<form method="post" action="([^"]+)")re")))
        return Fail("no form on the sign-in page");
    httplib::Params form;
    const std::regex hidden(R"re(<input type="hidden" name="([^"]+)" value="([^"]*)">)re");
    for (auto it = std::sregex_iterator(page->body.begin(), page->body.end(), hidden);
         it != std::sregex_iterator(); ++it)
        form.emplace((*it)[1].str(), HtmlUnescaped((*it)[2].str()));
    form.emplace(choice == "cancel" ? "cancel" : "account", choice == "cancel" ? "1" : choice);
    auto chosen = browser.Post(HtmlUnescaped(action[1].str()), form);
    if (!chosen || chosen->status != 302) return Fail("the sign-in page did not redirect");
    const std::string location = chosen->get_header_value("Location");
    const std::string loopback = "http://127.0.0.1:";
    if (location.rfind(loopback, 0) != 0) return Fail("a redirect away from the game: " + location);
    const size_t pathAt = location.find('/', loopback.size());
    if (pathAt == std::string::npos) return Fail("a redirect without a path: " + location);
    httplib::Client game("127.0.0.1", std::stoi(location.substr(loopback.size(), pathAt - loopback.size())));
    game.set_connection_timeout(2);
    game.set_read_timeout(5);
    auto followed = game.Get(location.substr(pathAt));
    if (!followed || followed->status != 200) return Fail("the game's listener did not take the redirect");
    return {};
}

}  // namespace ts::server::testing
