#pragma once
// The records every exchange shares: the answer envelope, the page of a paged list, and the
// bases of request records.

#include <string>
#include <string_view>
#include <vector>

#include "core/JsonRecord.h"
#include "records/Api.h"

namespace ts {

// The envelope of every answer. On the wire `data` is null or the Base64 text of the encrypted
// payload, so the transport reads a BaseBean<std::optional<std::string>> first.
template <typename T>
struct BaseBean {
    static constexpr std::string_view GameLevelErrorOfAmount = "credit is low";
    static constexpr std::string_view GameLevelErrorOfLock = "this level is pass";

    T data{};
    int success = 0;
    std::string msg;

    bool IsSuccess() const { return success == 200; }
    bool LoginError() const { return success == 4002; }
    // A refused start-game request (101 stake not covered, 102 level already passed); `path` is
    // the endpoint path of the request, without the base URL.
    bool GameLevelError(std::string_view path) const {
        return path == Api::StartGame && (success == 101 || success == 102);
    }
    std::string GetGameLevelErrorText() const {
        if (success == 101) return std::string(GameLevelErrorOfAmount);
        if (success == 102) return std::string(GameLevelErrorOfLock);
        return "";
    }

    TS_RECORD(BaseBean, data, success, msg)
};

// The payload of a paged list; pages count from 1.
template <typename T>
struct BasePageBean {
    int PageIndex = 0;
    int PageSize = 0;
    int TotalPage = 0;
    int TotalCount = 0;
    std::vector<T> Items;

    // Whether a page after `curPageIndex` exists.
    bool hasNextPage(int curPageIndex) const { return curPageIndex < TotalPage; }

    TS_RECORD(BasePageBean, PageIndex, PageSize, TotalPage, TotalCount, Items)
};

// The base of every request record; a bare one is sent as {}.
struct BaseReq {
    TS_RECORD(BaseReq)
};

struct PageReq : BaseReq {
    int PageIndex = 0;
    int PageSize = 10;

    TS_RECORD_DERIVED(PageReq, BaseReq, PageIndex, PageSize)
};

// A plain result record (no endpoint answers with it).
struct BaseRes {
    std::string Message;
    int Status = 0;

    TS_RECORD(BaseRes, Message, Status)
};

}  // namespace ts
