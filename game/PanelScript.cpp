#include "game/PanelScript.h"

#include <algorithm>

#include "core/LangConst.h"
#include "core/NumberText.h"
#include "core/UserUtils.h"
#include "engine/Log.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UISystem.h"
#include "engine/widgets/Button.h"
#include "game/BagPanelScript.h"
#include "game/GameLevelData.h"
#include "game/GameRoutes.h"
#include "game/GetPropDialogScript.h"
#include "game/NumberConerSc.h"
#include "game/SellPanelScript.h"
#include "game/balance/CtrlDiamondBalanceSc.h"
#include "game/dialogs/NextLevelOffer.h"
#include "game/dialogs/PassGamePageScript.h"
#include "game/dialogs/PlayerDiedPageSc.h"
#include "net/ApiCalls.h"
#include "ui/AudioHelper.h"
#include "ui/ControlUtils.h"
#include "ui/Loading.h"
#include "ui/SingleTextDialog.h"
#include "ui/SortingLayers.h"
#include "ui/TextDialog.h"
#include "ui/Toast.h"

namespace ts {

void PanelScript::Awake() {
    // The tap throttle is shared by all tiles; a new board starts without a recent tap.
    ItemSlotScript::lastClickTime = -1.0e9f;
}

void PanelScript::Start() {
    BindButtons();
    RefreshBtnClickTimes();
    if (CtrlDiamondBalanceSc* display = ctrlDiamondBalanceSc.Get()) {
        Ref<PanelScript> self = this;
        display->onRefreshPressed = [self] {
            if (self) self->RefreshMoneyCLick();
        };
    }
}

// The prop buttons sit beside the board, not under it, so a template's handler name cannot reach
// the board from them: they are wired here.
void PanelScript::BindButtons() {
    auto bind = [&](const Ref<GameObject>& button, void (PanelScript::*handler)()) {
        if (auto* press = button->GetComponent<Button>())
            press->onClick.AddListener([this, handler] { (this->*handler)(); }, this);
    };
    bind(MoveOutBtn, &PanelScript::OnMoveOutBtnClick);
    bind(RevokeBtn, &PanelScript::OnRevokeBtnClick);
    bind(UpsetBtn, &PanelScript::OnUpsetBtnClick);
}

void PanelScript::OnEnable() {
    if (UISystem* ui = UISystem::Of(engine()))
        screenListener_ = ui->AddScreenSizeListener([this](int, int) { IsViewSizeChanged(); }, this);
}

void PanelScript::OnDisable() {
    if (UISystem* ui = UISystem::Of(engine()); ui && screenListener_)
        ui->RemoveScreenSizeListener(screenListener_);
    screenListener_ = 0;
}

// Without a service of the page's own (the board tool's and the tests' recorders), the board's
// feedback goes through the UI kit: the clip through AudioHelper and the vibration through the
// platform, each only while its switch is on, and the toast over "DialogCanvas".
void PanelScript::PlaySound(const char* clip) {
    PlayClip(clip);
}

void PanelScript::Vibrate() {
    if (services.vibrate)
        services.vibrate();
    else
        ControlUtils::CallVibrate(true);
}

void PanelScript::Toast(const char* key) {
    ToastText(LangConst::GetValue(key));
}

// ---- Building ----

void PanelScript::FormatData(GameLevelDataBean data) {
    StartCoroutine(BuildRoutine(std::move(data)));
}

void PanelScript::MakePictureList() {
    random = levels::Random(seed.Next());
    auto list = std::make_shared<PictureList>();
    if (GameLevel == 1) {
        *list = iconLevel2;
    } else {
        PictureList work = iconLevel2;
        while (!work.empty()) {
            const size_t pick = random.Below(uint32_t(work.size()));
            list->push_back(work[pick]);
            work.erase(work.begin() + std::ptrdiff_t(pick));
        }
    }
    iconLevel = std::move(list);
}

Routine PanelScript::BuildRoutine(GameLevelDataBean data) {
    MakePictureList();
    co_await EndOfFrame{};
    while (gameObject()->activeInHierarchy() && CanvasGroup::GroupAlpha(gameObject()) < 1.0f)
        co_await EndOfFrame{};
    ClearLevelData();
    // Locked from the first tile on: until the fly-in ends and the covering pass has run, a tap
    // would act on a half-built board. LoadIconsAnimat releases it.
    isLock = true;
    CurGameLevelData = std::move(data);
    RefreshJsonNumToPxRatio();
    coverIndex_ = std::make_unique<levels::CoverIndex>(
        levels::BoardPlaces(ToLayout(CurGameLevelData)),
        levels::ProbeInset::ForPixelsPerUnit(jsonNum2PxRatio > 0 ? jsonNum2PxRatio : 1.0));
    for (LayerDatasItem& layer : CurGameLevelData.LayerDatas)
        for (size_t i = 0; i < layer.LayerItems.size(); ++i)
            CreateTile(layer.LayerItems[i], slotWidthNum, slotHeightNum, layer.LayerNum, int32_t(i));
    co_await EndOfFrame{};
    LoadIconsAnimat();
}

void PanelScript::RefreshJsonNumToPxRatio() {
    jsonNum2PxRatio = rectTransform()->rect().width * (1.0f / 64.0f);
    slotWidthNum = 8.0f * jsonNum2PxRatio;
    slotHeightNum = 9.0f * jsonNum2PxRatio;
}

ItemSlotScript* PanelScript::CreateTile(LayerItemsItem& item, float slotWidth, float slotHeight,
                                        int32_t layerNum, int32_t index) {
    GameObject* object = Resources::Instantiate(itemSlot, gameObject());
    if (!object) return nullptr;
    object->SetName("IconSlot-" + item.Id);
    object->SetLayer(0);
    if (auto* canvas = object->GetComponent<Canvas>())
        canvas->sortingOrder = SortingLayer::TileOrder(layerNum);
    ItemSlotScript::PlaceOnBoard(object->rectTransform(), item, jsonNum2PxRatio, slotWidth, slotHeight);
    auto* tile = object->GetComponent<ItemSlotScript>();
    tile->sizeData = {slotWidth, slotHeight};
    tile->SetData(item.Mold, iconLevel, item.MoldType > 1);
    tile->SetSlotPositionData(&item, index);
    tile->OnCreateSlotOver(jsonNum2PxRatio);
    tile->tileIndex = levels::TileIndex(tiles_.size());
    tiles_.push_back(tile);
    items.push_back(tile);
    return tile;
}

void PanelScript::LoadIconsAnimat() {
    if (fadeGroup) fadeGroup->alpha = 1.0f;
    isLock = true;
    if (items.empty()) {
        isLock = false;
        return;
    }
    StartCoroutine(FlyInRoutine());
}

Routine PanelScript::FlyInRoutine() {
    TweenGroup flights;
    for (ItemSlotScript* tile : items) tile->MoveTo(tile->position, 1.0f, flights.Add());
    motions_ = flights;
    co_await flights.Done();
    isLock = false;
    Refresh(true);
}

void PanelScript::ApplyCovering(std::span<const levels::TileIndex> changed) {
    for (levels::TileIndex index : changed)
        if (ItemSlotScript* tile = TileAt(index); tile && tile->iconTableType == ItemTableType::ON_PANEL)
            tile->SetIsOnTop(!coverIndex_->IsCovered(index));
}

void PanelScript::Refresh(bool reSetOverlap) {
    if (!coverIndex_) return;
    if (reSetOverlap)
        for (ItemSlotScript* tile : items) tile->isCheckedOverlap = false;
    ApplyCovering(coverIndex_->FullPass());
}

void PanelScript::RefreshWithRemove(ItemSlotScript* removeItem, const std::array<Vector2, 4>& corners) {
    std::erase(items, removeItem);
    Refresh(removeItem, corners);
}

void PanelScript::Refresh(ItemSlotScript* positionItem, const std::array<Vector2, 4>&) {
    // The index knows the moved tile's probe points from the layout; the screen-space corners
    // are the same points on the current board.
    if (!coverIndex_ || !positionItem) return;
    const levels::TileIndex index = positionItem->tileIndex;
    const bool onPanel = positionItem->iconTableType == ItemTableType::ON_PANEL;
    if (coverIndex_->IsOnBoard(index) && !onPanel) {
        ApplyCovering(coverIndex_->Remove(index));
    } else if (!coverIndex_->IsOnBoard(index) && onPanel) {
        ApplyCovering(coverIndex_->Restore(index));
        positionItem->SetIsOnTop(!coverIndex_->IsCovered(index));
    }
}

void PanelScript::ClearLevelData() {
    items.clear();
    if (bagPanelScript) bagPanelScript->ClearBag();
    if (sellPanelScript) sellPanelScript->ClearPanel();
    RectTransform* board = rectTransform();
    for (size_t i = 0; i < board->childCount(); ++i) Destroy(board->GetChild(i)->gameObject());
    tiles_.clear();
    coverIndex_.reset();
    motions_ = TweenGroup();
    isLock = false;
    state_ = BoardState::Playing;
}

ItemSlotScript* PanelScript::TileAt(levels::TileIndex index) const {
    return index < tiles_.size() ? tiles_[index].Get() : nullptr;
}

void PanelScript::IsViewSizeChanged() {
    if (relayout_) StopCoroutine(relayout_);
    relayout_ = StartCoroutine(RelayoutRoutine());
}

Routine PanelScript::RelayoutRoutine() {
    co_await EndOfFrame{};
    if (!gameObject()->activeInHierarchy()) co_return;
    RefreshJsonNumToPxRatio();
    if (services.loading) services.loading(true);
    for (ItemSlotScript* tile : items)
        tile->RefreshSelfPositionWhenGameViewSizeChange(rectTransform(), jsonNum2PxRatio, slotWidthNum,
                                                        slotHeightNum);
    if (sellPanelScript)
        for (const auto& entry : sellPanelScript->GetHistory())
            if (ItemSlotScript* tile = entry->item.Get())
                tile->RefreshSelfPositionWhenGameViewSizeChange(rectTransform(), jsonNum2PxRatio,
                                                                slotWidthNum, slotHeightNum);
    if (services.loading) services.loading(false);
    relayout_ = {};
}

bool PanelScript::IsSettled() const {
    if (!motions_.IsDone() || isLock) return false;
    if (sellPanelScript &&
        (sellPanelScript->IsHasAnimationRunning() || !sellPanelScript->doDeleteSlots.empty()))
        return false;
    for (const auto& ref : tiles_)
        if (ItemSlotScript* tile = ref.Get(); tile && tile->IsMoving()) return false;
    return true;
}

// ---- Props ----

bool& PanelScript::FlagOf(PropsType propsType) {
    switch (propsType) {
        case PropsType::MoveOut:
            return HasMoveOutTimes;
        case PropsType::Revoke:
            return HasRevokeTimes;
        case PropsType::Upset:
            return HasUpsetTimes;
        default:
            return HasReviveTimes;
    }
}

void PanelScript::StartButtonProp(PropsType propsType) {
    if (!FlagOf(propsType)) {
        Toast("10097");
        return;
    }
    if (!motions_.IsDone() || isLock || !levelInfoByLevelData) return;
    if (propsType == PropsType::Revoke && !(sellPanelScript && sellPanelScript->HasHistory())) {
        Toast("10099");
        return;
    }
    if (propsType == PropsType::MoveOut &&
        !(sellPanelScript && sellPanelScript->HasIconSlot() && sellPanelScript->HasEmptyBag())) {
        Toast("10098");
        return;
    }
    Decimal price;
    if (services.propPrice)
        price = services.propPrice();
    else if (UserUtils::diamondBalanceResultData)
        price = Decimal(UserUtils::diamondBalanceResultData->TandleConsumeNum);
    Ref<PanelScript> self = this;
    auto onChoice = [self, propsType](bool confirmed) {
        if (!confirmed || !self) return;
        self->UserProps(propsType, [self, propsType](bool isOk, bool hasTimes) {
            if (!self) return;
            self->FlagOf(propsType) = hasTimes;
            self->RefreshBtnClickTimes();
            if (!isOk) return;
            if (propsType == PropsType::Revoke) self->Revoke();
            if (propsType == PropsType::MoveOut) self->MoveToBag();
            if (propsType == PropsType::Upset) self->RefreshIcons();
        });
    };
    if (propsType == PropsType::Revoke)
        GetPropDialogScript::ShowGetRevokePropPropDialog(price, onChoice, "DialogCanvas");
    if (propsType == PropsType::MoveOut)
        GetPropDialogScript::ShowGetMoveOutPropDialog(price, onChoice, "DialogCanvas");
    if (propsType == PropsType::Upset)
        GetPropDialogScript::ShowGetUpSetPropDialog(price, onChoice, "DialogCanvas");
}

void PanelScript::UserProps(PropsType propsType, std::function<void(bool isOk, bool hasTimes)> action) {
    ShowLoading(true);
    ConsumablePropsReq request;
    request.GameRecordId = CurGameLevelData.OrderId;
    request.Type = static_cast<int>(propsType);
    // The board's requests never answer after it is gone, so the answers use it directly; what a
    // dialog calls back later checks its Ref.
    Exchanges().UseProps(
        _PostTask, request,
        [this, action = std::move(action)](bool isOk, std::string msg, ConsumbalePropsRsultBean result) {
            if (!isOk) {
                ShowLoading(false);
                SingleTextDialog::ShowText(
                    msg, [action] { action(false, true); }, "DialogCanvas");
            } else if (result.OnPropsUseSuccess()) {
                action(true, result.HasRemainTimes());
                ShowLoading(false);
            } else if (result.BalanceLow()) {
                // The overlay stays until the task list answers.
                action(false, true);
                GetShareInfoData();
            } else {
                ShowLoading(false);
                const bool keep = result.StatusCode != 1;
                SingleTextDialog::ShowText(
                    result.GetMessage(), [action, keep] { action(false, keep); }, "DialogCanvas");
            }
            RefreshDiamondBalance(GameLevel);
        });
}

PlayExchanges& PanelScript::Exchanges() {
    if (PlayExchanges* installed = engine().services().Find<PlayExchanges>()) return *installed;
    static ServerPlayExchanges server;
    return server;
}

void PanelScript::ReviveBtnClick() {
    Ref<PanelScript> self = this;
    UserProps(PropsType::Revive, [self](bool isOk, bool hasTimes) {
        if (!self) return;
        self->HasReviveTimes = hasTimes;
        if (isOk && self->sellPanelScript && self->sellPanelScript->Revive()) self->Revive(false);
    });
}

void PanelScript::Revive(bool) {
    state_ = BoardState::Playing;
    if (GameObject* panel = gameOverPanel.Get()) panel->SetActive(false);
    if (GameRoutes* routes = Routes()) routes->ResumeBgMusic();
    if (services.revived) services.revived();
}

void PanelScript::Revoke() {
    if (!sellPanelScript || sellPanelScript->IsHasAnimationRunning()) return;
    if (!sellPanelScript->RevokeToBag() && sellPanelScript->HasHistory()) {
        ItemSlotScript* tile = sellPanelScript->GetHistory().back()->item.Get();
        if (tile) {
            tile->ResetTableType(ItemTableType::ON_PANEL);
            tile->rectTransform()->SetParent(rectTransform(), KeepWorld::Yes);
            tile->rectTransform()->SetSiblingIndex(tile->SiblingIndex);
            DOSizeDelta(tile->rectTransform(), tile->sizeData, 0.2f);
            Ref<PanelScript> self = this;
            Ref<ItemSlotScript> back = tile;
            tile->MoveTo(tile->position, 0.3f, [self, back] {
                if (!self || !back || back->iconTableType != ItemTableType::ON_PANEL) return;
                back->SetLifted(false);
                self->Refresh(back.Get(), back->corners);
            });
            if (std::find(items.begin(), items.end(), tile) == items.end()) items.push_back(tile);
        }
        sellPanelScript->RemoveLastHistory();
    }
    RefreshBtnClickTimes();
}

void PanelScript::MoveToBag() {
    if (sellPanelScript && !sellPanelScript->IsHasAnimationRunning() && sellPanelScript->MoveToBag())
        RefreshBtnClickTimes();
}

void PanelScript::RefreshIcons() {
    isLock = true;
    allItemPosition.clear();
    itemsIndexData.clear();
    if (sellPanelScript) sellPanelScript->ClearHistory();
    PlaySound("Sound/game/shuffle");
    if (items.empty()) {
        // Nothing to deal: the board must not stay locked.
        isLock = false;
        return;
    }
    StartCoroutine(ShuffleRoutine());
}

Routine PanelScript::ShuffleRoutine() {
    const Vector2 centre = rectTransform()->position();
    TweenGroup gather;
    for (ItemSlotScript* tile : items) {
        itemsIndexData.push_back(tile->iconIndex);
        allItemPosition.push_back(tile->rectTransform()->position());
        tile->MoveTo(centre, 0.3f, gather.Add());
    }
    motions_ = gather;
    co_await gather.Done();
    RunRefreshIconCompleteAnimat();
}

void PanelScript::RunRefreshIconCompleteAnimat() {
    TweenGroup deal;
    for (size_t i = 0; i < items.size() && i < allItemPosition.size(); ++i) {
        ItemSlotScript* tile = items[i];
        if (!itemsIndexData.empty()) {
            const size_t pick = random.Below(uint32_t(itemsIndexData.size()));
            tile->SetIconIndexAfterRefresh(itemsIndexData[pick]);
            itemsIndexData.erase(itemsIndexData.begin() + std::ptrdiff_t(pick));
        }
        tile->MoveTo(allItemPosition[i], 0.3f, deal.Add());
    }
    motions_ = deal;
    StartCoroutine(UnlockWhenDone(deal));
}

Routine PanelScript::UnlockWhenDone(TweenGroup motions) {
    co_await motions.Done();
    isLock = false;
}

void PanelScript::RefreshBtnClickTimes() {
    auto show = [this](const Ref<GameObject>& button, const Ref<NumberConerSc>& badge, bool available) {
        if (auto* image = button->GetComponent<Image>())
            image->SetColor(available ? Color::White() : unEnableColor);
        badge->UpdateNumber(available ? 1 : 0);
    };
    show(MoveOutBtn, MoveOutNumber, HasMoveOutTimes);
    show(RevokeBtn, RevokeNumber, HasRevokeTimes);
    show(UpsetBtn, UpsetNumber, HasUpsetTimes);
}

// ---- Feedback ----

void PanelScript::ShowLoading(bool shown) {
    if (services.loading) {
        services.loading(shown);
    } else if (shown) {
        Loading::Show("LoadingCanvas");
    } else {
        Loading::Hide();
    }
}

void PanelScript::ToastText(const std::string& text) {
    if (services.toast)
        services.toast(text);
    else
        Toast::Show(text, "DialogCanvas");
}

void PanelScript::PlayClip(const std::string& clip) {
    if (services.playSound)
        services.playSound(clip);
    else
        AudioHelper::Playing(clip, 1.0f, true);
}

// ---- Loading a level ----

void PanelScript::LoadLevelData(int level) {
    if (Text* title = LevelNameText.Get())
        title->SetText(FormatText(LangConst::GetValue("10096"), std::to_string(level)));
    if (Text* bonus = LevelBonusText.Get()) bonus->SetText("");  // until this level's information arrives
    HasMoveOutTimes = HasRevokeTimes = HasUpsetTimes = HasReviveTimes = true;
    RefreshBtnClickTimes();
    if (GameObject* panel = gameOverPanel.Get()) {
        panel->SetActive(false);
        if (auto* died = panel->GetComponent<PlayerDiedPageSc>()) died->SetCurLevelNumber(level);
    }
    GameLevel = level;
    GetLevelBonus(level);
    GetData(level);
}

void PanelScript::GetLevelBonus(int32_t _gameLevel) {
    levelInfoByLevelData.reset();
    GetLevelInfoByLevelReq request;
    request.LevelNum = _gameLevel;
    // The board's own request: a page closed meanwhile never hears of it.
    Post<LevelInfoByLevelResult>(
        *this, Api::GetDataByLevelNum, request,
        [this, _gameLevel](bool isOk, std::string msg, LevelInfoByLevelResult result) {
            if (GameObject* pass = gamePassPage.Get()) pass->SetActive(false);
            if (!isOk || result.LevelNum != _gameLevel) {
                SingleTextDialog::ShowText(msg, HomeWhenDismissed(), "DialogCanvas");
                return;
            }
            GameLevelBonus = result.RewardAmount;
            if (Text* bonus = LevelBonusText.Get())
                bonus->SetText(FormatText(LangConst::GetValue("10198"), ShortestText(result.RewardAmount)));
            levelInfoByLevelData = std::move(result);
            if (GameRoutes* routes = Routes()) routes->LevelInfoArrived();
        });
}

void PanelScript::GetData(int32_t gameLevel) {
    RefreshDiamondBalance(gameLevel);
    StartGameReq request;
    request.LevelNum = gameLevel;
    _PostTask.Post<GameLevelDataBean>(
        Api::StartGame, request, [this](bool isOk, std::string msg, GameLevelDataBean layout) {
            ShowLoading(false);
            if (isOk) {
                FormatData(std::move(layout));
                return;
            }
            auto home = HomeWhenDismissed();
            if (msg == BaseBean<int>::GameLevelErrorOfAmount)
                TextDialog::ShowText(
                    "余额不足", [home](bool) { home(); }, "DialogCanvas");
            else if (msg == BaseBean<int>::GameLevelErrorOfLock)
                TextDialog::ShowText(
                    "该专场今日已通关，请明日再来！", [home](bool) { home(); }, "DialogCanvas");
            else
                SingleTextDialog::Show("", msg, home, "DialogCanvas");
        });
}

void PanelScript::RefreshDiamondBalance(int32_t gameLevel) {
    DiamondBalanceReq request;
    request.LevelNum = gameLevel;
    if (CtrlDiamondBalanceSc* display = ctrlDiamondBalanceSc.Get()) display->SetRefreshing(true);
    Exchanges().Balance(_PostTask, request,
                        [this](bool isOk, std::string msg, DiamondBalanceResultBean balance) {
                            if (CtrlDiamondBalanceSc* display = ctrlDiamondBalanceSc.Get())
                                display->SetRefreshing(false);
                            if (!isOk) {
                                ToastText(msg);
                                return;
                            }
                            UserUtils::diamondBalanceResultData = balance;
                            if (CtrlDiamondBalanceSc* display = ctrlDiamondBalanceSc.Get())
                                display->SetData(balance);
                        });
}

void PanelScript::RefreshMoneyCLick() {
    if (!Exchanges().IsBalanceRunning(_PostTask)) RefreshDiamondBalance(GameLevel);
}

void PanelScript::GetShareInfoData() {
    _PostTask.Post<std::vector<TandleTaskDataBean>>(
        Api::GetTandleTaskList, BaseReq{},
        [this](bool isOk, std::string msg, std::vector<TandleTaskDataBean> tasks) {
            ShowLoading(false);
            if (!isOk) {
                SingleTextDialog::ShowText(msg, "DialogCanvas");
                return;
            }
            if (TaskDialogOpener* opener = engine().services().Find<TaskDialogOpener>();
                opener && opener->open)
                opener->open(*this, std::move(tasks));
            else
                Log::Warning("PanelScript: no task dialog to offer " + std::to_string(tasks.size()) +
                             " tasks");
        });
}

// ---- Outcome ----

GameRoutes* PanelScript::Routes() const {
    return engine().services().Find<GameRoutes>();
}

void PanelScript::GameOver() {
    if (state_ == BoardState::Lost) return;
    state_ = BoardState::Lost;
    if (GameRoutes* routes = Routes()) routes->PauseBgMusic();
    PlayClip(gameOverAudio);
    if (GameObject* panel = gameOverPanel.Get()) {
        auto* died = panel->GetComponent<PlayerDiedPageSc>();
        if (!HasReviveTimes) PostGameOver();
        if (died) {
            if (GameObject* offer = died->canRevivePanel.Get()) offer->SetActive(HasReviveTimes);
            if (GameObject* final = died->noRevivePanel.Get()) final->SetActive(!HasReviveTimes);
        }
        panel->SetActive(true);
    } else if (!HasReviveTimes) {
        PostGameOver();
    }
    if (services.gameOver) services.gameOver();
}

void PanelScript::PostGameOver() {
    GameOverReq request;
    request.OrderId = CurGameLevelData.OrderId;
    Exchanges().GameFail(*this, request);
}

void PanelScript::CheckState() {
    if (state_ != BoardState::Playing || !items.empty() || !sellPanelScript ||
        !sellPanelScript->IsClearTable())
        return;
    state_ = BoardState::Cleared;
    if (services.passed) services.passed();
    GameLevelUp();
}

void PanelScript::GameLevelUp() {
    OrderId = CurGameLevelData.OrderId;
    PassGameReq request;
    request.OrderId = OrderId;
    if (sellPanelScript) request.PassLevelData = sellPanelScript->GetPassHistory();
    ShowLoading(true);
    const int32_t orderId = OrderId;
    Exchanges().PassGame(*this, request,
                         [this, orderId](bool isOk, std::string msg, PassGameResultBean result) {
                             ShowLoading(false);
                             if (!isOk) {
                                 SingleTextDialog::ShowText(msg, HomeWhenDismissed(), "DialogCanvas");
                                 return;
                             }
                             StartCoroutine(ShowPassWhenCleared(std::move(result), orderId));
                         });
}

Routine PanelScript::ShowPassWhenCleared(PassGameResultBean result, int32_t orderId) {
    co_await Until{[this] { return !sellPanelScript || !sellPanelScript->IsClearing(); }};
    PlayClip(victoryAudio);
    if (GameLevel > 1)
        ShowGamePassPage(result, orderId);
    else
        FirstLevelPassed(result);
}

void PanelScript::ShowGamePassPage(const PassGameResultBean& data, int32_t orderId) {
    // FIXME: the home level panel (HomePanelCtrlSc.NewLevelUnLock) is told of the unlocked level
    // when the home page lands; it reloads its data on arrival meanwhile.
    if (GameObject* page = gamePassPage.Get())
        if (auto* pass = page->GetComponent<PassGamePageScript>()) {
            pass->SetGameLevel(GameLevel);
            pass->SetDataWithShow(data, orderId);
        }
}

void PanelScript::FirstLevelPassed(const PassGameResultBean& data) {
    StartCoroutine(
        OfferNextLevel(this, data, [](LevelBoard& board, int level) { board.LoadLevelData(level); }));
}

std::function<void()> PanelScript::HomeWhenDismissed() {
    return [self = Ref<PanelScript>(this)] {
        if (self) self->Back2Home("", 0);
    };
}

void PanelScript::Back2Home(const std::string& tag, int orderId) {
    ClearLevelData();
    if (services.wentHome) services.wentHome(tag);
    if (GameRoutes* routes = Routes()) routes->RouterHomePageFromGame(tag, orderId);
}

void PanelScript::ToNextGameLevel(int nextLevel) {
    if (GameRoutes* routes = Routes()) routes->RouterGamePage(nextLevel);
}

void PanelScript::SetBackgroundMusic(bool playing) {
    GameRoutes* routes = Routes();
    if (!routes) return;
    if (playing)
        routes->ResumeBgMusic();
    else
        routes->PauseBgMusic();
}

void PanelScript::RestartCurLevel() {
    ShowLoading(true);
    ClearLevelData();
    LoadLevelData(GameLevel);
    if (GameRoutes* routes = Routes()) routes->ResumeBgMusic();
}

}  // namespace ts
