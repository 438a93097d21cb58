#pragma once
// Wallet records: the balance.

#include <cstdint>
#include <string>

#include "core/Decimal.h"
#include "core/JsonRecord.h"
#include "records/base.h"

namespace ts {

struct DiamondBalanceReq : BaseReq {
    int LevelNum = 0;  // the level on the board; 0 from the home page
    TS_RECORD_DERIVED(DiamondBalanceReq, BaseReq, LevelNum)
};

struct DiamondBalanceResultBean {
    std::int64_t DiamondBalance = 0;
    bool IsAlert = false;
    std::int64_t TandleConsumeNum = 0;  // diamonds one prop use costs in the asked level
    std::string ContactIM;
    std::string ContactTG;
    std::string ContactMG;
    std::string ContactMS;
    std::string CustomerServiceUrl;
    Decimal Balance;  // money, US dollars

    bool ShowHighIcomeIcon() const {
        auto filled = [](const std::string& text) {
            return text.find_first_not_of(" \t\r\n") != std::string::npos;
        };
        return filled(ContactIM) || filled(ContactTG) || filled(ContactMG) || filled(ContactMS);
    }
    TS_RECORD(DiamondBalanceResultBean, DiamondBalance, IsAlert, TandleConsumeNum, ContactIM, ContactTG,
              ContactMG, ContactMS, CustomerServiceUrl, Balance)
};

}  // namespace ts
