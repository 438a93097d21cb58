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
