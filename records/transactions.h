#pragma once
// Wallet transaction records: the money transactions of the wallet overview, the diamond
// transactions and the diamond purchases of the shop's record pages. Each list is a paged answer
// (BasePageBean) to a PageReq, newest first.

#include <cstdint>
#include <string>

#include "core/Decimal.h"
#include "core/JsonRecord.h"
#include "records/base.h"
#include "records/wallet.h"  // the withdrawal and recharge record lists

namespace ts {

// One money transaction.
struct WalletPageItemsBean {
    std::string Action;  // the kind of movement ("stake", "reward", "order", ...)
    std::string ActionMessage;
    float ChangeMoney = 0;  // signed, in US dollars
    std::int64_t CreateTimestamp = 0;
    TS_RECORD(WalletPageItemsBean, Action, ActionMessage, ChangeMoney, CreateTimestamp)
};

struct WalletPageData {
    Decimal Balance;  // the money balance in US dollars
    BasePageBean<WalletPageItemsBean> TandleTransactionDto;
    TS_RECORD(WalletPageData, Balance, TandleTransactionDto)
};

// Diamond transaction actions.
inline constexpr int kDiamondsSpent = 1;
inline constexpr int kDiamondsReceived = 2;

// One diamond transaction.
struct DiamondRecordData {
    std::string Title;
    std::int64_t CreateTimeSpan = 0;
    int TransactionID = 0;
    int UserId = 0;
    int Action = kDiamondsReceived;
    float ChangeFrontBalance = 0;
    float ChangeAmount = 0;  // unsigned; Action says the direction
    float ChangeLastBalance = 0;
    std::string Remarks;
    std::string CreateTime;

    // "-{amount}" for diamonds spent, "+{amount}" for diamonds received.
    std::string GetShowAmountText() const;

    TS_RECORD(DiamondRecordData, Title, CreateTimeSpan, TransactionID, UserId, Action, ChangeFrontBalance,
              ChangeAmount, ChangeLastBalance, Remarks, CreateTime)
};

// Diamond purchase states (UserDiamondOrderByData::Status).
inline constexpr int kPurchasePaid = 1;
inline constexpr int kPurchaseFailed = 2;  // cancelled or expired
inline constexpr int kPurchasePending = 0;

// One diamond purchase.
struct UserDiamondOrderByData {
    int DiamondAmount = 0;
    std::int64_t CreateTimestamp = 0;
    float OrderAmount = 0;
    float OrdeCurrencyAmount = 0;  // paid, in the local currency
    int Status = kPurchasePending;
    std::string CurrencySymbol;
    TS_RECORD(UserDiamondOrderByData, DiamondAmount, CreateTimestamp, OrderAmount, OrdeCurrencyAmount, Status,
              CurrencySymbol)
};

}  // namespace ts
