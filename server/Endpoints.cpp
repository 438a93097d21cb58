// The endpoint table: path, whether a login is needed, handler.

#include <string_view>

#include "net/Api.h"
#include "server/Endpoint.h"

namespace ts::server {

Reply HandleLogin(RequestContext&);
Reply HandleRegistere(RequestContext&);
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

namespace {

constexpr bool kLogin = true;
constexpr bool kOpen = false;

const Endpoint kEndpoints[] = {
    {Api::Login, kOpen, HandleLogin},
    {Api::Registere, kOpen, HandleRegistere},
    {Api::GetDiamondBalance, kLogin, HandleGetDiamondBalance},
    {Api::GetGameLevel2, kLogin, HandleGetGameLevel2},
    {Api::GetDataByLevelNum, kLogin, HandleGetDataByLevelNum},
    {Api::StartGame, kLogin, HandleStartGame},
    {Api::TandleConsumableProps, kLogin, HandleTandleConsumableProps},
    {Api::PassGame, kLogin, HandlePassGame},
    {Api::GameOver, kLogin, HandleGameOver},
    {Api::GameDie, kLogin, HandleGameDie},
    {Api::UpdateById, kLogin, HandleUpdateById},
    {Api::GetTandleTaskList, kLogin, HandleGetTandleTaskList},
    {Api::getTandleTaskData, kLogin, HandleGetTandleTaskData},
    {Api::GetUserToBeWithdrawnCount, kLogin, HandleGetUserToBeWithdrawnCount},
    {Api::GetUserPassLevelRecordPageList, kLogin, HandleGetUserPassLevelRecordPageList},
    {Api::RegistCountry, kOpen, HandleRegistCountry},
    {Api::EnableLanguageList, kOpen, HandleEnableLanguageList},
    {Api::GetSocialPlatform, kOpen, HandleGetSocialPlatform},
    {Api::GetAttribution, kOpen, HandleGetAttribution},
    {Api::GetInstanceAppInformation, kOpen, HandleGetInstanceAppInformation},
    {Api::AppInstall, kOpen, HandleAppInstall},
    {Api::GetGameCard, kLogin, HandleGetGameCard},
    {Api::GetNoticePageList, kLogin, HandleGetNoticePageList},
    {Api::GetUserToDayGiveRecord, kLogin, HandleGetUserToDayGiveRecord},
    {Api::GetDiamondsDaily, kLogin, HandleGetDiamondsDaily},
    {Api::ActivityCallback, kLogin, HandleActivityCallback},
    {Api::GetRankingListData, kLogin, HandleGetRankingListData},
};

}  // namespace

std::span<const Endpoint> Endpoints() {
    return kEndpoints;
}

const Endpoint* FindEndpoint(std::string_view path) {
    for (const auto& endpoint : kEndpoints) {
        if (endpoint.path == path) return &endpoint;
    }
    return nullptr;
}

}  // namespace ts::server
