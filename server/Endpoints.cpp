// The endpoint table: path, whether a login is needed, handler, how it uses the database.

#include <string_view>

#include "records/Api.h"
#include "server/Endpoint.h"

namespace ts::server {

// Maps request paths to the functions that answer them. One constant array holds a row per path:
// its handler, whether the caller must be logged in, and how the handler uses the database.
// FindEndpoint looks up a single path in it and Endpoints gives a view of the whole array. The
// table only states these rules; acting on the login flag and the Access value is up to the code
// that reads a row. A new endpoint needs its handler declared here and a row below, or its path
// will not be found.
Reply HandleLogin(RequestContext&);
Reply HandleRegistere(RequestContext&);
// The level-play handlers, from this one on, are defined in server/GameEndpoints.cpp in the same
// namespace. A definition with another parameter list would be a separate overload, and the
// address taken in the table would stay unresolved at link time.
Reply HandleGetDiamondBalance(RequestContext&);
Reply HandleGetGameLevel2(RequestContext&);
Reply HandleGetDataByLevelNum(RequestContext&);
Reply HandleStartGame(RequestContext&);
Reply HandleTandleConsumableProps(RequestContext&);
Reply HandlePassGame(RequestContext&);
Reply HandleGameOver(RequestContext&);
Reply HandleGameDie(RequestContext&);
Reply HandleUpdateById(RequestContext&);
Reply HandleGetTandleTaskList(RequestContext&);
Reply HandleGetTandleTaskData(RequestContext&);
Reply HandleGetUserToBeWithdrawnCount(RequestContext&);
Reply HandleGetUserPassLevelRecordPageList(RequestContext&);
Reply HandleGetTandlePassRewardsHeadData(RequestContext&);
Reply HandleGetUserPassLevelRecordByPage(RequestContext&);
Reply HandleVerifyUser(RequestContext&);
Reply HandleQuickLogin(RequestContext&);
Reply HandleRegistCountry(RequestContext&);
Reply HandleEnableLanguageList(RequestContext&);
Reply HandleGetSocialPlatform(RequestContext&);
Reply HandleGetAttribution(RequestContext&);
Reply HandleGetInstanceAppInformation(RequestContext&);
Reply HandleAppInstall(RequestContext&);
Reply HandleGetGameCard(RequestContext&);
Reply HandleGetNoticePageList(RequestContext&);
Reply HandleGetUserToDayGiveRecord(RequestContext&);
Reply HandleGetDiamondsDaily(RequestContext&);
Reply HandleActivityCallback(RequestContext&);
Reply HandleGetRankingListData(RequestContext&);
Reply HandleGetPayCountryList(RequestContext&);
Reply HandleGetDiamondSaleList(RequestContext&);
Reply HandleGetPayTypeList(RequestContext&);
Reply HandleGetPromptMsg(RequestContext&);
Reply HandleGetRechargeGiveAwayList(RequestContext&);
Reply HandleTandleRecharge(RequestContext&);
Reply HandleGetRechargeOrder(RequestContext&);
Reply HandleTeamHeadData(RequestContext&);
Reply HandleTeamCommissionsList(RequestContext&);
Reply HandleTeamSubUserList(RequestContext&);
Reply HandleTeamCommissionsDetails(RequestContext&);
Reply HandleTandleUserTransactionInfo(RequestContext&);
Reply HandleGetDiamondTransactionPage(RequestContext&);
Reply HandleGetUserDiamondOrderByPage(RequestContext&);
Reply HandleGetWithdrawTypeList(RequestContext&);
Reply HandleGetTandleWithdrawlData(RequestContext&);
Reply HandleGetUserBank(RequestContext&);
Reply HandleGetListByCountryCode(RequestContext&);
Reply HandleGetWithdrawalFee(RequestContext&);
Reply HandleTandleWithdrawal(RequestContext&);
Reply HandleCancelWithdraw(RequestContext&);
Reply HandleDepositWithdrawalCoinList(RequestContext&);
Reply HandleGetTandleUserCoinAddress(RequestContext&);
Reply HandleGetTandleWithdrawFee(RequestContext&);
Reply HandleTandleCoinWithdrawal(RequestContext&);
Reply HandleGetDBVCTransferRecords(RequestContext&);
Reply HandleGetTopUpRecord(RequestContext&);
Reply HandleGetVCTransferRecords(RequestContext&);
Reply HandleGetInviteRewardHome(RequestContext&);
Reply HandleGetInviteFriendsList(RequestContext&);

namespace {

// Names for the bool in a row, so the table reads as words. Handlers behind kLogin, such as
// HandleGetDiamondBalance, use ctx.userId without testing it, so a row changed to kOpen would run
// them with no player established.
constexpr bool kLogin = true;
constexpr bool kOpen = false;
// Marks a handler that only reads. A handler that gains an INSERT or UPDATE must lose this mark in
// the same change.
constexpr Access kReadOnly = Access::Read;
// Marks the handlers that manage their own transactions. Here these are the password and quick
// login paths and registration, whose rows are also kOpen.
constexpr Access kHashes = Access::OwnTransactions;

// A row is path, login flag, handler, Access. Where the fourth value is left out, the member gets
// the default that Endpoint gives it; HandleStartGame and HandlePassGame are such rows, and both
// write. Judge a row by what its handler does, not by its name: GameDie is kReadOnly, while
// GetDiamondsDaily and GetTandleUserCoinAddress are not. Path and handler names can differ too:
// teamUserLevelList goes to HandleTeamSubUserList and GetPageList to
// HandleGetDiamondTransactionPage.
const Endpoint kEndpoints[] = {
    {Api::Login, kOpen, HandleLogin, kHashes},
    {Api::Registere, kOpen, HandleRegistere, kHashes},
    {Api::GetDiamondBalance, kLogin, HandleGetDiamondBalance, kReadOnly},
    {Api::GetGameLevel2, kLogin, HandleGetGameLevel2, kReadOnly},
    {Api::GetDataByLevelNum, kLogin, HandleGetDataByLevelNum, kReadOnly},
    {Api::StartGame, kLogin, HandleStartGame},
    {Api::TandleConsumableProps, kLogin, HandleTandleConsumableProps},
    {Api::PassGame, kLogin, HandlePassGame},
    {Api::GameOver, kLogin, HandleGameOver},
    {Api::GameDie, kLogin, HandleGameDie, kReadOnly},
    {Api::UpdateById, kLogin, HandleUpdateById},
    {Api::GetTandleTaskList, kLogin, HandleGetTandleTaskList, kReadOnly},
    {Api::getTandleTaskData, kLogin, HandleGetTandleTaskData, kReadOnly},
    {Api::GetUserToBeWithdrawnCount, kLogin, HandleGetUserToBeWithdrawnCount, kReadOnly},
    {Api::GetUserPassLevelRecordPageList, kLogin, HandleGetUserPassLevelRecordPageList, kReadOnly},
    {Api::GetTandlePassRewardsHeadData, kLogin, HandleGetTandlePassRewardsHeadData, kReadOnly},
    {Api::GetUserPassLevelRecordByPage, kLogin, HandleGetUserPassLevelRecordByPage, kReadOnly},
    {Api::verifyUser, kOpen, HandleVerifyUser},
    {Api::quickLogin, kOpen, HandleQuickLogin, kHashes},
    {Api::RegistCountry, kOpen, HandleRegistCountry, kReadOnly},
    {Api::EnableLanguageList, kOpen, HandleEnableLanguageList, kReadOnly},
    {Api::GetSocialPlatform, kOpen, HandleGetSocialPlatform, kReadOnly},
    {Api::GetAttribution, kOpen, HandleGetAttribution, kReadOnly},
    {Api::GetInstanceAppInformation, kOpen, HandleGetInstanceAppInformation, kReadOnly},
    {Api::AppInstall, kOpen, HandleAppInstall},
    {Api::GetGameCard, kLogin, HandleGetGameCard, kReadOnly},
    {Api::GetNoticePageList, kLogin, HandleGetNoticePageList, kReadOnly},
    {Api::GetUserToDayGiveRecord, kLogin, HandleGetUserToDayGiveRecord, kReadOnly},
    {Api::GetDiamondsDaily, kLogin, HandleGetDiamondsDaily},
    {Api::ActivityCallback, kLogin, HandleActivityCallback},
    {Api::GetRankingListData, kLogin, HandleGetRankingListData, kReadOnly},
    {Api::GetPayCountryList, kLogin, HandleGetPayCountryList, kReadOnly},
    {Api::GetDiamondSaleList, kLogin, HandleGetDiamondSaleList, kReadOnly},
    {Api::GetPayTypeList, kLogin, HandleGetPayTypeList, kReadOnly},
    {Api::GetPromptMsg, kLogin, HandleGetPromptMsg, kReadOnly},
    {Api::GetRechargeGiveAwayList, kLogin, HandleGetRechargeGiveAwayList, kReadOnly},
    {Api::TandleRecharge, kLogin, HandleTandleRecharge},
    {Api::GetRechargeOrder, kLogin, HandleGetRechargeOrder, kReadOnly},
    {Api::teamHeadData, kLogin, HandleTeamHeadData, kReadOnly},
    {Api::teamCommissionsList, kLogin, HandleTeamCommissionsList, kReadOnly},
    {Api::teamUserLevelList, kLogin, HandleTeamSubUserList, kReadOnly},
    {Api::teamUserDetaillList, kLogin, HandleTeamCommissionsDetails, kReadOnly},
    {Api::TandleUserTransactionInfo, kLogin, HandleTandleUserTransactionInfo, kReadOnly},
    {Api::GetPageList, kLogin, HandleGetDiamondTransactionPage, kReadOnly},
    {Api::GetUserDiamondOrderByPage, kLogin, HandleGetUserDiamondOrderByPage, kReadOnly},
    {Api::WithdrawTypes, kLogin, HandleGetWithdrawTypeList, kReadOnly},
    {Api::WithdrawInfo, kLogin, HandleGetTandleWithdrawlData, kReadOnly},
    {Api::MyBankInfo, kLogin, HandleGetUserBank, kReadOnly},
    {Api::BankList, kLogin, HandleGetListByCountryCode, kReadOnly},
    {Api::WithdrawFee, kLogin, HandleGetWithdrawalFee, kReadOnly},
    {Api::WithdrawMoney, kLogin, HandleTandleWithdrawal},
    {Api::CancelWithdraw, kLogin, HandleCancelWithdraw},
    {Api::CoinCain, kLogin, HandleDepositWithdrawalCoinList, kReadOnly},
    {Api::GetTandleUserCoinAddress, kLogin, HandleGetTandleUserCoinAddress},
    {Api::CoinFee2, kLogin, HandleGetTandleWithdrawFee, kReadOnly},
    {Api::WithdrawCoin, kLogin, HandleTandleCoinWithdrawal},
    {Api::WithdrawRecord, kLogin, HandleGetDBVCTransferRecords, kReadOnly},
    {Api::GetTopUpRecord, kLogin, HandleGetTopUpRecord, kReadOnly},
    {Api::GetVCTransferRecords, kLogin, HandleGetVCTransferRecords, kReadOnly},
    {Api::GetInviteRewardHome, kLogin, HandleGetInviteRewardHome, kReadOnly},
    {Api::GetInviteFriendsList, kLogin, HandleGetInviteFriendsList, kReadOnly},
};

}  // namespace

// The span points at the constant array itself, so it copies nothing and stays valid for the whole
// run of the program. Rows come in the order written above.
std::span<const Endpoint> Endpoints() {
    return kEndpoints;
}

// Compares the whole path with each row in turn, so upper and lower case matter and a trailing
// slash or query text would prevent a match. With two rows of the same path the first would win
// and the second would be unreachable.
const Endpoint* FindEndpoint(std::string_view path) {
    for (const auto& endpoint : kEndpoints) {
        // The loop variable must stay a reference: the address returned is that of the array
        // element, which outlives the call. With a copy it would point at a dead local.
        if (endpoint.path == path) return &endpoint;
    }
    // A null result is the ordinary answer for an unknown path, so callers must test it before
    // using the row.
    return nullptr;
}

}  // namespace ts::server
