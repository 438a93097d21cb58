#pragma once
// PostTasks: a page's table from endpoint path to its running request.
//
// A page that may ask the same endpoint again before the first answer posts through its table:
// a new request to a path stops the one still running for it (whose callback then never runs),
// a finished request leaves the table, StopAll() stops everything (when the page is hidden), and
// destroying the table stops everything too, so a callback never outlives its page.
//
//     class WalletMainPage : public Component {
//         PostTasks postTask;
//         void Refresh() {
//             postTask.Post<DiamondBalanceResultBean>(Api::GetDiamondBalance, BaseReq{},
//                 [this](bool isOk, std::string msg, DiamondBalanceResultBean balance) { ... });
//         }
//         void OnDisable() override { postTask.StopAll(); }
//     };
//
// Because the table stops its requests when it dies, a callback given to it may use the page
// that owns the table directly. Main thread only.

#include <map>
#include <string>
#include <string_view>

#include "net/ApiCalls.h"

namespace ts {

class PostTasks {
public:
    PostTasks() = default;
    ~PostTasks() { StopAll(); }
    PostTasks(const PostTasks&) = delete;
    PostTasks& operator=(const PostTasks&) = delete;

    // Api::Post, after stopping the request still running for `path`.
    template <typename T, typename Req>
    PostHandle Post(std::string_view path, const Req& reqData, PostCallback<T> action) {
        Stop(path);
        std::string key(path);
        PostHandle handle = Api::Post<T>(
            path, reqData, [this, key, action = std::move(action)](bool isOk, std::string msg, T result) {
                running_.erase(key);
                if (action) action(isOk, std::move(msg), std::move(result));
            });
        running_[std::move(key)] = handle;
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

    bool IsRunning(std::string_view path) const { return running_.find(path) != running_.end(); }
    size_t size() const { return running_.size(); }

private:
    std::map<std::string, PostHandle, std::less<>> running_;
};

}  // namespace ts
