#pragma once
// The typed calls of the game server: the only way a page reaches it.
//
//     PostHandle handle = Api::Post<LoginResultBean>(Api::Login, request,
//         [self = Ref<LoginPage>(this)](bool isOk, std::string msg, LoginResultBean user) {
//             LoginPage* page = self.Get();
//             if (!page) return;
//             ...
//         });
//     Api::StopPost(handle);  // the callback will not run
//
// The request record is written as JSON (a bare BaseReq as {}), the path (a constant of
// records/Api.h, possibly with a query) is appended to the server's base URL, and HttpRestful sends
// it signed with the stored login token. The payload type T is a record, a list of records
// (std::vector), a page (BasePageBean<Item>), bool, int, std::optional of any of these (none
// when the answer has no data), JsonValue, or NoPayload when the answer's data is not used.
// Callbacks run on the main thread; see net/HttpRestful.h for the whole outcome table.

#include <optional>
#include <string>
#include <string_view>

#include "core/JsonHelper.h"
#include "net/HttpRestful.h"
#include "records/Api.h"

namespace ts {

// The payload type of endpoints whose answer carries nothing the caller uses: any data reads.
struct NoPayload {};

template <>
struct JsonCodec<NoPayload> {
    static void Write(JsonWriter& w, const NoPayload&) { w.Null(); }
    static bool Read(const JsonValue&, NoPayload&, JsonReadError&) { return true; }
};

}  // namespace ts

namespace ts::Api {

// The server's base URL without a trailing "/": the debug server in localhost mode
// (Utils::DebugLocalhostMode), else the release server.
std::string GetLocalhost();
// The URL of the verification picture (the registration form adds its query).
std::string GetTextureVerfCode();

// Sends `reqData` to the endpoint `url` (a path) and calls `action` once with the outcome.
template <typename T, typename Req>
PostHandle Post(std::string_view url, const Req& reqData, PostCallback<T> action) {
    return HttpRestful::Instance().Post<T>(GetLocalhost() + std::string(url), JsonHelper::ToJson(reqData),
                                           std::nullopt, std::move(action));
}

// The same, signed with an explicit token instead of the stored one (an empty token signs
// without a key).
template <typename T, typename Req>
PostHandle Post(std::string_view url, const Req& reqData, std::optional<std::string> token,
                PostCallback<T> action) {
    return HttpRestful::Instance().Post<T>(GetLocalhost() + std::string(url), JsonHelper::ToJson(reqData),
                                           std::move(token), std::move(action));
}

// Stops a request (or image load); its callback is never invoked. Does nothing when it ended.
void StopPost(const PostHandle& post);

// Loads an image from a full URL.
PostHandle GetTexture(std::string_view url, TextureCallback action);

}  // namespace ts::Api
