#include "game/PanelScript.h"

#include <algorithm>

#include "app/GameControl.h"
#include "app/SceneUtils.h"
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
#include "game/BagPanelScript.h"
#include "game/GameLevelData.h"
#include "game/GetPropDialogScript.h"
#include "game/NumberConerSc.h"
#include "game/PressTarget.h"
#include "game/SellPanelScript.h"
#include "game/balance/CtrlDiamondBalanceSc.h"
#include "game/dialogs/LevelEntryDialogs.h"
#include "game/dialogs/PassGamePageScript.h"
#include "game/dialogs/PlayerDiedPageSc.h"
#include "net/ApiCalls.h"
#include "ui/AudioHelper.h"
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
}

void PanelScript::BindButtons() {
    Ref<PanelScript> self = this;
    auto bind = [&](GameObject* button, void (PanelScript::*handler)()) {
        if (!button) return;
        if (auto* press = button->GetComponent<PressTarget>())
            press->SetOnClick([self, handler] {
                if (self) (self.Get()->*handler)();
            });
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
    _PostTask.StopAll();
}

void PanelScript::PlaySound(const char* clip) {
    if (services.playSound) services.playSound(clip);
}

void PanelScript::Vibrate() {
    if (services.vibrate) services.vibrate();
}

void PanelScript::Toast(const char* key) {
    if (services.toast) services.toast(LangConst::GetValue(key));
}

// ---- Building ----

void PanelScript::FormatData(GameLevelDataBean data) {
    StartCoroutine(BuildRoutine(std::move(data)));
}

void PanelScript::MakePictureList() {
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
    if (auto* canvas = object->GetComponent<Canvas>()) canvas->sortingOrder = SortingLayer::TileOrder(layerNum);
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
    Ref<PanelScript> self = this;
    for (ItemSlotScript* tile : items) {
        ++refreshAnimationCount;
        tile->MoveTo(tile->position, 1.0f, [self] {
            if (!self || --self->refreshAnimationCount > 0) return;
            self->isLock = false;
            self->Refresh(true);
        });
    }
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
    refreshAnimationCount = 0;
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
    if (refreshAnimationCount > 0 || isLock) return false;
    if (sellPanelScript &&
        (sellPanelScript->IsHasAnimationRunning() || !sellPanelScript->doDeleteSlots.empty()))
        return false;
    for (const auto& ref : tiles_)
        if (ItemSlotScript* tile = ref.Get(); tile && tile->IsMoving()) return false;
    return true;
}

// ---- Props ----

bool& PanelScript::FlagOf(int propsType) {
    switch (propsType) {
        case kPropMoveOut:
            return HasMoveOutTimes;
        case kPropRevoke:
            return HasRevokeTimes;
        case kPropUpset:
            return HasUpsetTimes;
        default:
            return HasReviveTimes;
    }
}

void PanelScript::StartButtonProp(int propsType) {
    if (!FlagOf(propsType)) {
        Toast("10097");
        return;
    }
    if (refreshAnimationCount > 0 || isLock || !levelInfoByLevelData) return;
    if (propsType == kPropRevoke && !(sellPanelScript && sellPanelScript->HasHistory())) {
        Toast("10099");
        return;
    }
    if (propsType == kPropMoveOut &&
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
            if (propsType == kPropRevoke) self->Revoke();
            if (propsType == kPropMoveOut) self->MoveToBag();
            if (propsType == kPropUpset) self->RefreshIcons();
        });
    };
    if (propsType == kPropRevoke)
        GetPropDialogScript::ShowGetRevokePropPropDialog(price, onChoice, "DialogCanvas");
    if (propsType == kPropMoveOut)
        GetPropDialogScript::ShowGetMoveOutPropDialog(price, onChoice, "DialogCanvas");
    if (propsType == kPropUpset) GetPropDialogScript::ShowGetUpSetPropDialog(price, onChoice, "DialogCanvas");
}

void PanelScript::UserProps(int propsType, std::function<void(bool isOk, bool hasTimes)> action) {
    ShowLoading(true);
    ConsumablePropsReq request;
    request.GameRecordId = CurGameLevelData.OrderId;
    request.Type = propsType;
    Ref<PanelScript> self = this;
    Exchanges().UseProps(request, [self, action = std::move(action)](bool isOk, std::string msg,
                                                                     ConsumbalePropsRsultBean result) {
        PanelScript* board = self.Get();
        if (!board) return;
        if (!isOk) {
            board->ShowLoading(false);
            SingleTextDialog::ShowText(
                msg, [action] { action(false, true); }, "DialogCanvas");
        } else if (result.OnPropsUseSuccess()) {
            action(true, result.HasRemainTimes());
            board->ShowLoading(false);
        } else if (result.BalanceLow()) {
            // The overlay stays until the task list answers.
            action(false, true);
            board->GetShareInfoData();
        } else {
            board->ShowLoading(false);
            const bool keep = result.StatusCode != 1;
            SingleTextDialog::ShowText(
                result.GetMessage(), [action, keep] { action(false, keep); }, "DialogCanvas");
        }
        if (self) self->RefreshDiamondBalance(self->GameLevel);
    });
}

PlayExchanges& PanelScript::Exchanges() {
    if (!exchanges) exchanges = std::make_unique<ServerPlayExchanges>(_PostTask);
    return *exchanges;
}

void PanelScript::ReviveBtnClick() {
    Ref<PanelScript> self = this;
    UserProps(kPropRevive, [self](bool isOk, bool hasTimes) {
        if (!self) return;
        self->HasReviveTimes = hasTimes;
        if (isOk && self->sellPanelScript && self->sellPanelScript->Revive()) self->Revive(false);
    });
}

void PanelScript::Revive(bool) {
    state_ = BoardState::Playing;
    if (GameObject* panel = gameOverPanel.Get()) panel->SetActive(false);
    if (GameControl* control = Controller()) control->ResumeBgMusic();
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
    const Vector2 centre = rectTransform()->position();
    Ref<PanelScript> self = this;
    for (ItemSlotScript* tile : items) {
        itemsIndexData.push_back(tile->iconIndex);
        allItemPosition.push_back(tile->rectTransform()->position());
        ++refreshAnimationCount;
        tile->MoveTo(centre, 0.3f, [self] {
            if (self && --self->refreshAnimationCount <= 0) self->RunRefreshIconCompleteAnimat();
        });
    }
}

void PanelScript::RunRefreshIconCompleteAnimat() {
    Ref<PanelScript> self = this;
    for (size_t i = 0; i < items.size() && i < allItemPosition.size(); ++i) {
        ItemSlotScript* tile = items[i];
        if (!itemsIndexData.empty()) {
            const size_t pick = random.Below(uint32_t(itemsIndexData.size()));
            tile->SetIconIndexAfterRefresh(itemsIndexData[pick]);
            itemsIndexData.erase(itemsIndexData.begin() + std::ptrdiff_t(pick));
        }
        ++refreshAnimationCount;
        tile->MoveTo(allItemPosition[i], 0.3f, [self] {
            if (self && --self->refreshAnimationCount <= 0) self->isLock = false;
        });
    }
    if (refreshAnimationCount <= 0) isLock = false;
}

void PanelScript::RefreshBtnClickTimes() {
    auto show = [this](GameObject* button, NumberConerSc* badge, bool available) {
        if (button)
            if (auto* image = button->GetComponent<Image>())
                image->SetColor(available ? Color::White() : unEnableColor);
        if (badge) badge->UpdateNumber(available ? 1 : 0);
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

namespace {
PanelScript::TaskDialogOpener& InstalledTaskDialogOpener() {
    static PanelScript::TaskDialogOpener opener;
    return opener;
}
}  // namespace

void PanelScript::SetTaskDialogOpener(TaskDialogOpener opener) {
    InstalledTaskDialogOpener() = std::move(opener);
}

void PanelScript::LoadLevelData(int32_t level) {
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
    Ref<PanelScript> self = this;
    Api::Post<LevelInfoByLevelResult>(
        Api::GetDataByLevelNum, request,
        [self, _gameLevel](bool isOk, std::string msg, LevelInfoByLevelResult result) {
            PanelScript* board = self.Get();
            if (!board) return;
            if (GameObject* pass = board->gamePassPage.Get()) pass->SetActive(false);
            if (!isOk || result.LevelNum != _gameLevel) {
                SingleTextDialog::ShowText(
                    msg,
                    [self] {
                        if (self) self->Back2Home("", 0);
                    },
                    "DialogCanvas");
                return;
            }
            board->GameLevelBonus = result.RewardAmount;
            if (Text* bonus = board->LevelBonusText.Get())
                bonus->SetText(FormatText(LangConst::GetValue("10198"), ShortestText(result.RewardAmount)));
            board->levelInfoByLevelData = std::move(result);
            if (GameControl* control = board->Controller())
                if (LoadingControl* loading = control->GetLoadingControl(); loading && loading->OnRunning)
                    loading->DontWait();
        });
}

void PanelScript::GetData(int32_t gameLevel) {
    RefreshDiamondBalance(gameLevel);
    StartGameReq request;
    request.LevelNum = gameLevel;
    Ref<PanelScript> self = this;
    _PostTask.Post<GameLevelDataBean>(
        Api::StartGame, request, [self](bool isOk, std::string msg, GameLevelDataBean layout) {
            PanelScript* board = self.Get();
            if (!board) return;
            board->ShowLoading(false);
            if (isOk) {
                board->FormatData(std::move(layout));
                return;
            }
            auto home = [self] {
                if (self) self->Back2Home("", 0);
            };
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
    Ref<PanelScript> self = this;
    Exchanges().Balance(request, [self](bool isOk, std::string msg, DiamondBalanceResultBean balance) {
        PanelScript* board = self.Get();
        if (!board) return;
        if (!isOk) {
            board->ToastText(msg);
            return;
        }
        UserUtils::diamondBalanceResultData = balance;
        if (CtrlDiamondBalanceSc* display = board->ctrlDiamondBalanceSc.Get()) display->SetData(balance);
    });
}

void PanelScript::RefreshMoneyCLick() {
    if (!Exchanges().IsBalanceRunning()) RefreshDiamondBalance(GameLevel);
}

void PanelScript::GetShareInfoData() {
    Ref<PanelScript> self = this;
    _PostTask.Post<std::vector<TandleTaskDataBean>>(
        Api::GetTandleTaskList, BaseReq{},
        [self](bool isOk, std::string msg, std::vector<TandleTaskDataBean> tasks) {
            PanelScript* board = self.Get();
            if (!board) return;
            board->ShowLoading(false);
            if (!isOk) {
                SingleTextDialog::ShowText(msg, "DialogCanvas");
                return;
            }
            if (const TaskDialogOpener& open = InstalledTaskDialogOpener())
                open(*board, std::move(tasks));
            else
                Log::Warning("PanelScript: no task dialog to offer " + std::to_string(tasks.size()) +
                             " tasks");
        });
}

// ---- Outcome ----

GameControl* PanelScript::Controller() const {
    if (GameControl* control = gameController.Get()) return control;
    return SceneUtils::GetGameController();
}

void PanelScript::GameOver() {
    if (state_ == BoardState::Lost) return;
    state_ = BoardState::Lost;
    if (GameControl* control = Controller()) control->PauseBgMusic();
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
    Exchanges().GameFail(request);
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
    Ref<PanelScript> self = this;
    const int32_t orderId = OrderId;
    Exchanges().PassGame(request, [self, orderId](bool isOk, std::string msg, PassGameResultBean result) {
        PanelScript* board = self.Get();
        if (!board) return;
        board->ShowLoading(false);
        if (!isOk) {
            SingleTextDialog::ShowText(
                msg,
                [self] {
                    if (self) self->Back2Home("", 0);
                },
                "DialogCanvas");
            return;
        }
        board->PlayClip(board->victoryAudio);
        if (board->GameLevel > 1)
            board->ShowGamePassPage(result, orderId);
        else
            board->FirstLevelPassed(result);
    });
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
    if (data.NextLevelNum < 0) {
        Back2Home(LevelBoard::kHomeShowDialog, 0);
        return;
    }
    Ref<PanelScript> self = this;
    PassGameTipsDialog::Show(
        data,
        [self, data](bool accepted) {
            if (!self) return;
            if (!accepted) {
                self->Back2Home("", 0);
                return;
            }
            GameLevelBean next;
            next.LevelNum = data.NextLevelNum;
            next.RewardAmount = data.NextRewardAmount;
            next.RequireAmount = data.NextRequireAmount;
            next.ShowWinRate = data.NextShowWinRate;
            next.LevelType = 0;
            const bool canStart = data.canStartNextLevelGame();
            StartGameSc::Show(
                next, canStart,
                [self, canStart, level = data.NextLevelNum](bool start) {
                    if (!self) return;
                    if (!start)
                        self->Back2Home("", 0);
                    else if (canStart)
                        self->LoadLevelData(level);
                    else
                        self->Back2Home(LevelBoard::kHomeToRecharge, 0);
                },
                "DialogCanvas");
        },
        "DialogCanvas");
}

void PanelScript::Back2Home(const std::string& tag, int orderId) {
    ClearLevelData();
    if (services.wentHome) services.wentHome(tag);
    if (GameControl* control = Controller()) control->RouterHomePageFromGame(tag, orderId);
}

void PanelScript::ToNextGameLevel(int nextLevel) {
    if (GameControl* control = Controller()) control->RouterGamePage(nextLevel);
}

void PanelScript::SetBackgroundMusic(bool playing) {
    GameControl* control = Controller();
    if (!control) return;
    if (playing)
        control->ResumeBgMusic();
    else
        control->PauseBgMusic();
}

void PanelScript::RestartCurLevel() {
    ShowLoading(true);
    ClearLevelData();
    LoadLevelData(GameLevel);
    if (GameControl* control = Controller()) control->ResumeBgMusic();
}

}  // namespace ts
