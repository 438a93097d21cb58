#pragma once
// Wallet records: the balance, the diamond shop, money recharge and payment channels.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Decimal.h"
#include "core/JsonRecord.h"
#include "core/StoredRecords.h"
#include "records/base.h"

namespace ts {

struct DiamondBalanceReq : BaseReq {
    int LevelNum = 0;  // the level on the board; 0 from the home page
    TS_RECORD_DERIVED(DiamondBalanceReq, BaseReq, LevelNum)
};

// The goods list and the payment channels of one pay country.
struct ShopNewReq : BaseReq {
    std::string CountryCode;
    TS_RECORD_DERIVED(ShopNewReq, BaseReq, CountryCode)
};

// One diamond package on sale.
struct ShopDiamondBean {
    Decimal DiamondAmount;
    Decimal GiftDiamondAmount;  // bonus diamonds on top of DiamondAmount
    Decimal GiftRatio;          // the bonus as a fraction: 0.1 is 10 %
    Decimal Amount;             // price in the country's currency
    int Sort = 0;
    std::string CreateTime;
    int CreateUser = 0;
    bool IsEnable = false;
    std::string CountryCode;
    bool IsHotSeller = false;
    int Id = 0;  // sent as DiamondSaleId
    TS_RECORD(ShopDiamondBean, DiamondAmount, GiftDiamondAmount, GiftRatio, Amount, Sort, CreateTime,
              CreateUser, IsEnable, CountryCode, IsHotSeller, Id)
};

struct ShopDiamondData {
    std::vector<ShopDiamondBean> list;  // shown in the order received
    std::int64_t DiamondBalance = 0;
    TS_RECORD(ShopDiamondData, list, DiamondBalance)
};

// One payment channel of a country.
struct GetPayTypeBean {
    int PayTypeID = 0;  // sent as PayType
    std::string ShowName;
    std::string ShowIcon;
    int IsAppControl = 0;
    bool isChecked = false;  // the client's selection mark, set whenever the list is shown
    TS_RECORD(GetPayTypeBean, PayTypeID, ShowName, ShowIcon, IsAppControl, isChecked)
};

struct TandleRechargeParam : BaseReq {
    Decimal Money;  // in the country's currency
    int PayType = 0;
    std::string CountryCode;
    int PayMode = 0;        // 0 a shop package, 1 a free amount
    int DiamondSaleId = 0;  // the package's Id; 0 for a free amount
    TS_RECORD_DERIVED(TandleRechargeParam, BaseReq, Money, PayType, CountryCode, PayMode, DiamondSaleId)
};

struct TandleRetRechargeBean {
    int ID = 0;
    int Status = 0;
    std::string Message;
    std::string PayType;
    std::string Service;  // the pay page's address
    TS_RECORD(TandleRetRechargeBean, ID, Status, Message, PayType, Service)
};

// A bonus tier of money recharge, in US dollars.
struct RechargeGiveAwayResp {
    Decimal MinAmount;
    Decimal MaxAmount;  // only ranks the tiers
    Decimal GiftDiamondNum;
    std::string CreateTime;
    int Id = 0;
    TS_RECORD(RechargeGiveAwayResp, MinAmount, MaxAmount, GiftDiamondNum, CreateTime, Id)
};

struct GetProptMsgReq : BaseReq {
    int Type = 1;
    std::string CountryCode;
    TS_RECORD_DERIVED(GetProptMsgReq, BaseReq, Type, CountryCode)
};

struct GetProptMsgResp {
    Decimal UsdRate;  // units of the country's currency per US dollar
    std::string PromptMsg;
    TS_RECORD(GetProptMsgResp, UsdRate, PromptMsg)
};

}  // namespace ts
