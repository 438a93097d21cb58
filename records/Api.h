/*
 * Holds the endpoint paths as compile-time views of string literals, so they need no set-up, own
 * nothing and stay valid for the whole run. Being inline, each constant is one object however many
 * sources include it. A constant's name often differs from the last part of its path, so go by the
 * path when matching a caller to a route. BaseBean::GameLevelError compares the request path with
 * StartGame as a whole, so a start-game path with a query added would no longer be recognised
 * there.
 */
#pragma once
// The server's endpoint paths, relative to the base URL. A path may carry a query
// (`CoinCain` + "?type=1"); the query stays part of the path handed to the transport.

#include <string_view>

namespace ts::Api {

// Path prefixes; no path is built from them.
inline constexpr std::string_view v1 = "/api/v1/";
inline constexpr std::string_view v2 = "/api/v2/";
// The verification picture (an image GET with the signature in the query).
inline constexpr std::string_view GET_TEXTURE_VERF_CODE = "/api/v1/tool/ValidationImg";

// Account
inline constexpr std::string_view Login = "/api/v1/account/Login";
// Uses the v2 prefix while Login stays on v1. The version is chosen per endpoint, so the two
// cannot be switched together by one edit.
inline constexpr std::string_view Registere = "/api/v2/account/ConciseRegistere";
inline constexpr std::string_view RegistCountry = "/api/v1/account/RegistCountry";
inline constexpr std::string_view EnableLanguageList = "/api/v1/account/EnableLanguageList";
inline constexpr std::string_view GetSocialPlatform = "/api/v2/account/GetSocialPlatform";
// Same path as the constant above, under a name that differs only in the case of its first letter.
// C++ treats them as two constants, so a change of route has to be made in both.
inline constexpr std::string_view getSocialPlatform = "/api/v2/account/GetSocialPlatform";
// Despite the name, the path is a binding route, and it sits under user/ where the neighbouring
// sign-in routes sit under account/.
inline constexpr std::string_view quickLogin = "/api/v1/user/BindUserSocialPlatform";
inline constexpr std::string_view verifyUser = "/api/v2/account/Verify";
inline constexpr std::string_view GetAttribution = "/api/v1/account/GetAttribution";
inline constexpr std::string_view GetInstanceAppInformation = "/api/v1/tool/GetInstanceAppInformation";
inline constexpr std::string_view AppInstall = "/api/v1/tool/AppInstall";

// Level play
inline constexpr std::string_view StartGame = "/api/v1/game/StartGame";
inline constexpr std::string_view PassGame = "/api/v1/game/PassGame";
// The path ends in GameFail, not GameOver. GameDie below is a separate endpoint in another path
// group, so the two similar names are not interchangeable.
inline constexpr std::string_view GameOver = "/api/v1/game/GameFail";
inline constexpr std::string_view TandleConsumableProps = "/api/v1/game/TandleConsumableProps";
inline constexpr std::string_view GetDataByLevelNum = "/api/v1/gamelevel/GetDataByLevelNum";
// Differs from getTandleTaskData in the home group only by its ending, List against Data; both
// belong to tandlechanceconfig.
inline constexpr std::string_view GetTandleTaskList = "/api/v1/tandlechanceconfig/GetTandleTaskList";
// Shares the getmessageby group with GetRankingListData, although the two are listed under
// different headings here.
inline constexpr std::string_view GameDie = "/api/v1/getmessageby/GetMessageBy";
// The name is general, but the path updates only within tandleuserpasslevelrecord, the group that
// also serves the pass-record lists.
inline constexpr std::string_view UpdateById = "/api/v1/tandleuserpasslevelrecord/UpdateById";

// Home
inline constexpr std::string_view GetDiamondBalance = "/api/v1/user/GetDiamondBalance";
// The second version is marked in the last path segment while the prefix stays /api/v1/.
// GetGameLevel near the end is a different route, not an alias of this one.
inline constexpr std::string_view GetGameLevel2 = "/api/v1/gamelevel/GetTandleGameLevelVersionTwo";
inline constexpr std::string_view GetUserToBeWithdrawnCount =
    "/api/v1/tandleuserpasslevelrecord/GetUserToBeWithdrawnCount";
inline constexpr std::string_view GetGameCard = "/api/v1/getgamecard/GetGameCard";
inline constexpr std::string_view GetUserToDayGiveRecord =
    "/api/v1/tandleuserregistergiverecord/GetUserToDayGiveRecord";
inline constexpr std::string_view GetDiamondsDaily = "/api/v1/tandleuserregistergiverecord/GetDiamondsDaily";
inline constexpr std::string_view GetNoticePageList = "/api/v1/user/GetNoticePageList";
inline constexpr std::string_view GetUserPassLevelRecordPageList =
    "/api/v1/tandleuserpasslevelrecord/GetUserPassLevelRecordPageList";
inline constexpr std::string_view getTandleTaskData = "/api/v1/tandlechanceconfig/GetTandleTaskData";
inline constexpr std::string_view ActivityCallback = "/api/v1/tandleuserregistergiverecord/ActivityCallback";
inline constexpr std::string_view GetRankingListData = "/api/v1/getmessageby/GetRankingListData";
inline constexpr std::string_view GetTandlePassRewardsHeadData =
    "/api/v1/tandleuserpasslevelrecord/GetTandlePassRewardsHeadData";
// Easily confused with GetUserPassLevelRecordPageList above: same group, same beginning, and only
// the ending ByPage instead of PageList tells them apart.
inline constexpr std::string_view GetUserPassLevelRecordByPage =
    "/api/v1/tandleuserpasslevelrecord/GetUserPassLevelRecordByPage";

// Wallet
inline constexpr std::string_view GetDiamondSaleList = "/api/v1/diamondsale/GetDiamondSaleList";
inline constexpr std::string_view GetPayCountryList = "/api/v1/pay/GetPayCountryList";
// As with GetGameLevel2, the version stands in the endpoint's own name and the prefix remains v1.
inline constexpr std::string_view GetPayTypeList = "/api/v1/pay/GetPayTypeListVersionTwo";
inline constexpr std::string_view GetPromptMsg = "/api/v1/pay/GetPromptMsg";
inline constexpr std::string_view TandleRecharge = "/api/v1/pay/TandleRecharge";
// The state of one of the caller's recharge orders (this server's own).
inline constexpr std::string_view GetRechargeOrder = "/api/v1/pay/GetRechargeOrder";
inline constexpr std::string_view GetRechargeGiveAwayList =
    "/api/v1/tandlerechargegiveawayconfig/GetRechargeGiveAwayList";
inline constexpr std::string_view WithdrawTypes = "/api/v1/pay/GetWithdrawTypeList";
// Spelled "Withdrawl" here but "Withdrawal" in WithdrawMoney. The text is the route itself, so
// evening out the spelling on one side only would make the request miss it.
inline constexpr std::string_view WithdrawInfo = "/api/v1/pay/GetTandleWithdrawlData";
inline constexpr std::string_view MyBankInfo = "/api/v1/pay/GetUserBank";
inline constexpr std::string_view BankList = "/api/v1/pay/GetListByCountryCode";
// This fee route belongs to the pay group. The coin fee has its own route, CoinFee2, in the
// vcdepositwithdrawalcoin group.
inline constexpr std::string_view WithdrawFee = "/api/v1/pay/GetWithdrawalFee";
inline constexpr std::string_view WithdrawMoney = "/api/v1/pay/TandleWithdrawal";
// With type 1 the full path becomes
// "/api/v1/vcdepositwithdrawalcoin/DepositWithdrawalCoinList?type=1". Build it in a std::string,
// because a view cannot be extended in place.
inline constexpr std::string_view CoinCain = "/api/v1/vcdepositwithdrawalcoin/DepositWithdrawalCoinList";
inline constexpr std::string_view GetTandleUserCoinAddress =
    "/api/v1/vcdepositwithdrawalcoin/GetTandleUserCoinAddress";
inline constexpr std::string_view CoinFee2 = "/api/v1/vcdepositwithdrawalcoin/GetTandleWithdrawFee";
inline constexpr std::string_view WithdrawCoin = "/api/v1/vcdepositwithdrawalcoin/TandleCoinWithdrawal";
inline constexpr std::string_view GetVCTransferRecords = "/api/v1/transferrecords/GetVCTransferRecords";
// Only the letters DB in the last segment separate this path from GetVCTransferRecords above.
inline constexpr std::string_view WithdrawRecord = "/api/v1/transferrecords/GetDBVCTransferRecords";
inline constexpr std::string_view GetTopUpRecord = "/api/v1/transferrecords/GetTopUpRecord";
inline constexpr std::string_view CancelWithdraw = "/api/v1/transferrecords/CancelWithdraw";
inline constexpr std::string_view TandleUserTransactionInfo =
    "/api/v1/transferrecords/TandleUserTransactionInfo";
// The name does not say which list it pages: the path is that of diamondbalancetransaction.
inline constexpr std::string_view GetPageList = "/api/v1/diamondbalancetransaction/GetPageList";
inline constexpr std::string_view GetUserDiamondOrderByPage =
    "/api/v1/tandleuserdiamondorder/GetUserDiamondOrderByPage";

// Team
inline constexpr std::string_view teamHeadData = "/api/v1/tandleviplevelreport/GetTeamHeadData";
inline constexpr std::string_view teamCommissionsList =
    "/api/v1/tandleviplevelreport/GetTandleCommissionsList";
// Leads to GetSubUserList, so a search of the routes for "level list" will not find it.
inline constexpr std::string_view teamUserLevelList = "/api/v1/tandleviplevelreport/GetSubUserList";
inline constexpr std::string_view teamUserDetaillList =
    "/api/v1/tandleviplevelreport/GetTandleVipUserCommissionsDetails";
inline constexpr std::string_view GetInviteRewardHome =
    "/api/v1/tandlerechargerewardrecord/GetInviteRewardHome";
inline constexpr std::string_view GetInviteFriendsList =
    "/api/v1/tandlerechargerewardrecord/GetInviteFriendsList";

// Endpoints that no page calls.
inline constexpr std::string_view GetGameLevel = "/api/v1/gamelevel/GetGameLevel";
inline constexpr std::string_view PassGameLevelOne = "/api/v1/game/PassOne";
inline constexpr std::string_view BonusHead = "/api/v1/tandleuserpasslevelrecord/TandleUserPassLevelHeadData";
inline constexpr std::string_view CoinFee = "/api/v1/vcdepositwithdrawalcoin/WithdrawFee";

}  // namespace ts::Api
