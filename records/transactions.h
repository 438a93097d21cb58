#pragma once
// Wallet transaction records: the money transactions of the wallet overview, the diamond
// transactions and the diamond purchases of the shop's record pages. Each list is a paged answer
// (BasePageBean) to a PageReq, newest first.

#include <cstdint>
#include <string>

#include "core/Decimal.h"
#include "core/JsonRecord.h"
#include "records/base.h"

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

namespace ts {

// The request of the withdrawal and recharge record lists.
struct WithdrawRecordReq : PageReq {
    int Widthtype = 0;  // recharge records: 1 money top-ups, 2 coin deposits; withdrawal records: 2
    int Type = 0;       // withdrawal records: 1 bank withdrawals, 2 coin withdrawals
    TS_RECORD_DERIVED(WithdrawRecordReq, PageReq, Widthtype, Type)
};

// Withdrawal record kinds (WithdrawRecordReq::Type) and states (WithdrawRecordResp::State).
inline constexpr int kBankWithdrawals = 1;
inline constexpr int kCoinWithdrawals = 2;
inline constexpr int kWithdrawalPending = 2;  // a bank withdrawal that can still be cancelled

// One withdrawal, to a bank account or a coin address.
struct WithdrawRecordResp {
    int Id = 0;
    int UserId = 0;
    int State = 0;
    std::string StateDesc;
    int Widthtype = 0;
    std::string WidthtypeDesc;
    Decimal Money;  // in US dollars
    Decimal CurrencyAmount;
    std::string SubTime;
    std::int64_t SubTimeSpan = 0;
    std::string FailReasonDesc;
    std::string WalletAddress;
    std::string CoinName;
    std::string ChainName;
    Decimal Fee;
    Decimal CurrencyAmountFee;
    TS_RECORD(WithdrawRecordResp, Id, UserId, State, StateDesc, Widthtype, WidthtypeDesc, Money,
              CurrencyAmount, SubTime, SubTimeSpan, FailReasonDesc, WalletAddress, CoinName, ChainName, Fee,
              CurrencyAmountFee)
};

// Recharge record kinds (WithdrawRecordReq::Widthtype of the recharge records).
inline constexpr int kMoneyTopUps = 1;
inline constexpr int kCoinDeposits = 2;

// One recharge: a money top-up or a coin deposit.
struct TopUpRecordResp {
    int ID = 0;
    std::string State;
    Decimal Money;  // in US dollars
    std::string SubTime;
    std::int64_t SubTimeSpan = 0;
    std::string TopUpRecharge;   // title or state text
    std::string CurrencyAmount;  // paid in the local currency, as text
    Decimal CoinPrice;
    std::string CoinName;
    std::string CurrencySymbol;
    TS_RECORD(TopUpRecordResp, ID, State, Money, SubTime, SubTimeSpan, TopUpRecharge, CurrencyAmount,
              CoinPrice, CoinName, CurrencySymbol)
};

}  // namespace ts
