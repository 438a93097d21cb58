#pragma once
// The typed calls of the game server: the only way a page reaches it.
//
// A page's requests belong to it, like its routines: disabling or destroying the page stops
// them, and their answers never arrive after that, so the callback may use the page directly.
//
//     Post<LoginResultBean>(*this, Api::Login, request,
//         [this](bool isOk, std::string msg, LoginResultBean user) { ... });
//
//     Routine LoginPage::SignIn() {                         // or awaited inside a routine
//         Answer<LoginResultBean> answer = co_await Post<LoginResultBean>(*this, Api::Login, request);
//         if (!answer.isOk) ...
//     }
//
// A request made while the page is not active and enabled is refused: the callback form logs
// it and never calls back; the awaited form answers at once with a failure.
// Api::Post sends on nobody's behalf (start-up code and tools without a page); its callback must
// check what it uses (a Ref). Api::StopPost(handle) stops either kind without its callback.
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
#include "engine/Log.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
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

// The outcome of an awaited request: the three values a callback gets.
template <typename T>
struct Answer {
    bool isOk = false;
    std::string msg;
    T result{};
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

namespace ts {

// Sends `request` to the endpoint `path` on behalf of `owner` (see the narrative); `action` runs
// once with the outcome, unless the owner was disabled or destroyed first.
template <typename T, typename Req>
PostHandle Post(Component& owner, std::string_view path, const Req& request, PostCallback<T> action) {
    auto handle = std::make_shared<PostHandle>();
    const uint64_t key = owner.OwnWork([handle] { Api::StopPost(*handle); });
    if (key == 0) {
        Log::Warning("a request to " + std::string(path) + " from an inactive component was refused");
        return {};
    }
    Ref<Component> self = &owner;
    *handle = Api::Post<T>(path, request,
                           [self, key, action = std::move(action)](bool isOk, std::string msg, T result) {
                               Component* component = self.Get();
                               if (!component || !component->FinishWork(key)) return;
                               if (action) action(isOk, std::move(msg), std::move(result));
                           });
    handle->ownerWork = key;
    return *handle;
}

// The awaited form: the answer, inside a routine of the owner (or of any component that outlives
// the request).
template <typename T, typename Req>
AsyncResult<Answer<T>> Post(Component& owner, std::string_view path, const Req& request) {
    AsyncResult<Answer<T>> answer;
    const PostHandle handle =
        Post<T>(owner, path, request, [answer](bool isOk, std::string msg, T result) mutable {
            answer.Complete(Answer<T>{isOk, std::move(msg), std::move(result)});
        });
    if (!handle) answer.Complete(Answer<T>{false, "the page is not active", T{}});
    return answer;
}

}  // namespace ts
