#pragma once
// Wallet records: the balance, the shop, the recharge and its orders, withdrawals to a bank
// account or a coin address, coin deposits, and the records of them.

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

// ---- Withdrawals ----

// Kinds of payout (WithdrawTypeResp::WithdrawBaseTypeId).
inline constexpr int kWithdrawBank = 1;  // a bank card: a bank of the list, or an IFSC code in India
inline constexpr int kWithdrawCoin = 3;  // a crypto coin to a wallet address

// One kind of payout offered to the user.
struct WithdrawTypeResp {
    int WithdrawBaseTypeId = 0;
    std::string WithdrawTypeName;
    std::string ShowName;
    int Sort = 0;
    bool IsEnabled = true;
    std::string CountryCode;
    int Id = 0;
    bool Select = false;  // the client's mark of the chosen type
    TS_RECORD(WithdrawTypeResp, WithdrawBaseTypeId, WithdrawTypeName, ShowName, Sort, IsEnabled, CountryCode,
              Id, Select)
};

struct WithdrawInfoReq : BaseReq {
    int UserGameRecordId = 0;  // the game record whose reward is withdrawn; 0: from the balance
    TS_RECORD_DERIVED(WithdrawInfoReq, BaseReq, UserGameRecordId)
};

struct WithdrawInfoResp {
    int UserGameRecordId = 0;
    Decimal RewardAmount;         // record mode: the reward in the user's currency
    Decimal UsdAmount;            // record mode: the reward in US dollars
    Decimal Balance;              // balance mode: the withdrawable balance in US dollars
    Decimal UsdRate;              // units of the user's currency per US dollar
    std::string WithdrawlRemark;  // "||" marks a line break
    TS_RECORD(WithdrawInfoResp, UserGameRecordId, RewardAmount, UsdAmount, Balance, UsdRate, WithdrawlRemark)
};

struct MyBankInfoReq : BaseReq {
    int WithdrawTypeId = 0;
    TS_RECORD_DERIVED(MyBankInfoReq, BaseReq, WithdrawTypeId)
};

// The user's stored payout account of one kind.
struct MyBankInfoResp {
    int UserID = 0;
    int IsBindBankCard = 0;  // 1 when an account is stored
    bool IsAllowEdit = true;
    std::string BankName;
    int BankID = 0;
    std::string AccountName;
    std::string AccountNumber;
    std::string DocumenCode;  // the IFSC code, or the bank's code
    std::string IDCard;
    int WithdrawalAccountType = 0;
    std::string Branch;
    std::string DigitCode;
    TS_RECORD(MyBankInfoResp, UserID, IsBindBankCard, IsAllowEdit, BankName, BankID, AccountName,
              AccountNumber, DocumenCode, IDCard, WithdrawalAccountType, Branch, DigitCode)
};

// A bank of the user's country.
struct BankListResp {
    std::string BankName;
    std::string BankNo;
    std::string BankCode;
    std::string Icon;
    std::string CreateTime;
    bool IsShow = true;
    int Sort = 0;
    std::string CountryCode;
    int Id = 0;
    TS_RECORD(BankListResp, BankName, BankNo, BankCode, Icon, CreateTime, IsShow, Sort, CountryCode, Id)
};

struct WithdrawFeeReq : BaseReq {
    Decimal money;  // US dollars
    int UserGameRecordId = 0;
    TS_RECORD_DERIVED(WithdrawFeeReq, BaseReq, money, UserGameRecordId)
};

struct WithdrawFeeResp {
    Decimal money;
    Decimal fee;
    Decimal Ratiofee;  // the fee as a fraction of the amount
    Decimal AmountReceived;
    std::string WithdrawlRemark;
    TS_RECORD(WithdrawFeeResp, money, fee, Ratiofee, AmountReceived, WithdrawlRemark)
};

struct WithdrawMoneyReq : BaseReq {
    Decimal money;  // US dollars
    std::string DocumenCode;
    std::string AccountNumber;
    std::string AccountName;
    int BankID = 0;
    int WithdrawTypeId = 0;
    int UserGameRecordId = 0;
    int PayMode = 1;
    TS_RECORD_DERIVED(WithdrawMoneyReq, BaseReq, money, DocumenCode, AccountNumber, AccountName, BankID,
                      WithdrawTypeId, UserGameRecordId, PayMode)
};

struct CancelWithdrawReq : BaseReq {
    int Id = 0;  // WithdrawRecordResp::Id
    TS_RECORD_DERIVED(CancelWithdrawReq, BaseReq, Id)
};

// ---- Coins ----

inline constexpr int kCoinListDeposit = 1;
inline constexpr int kCoinListWithdrawal = 2;

struct CoinChainReq : BaseReq {
    int type = kCoinListDeposit;  // 1 deposits, 2 withdrawals; also in the path as "?type=N"
    TS_RECORD_DERIVED(CoinChainReq, BaseReq, type)
};

struct CoinChainResp {
    // One chain a coin travels on.
    struct ChainData {
        std::string ChainName;  // "TRX", "ETH", "BTC": decides the address check
        std::string CoinType;   // the chain's label, sent back
        Decimal MaxNum;
        Decimal MinNum;
        bool Select = false;  // the client's mark of the chosen chain
        TS_RECORD(ChainData, ChainName, CoinType, MaxNum, MinNum, Select)
    };
    struct CoinData {
        std::string CoinName;
        std::string CoinIconUrl;
        std::vector<ChainData> Items;
        TS_RECORD(CoinData, CoinName, CoinIconUrl, Items)
    };
    std::vector<CoinData> CoinList;
    std::string DepositCoinMsg;
    std::string WithdrawalCoinMsg;
    TS_RECORD(CoinChainResp, CoinList, DepositCoinMsg, WithdrawalCoinMsg)
};

struct UserCoinAddressReq : BaseReq {
    std::string CoinName;
    std::string CoinType;
    std::string ChainName;
    int Money = 0;
    int DiamondSaleId = 0;
    int PayMode = 1;
    TS_RECORD_DERIVED(UserCoinAddressReq, BaseReq, CoinName, CoinType, ChainName, Money, DiamondSaleId,
                      PayMode)
};

struct UserCoinAddressResp {
    std::string WalletAddress;
    int Status = 0;  // -1: no address can be given; Message says why
    std::string RechargeDes;
    std::string Message;
    TS_RECORD(UserCoinAddressResp, WalletAddress, Status, RechargeDes, Message)
};

struct CoinFeeReq : BaseReq {
    std::string ChainName;
    std::string CoinType;
    std::string CoinName;
    Decimal CoinAmount;  // US dollars
    int UserGameRecordId = 0;
    TS_RECORD_DERIVED(CoinFeeReq, BaseReq, ChainName, CoinType, CoinName, CoinAmount, UserGameRecordId)
};

struct CoinFeeResp {
    Decimal Amount;        // coins for the amount asked
    Decimal ActualAmount;  // coins that arrive after the fee
    Decimal FeeRate;
    Decimal Fee;      // US dollars
    Decimal Balance;  // the withdrawable balance, US dollars
    std::string CoinWithdrawTips;
    TS_RECORD(CoinFeeResp, Amount, ActualAmount, FeeRate, Fee, Balance, CoinWithdrawTips)
};

struct WithdrawCoinReq : BaseReq {
    Decimal CoinAmount;  // US dollars
    std::string CoinName;
    std::string CoinType;
    std::string ChainName;
    std::string WithdrawalCoinAddress;
    std::int64_t UserGameRecordId = 0;
    int PayMode = 1;
    TS_RECORD_DERIVED(WithdrawCoinReq, BaseReq, CoinAmount, CoinName, CoinType, ChainName,
                      WithdrawalCoinAddress, UserGameRecordId, PayMode)
};

struct WithrawCoinResp {
    std::string WithdrawalCoinAddress;
    Decimal CoinAmount;
    bool IsSuccess = false;
    std::string Message;
    TS_RECORD(WithrawCoinResp, WithdrawalCoinAddress, CoinAmount, IsSuccess, Message)
};

struct InfoCoinPageReq : BaseReq {
    int id = 0;  // TopUpRecordResp::ID of a coin deposit
    TS_RECORD_DERIVED(InfoCoinPageReq, BaseReq, id)
};

struct InfoCoinPageResp {
    std::string type;
    int State = 0;
    std::string WalletAddress;
    Decimal Fee;
    Decimal Money;
    std::string StateMsg;
    std::int64_t SubTimeSpan = 0;  // Unix milliseconds
    TS_RECORD(InfoCoinPageResp, type, State, WalletAddress, Fee, Money, StateMsg, SubTimeSpan)
};

// ---- Records ----

// Which list WithdrawRecordReq asks for.
inline constexpr int kTopUpMoney = 1;       // Widthtype of the recharge records: money top-ups
inline constexpr int kTopUpCoin = 2;        // ... coin deposits
inline constexpr int kWithdrawalList = 2;   // Widthtype of the withdrawal records
inline constexpr int kWithdrawalsBank = 1;  // Type: bank withdrawals
inline constexpr int kWithdrawalsCoin = 2;  // Type: coin withdrawals

// States of a bank withdrawal record (WithdrawRecordResp::State).
inline constexpr int kBankWithdrawPending = 2;  // may be cancelled
inline constexpr int kBankWithdrawPaid = 4;
inline constexpr int kBankWithdrawRejected = 5;
inline constexpr int kBankWithdrawCancelled = 6;
// States of a coin withdrawal record.
inline constexpr int kCoinWithdrawPending = 1;
inline constexpr int kCoinWithdrawPaid = 3;
inline constexpr int kCoinWithdrawRejected = 4;
inline constexpr int kCoinWithdrawCancelled = 5;

struct WithdrawRecordReq : PageReq {
    int Widthtype = 0;
    int Type = 0;
    TS_RECORD_DERIVED(WithdrawRecordReq, PageReq, Widthtype, Type)
};

struct WithdrawRecordResp {
    int Id = 0;
    int UserId = 0;
    int State = 0;
    std::string StateDesc;
    int Widthtype = 0;
    std::string WidthtypeDesc;
    Decimal Money;           // US dollars
    Decimal CurrencyAmount;  // what is paid out in the payout's currency (coins for a coin withdrawal)
    std::string SubTime;
    std::int64_t SubTimeSpan = 0;  // Unix milliseconds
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

struct TopUpRecordResp {
    int ID = 0;
    std::string State;
    Decimal Money;  // US dollars (coins for a deposit)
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
