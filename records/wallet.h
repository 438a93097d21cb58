#pragma once
// Wallet records: the balance, the shop, the recharge and its orders.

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

// The pay country of the goods list and the pay-type list.
struct ShopNewReq : BaseReq {
    std::string CountryCode;
    TS_RECORD_DERIVED(ShopNewReq, BaseReq, CountryCode)
};

// One diamond package on sale in a country.
struct ShopDiamondBean {
    Decimal DiamondAmount;
    Decimal GiftDiamondAmount;  // bonus diamonds on top of DiamondAmount
    Decimal GiftRatio;          // the bonus as a fraction
    Decimal Amount;             // price in the country's currency
    int Sort = 0;
    std::string CreateTime;
    int CreateUser = 0;
    bool IsEnable = true;
    std::string CountryCode;
    bool IsHotSeller = false;
    int Id = 0;  // sent back as DiamondSaleId
    TS_RECORD(ShopDiamondBean, DiamondAmount, GiftDiamondAmount, GiftRatio, Amount, Sort, CreateTime,
              CreateUser, IsEnable, CountryCode, IsHotSeller, Id)
};

struct ShopDiamondData {
    std::vector<ShopDiamondBean> list;
    std::int64_t DiamondBalance = 0;
    TS_RECORD(ShopDiamondData, list, DiamondBalance)
};

// A payment channel of a country.
struct GetPayTypeBean {
    int PayTypeID = 0;  // sent back as PayType
    std::string ShowName;
    std::string ShowIcon;
    int IsAppControl = 0;
    bool isChecked = false;  // the client's selection mark
    TS_RECORD(GetPayTypeBean, PayTypeID, ShowName, ShowIcon, IsAppControl, isChecked)
};

inline constexpr int kPayModeShop = 0;    // a diamond package of the shop
inline constexpr int kPayModeAmount = 1;  // a free amount of money from the recharge page

struct TandleRechargeParam : BaseReq {
    Decimal Money;  // in the country's currency
    int PayType = 0;
    std::string CountryCode;
    int PayMode = kPayModeShop;
    int DiamondSaleId = 0;  // the package for PayMode 0
    TS_RECORD_DERIVED(TandleRechargeParam, BaseReq, Money, PayType, CountryCode, PayMode, DiamondSaleId)
};

// States of an order, as TandleRetRechargeBean::Status.
inline constexpr int kOrderOpen = 0;
inline constexpr int kOrderPaid = 1;
inline constexpr int kOrderCancelled = 2;
inline constexpr int kOrderExpired = 3;

struct TandleRetRechargeBean {
    int ID = 0;  // the order
    int Status = kOrderOpen;
    std::string Message;
    std::string PayType;
    std::string Service;  // the pay page's address (only in the answer that made the order)
    TS_RECORD(TandleRetRechargeBean, ID, Status, Message, PayType, Service)
};

// The state of one of the caller's orders.
struct RechargeOrderReq : BaseReq {
    int ID = 0;
    TS_RECORD_DERIVED(RechargeOrderReq, BaseReq, ID)
};

// A bonus tier of the money recharge, in US dollars.
struct RechargeGiveAwayResp {
    Decimal MinAmount;
    Decimal MaxAmount;  // ranks the tiers: of those reached, the greatest MaxAmount wins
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
