#pragma once
// PostTasks: a page's table from endpoint path to its running request.
//
// A page that may ask the same endpoint again before the first answer posts through its table:
// a new request to a path stops the one still running for it (whose callback then never runs),
// and a finished request leaves the table. The requests belong to the page like any of its
// requests (see net/ApiCalls.h): disabling or destroying the page stops them, so a callback may
// use the page directly.
//
//     class WalletMainPage : public Component {
//         PostTasks postTask{*this};
//         void Refresh() {
//             postTask.Post<DiamondBalanceResultBean>(Api::GetDiamondBalance, BaseReq{},
//                 [this](bool isOk, std::string msg, DiamondBalanceResultBean balance) { ... });
//         }
//     };
//
// Main thread only.

#include <map>
#include <string>
#include <string_view>

#include "net/ApiCalls.h"

namespace ts {

class PostTasks {
public:
    explicit PostTasks(Component& owner) : owner_(owner) {}
    ~PostTasks() { StopAll(); }
    PostTasks(const PostTasks&) = delete;
    PostTasks& operator=(const PostTasks&) = delete;

    // Post on the owner's behalf, after stopping the request still running for `path`.
    template <typename T, typename Req>
    PostHandle Post(std::string_view path, const Req& reqData, PostCallback<T> action) {
        Stop(path);
        std::string key(path);
        PostHandle handle =
            ts::Post<T>(owner_, path, reqData,
                        [this, key, action = std::move(action)](bool isOk, std::string msg, T result) {
                            running_.erase(key);
                            if (action) action(isOk, std::move(msg), std::move(result));
                        });
        if (handle) running_[std::move(key)] = handle;
        return handle;
    }

    // Stops the request running for `path`, if any.
    void Stop(std::string_view path) {
        if (auto it = running_.find(path); it != running_.end()) {
            Api::StopPost(it->second);
            running_.erase(it);
        }
    }
    void StopAll() {
        for (const auto& [path, handle] : running_) Api::StopPost(handle);
        running_.clear();
    }

    // A request for `path` is on its way (not answered, not stopped, the owner still enabled).
    bool IsRunning(std::string_view path) const {
        auto it = running_.find(path);
        return it != running_.end() && owner_.IsWorkRunning(it->second.ownerWork);
    }

    // How many of the table's requests are on their way.
    size_t size() const {
        size_t running = 0;
        for (const auto& [path, handle] : running_) running += owner_.IsWorkRunning(handle.ownerWork) ? 1 : 0;
        return running;
    }

private:
    Component& owner_;
    std::map<std::string, PostHandle, std::less<>> running_;
};

}  // namespace ts
