/*
 * Fills the two record pages and their rows from paged requests. Awake ties a RecordPager to the
 * list view, the NoDataImage object and the row template, and gives it two callbacks: one writes a
 * record into a row, the other asks for a further page. OnEnable asks for page 1, and every
 * answer, good or failed, ends in the pager's Apply together with whether it continues the list.
 * Bind therefore has to run before an answer arrives.
 */
#include "wallet/RecordPages.h"

#include "core/NumberText.h"
#include "engine/graphics/Text.h"
#include "ui/AnimeHelper.h"
#include "ui/LoadMoreListView.h"
#include "wallet/RecordRules.h"
#include "wallet/ShopRules.h"

namespace ts {

// The time stops at the minutes here, while a purchase row shows the seconds too.
void DiaRdItem::SetData(const DiamondRecordData& record) {
    TitleText->SetText(record.Title);
    TimeText->SetText(recordrules::Time(record.CreateTimeSpan, recordrules::kDateMinutes));
    DiamondText->SetText(recordrules::DiamondChangeText(record));
}

void DiamondRecord::Awake() {
    pager_.Bind(
        *diaRecordGV, NoDataImage.Get(), itemShop,
        [](GameObject* row, const DiamondRecordData& record) {
            // A row without a DiaRdItem on its root object is left as the template made it.
            if (auto* cell = row->GetComponent<DiaRdItem>()) cell->SetData(record);
        },
        [this](int next) { Request(next, true); });
}

void DiamondRecord::OnEnable() {
    Request(1, false);
}

void DiamondRecord::Request(int pageIndex, bool loadMore) {
    PageReq req;
    req.PageIndex = pageIndex;
    postTask.Post<BasePageBean<DiamondRecordData>>(
        Api::GetPageList, req,
        [this, loadMore](bool isOk, std::string msg, BasePageBean<DiamondRecordData> page) {
            // loadMore is captured when the request is sent, so the answer carries the mode of its
            // own request and not that of a later one.
            pager_.Apply({isOk, std::move(msg), std::move(page)}, loadMore);
        });
}

void DiamondRecord::CloseCurrent() {
    AnimeHelper::ClosePage(gameObject());
}

// Arguments fill a key's marks in order, so in "10065" the currency symbol is {0} and the amount
// is {1}.
void PurHtyRd::SetData(const UserDiamondOrderByData& order) {
    GuyText->SetText(shoprules::FormatKey("10060", {std::to_string(order.DiamondAmount)}));
    const recordrules::StateLook state = recordrules::PurchaseState(order.Status);
    StartText->SetText(state.text);
    StartText->color = state.color;
    TimeText->SetText(
        shoprules::FormatKey("10064", {recordrules::Time(order.CreateTimestamp, recordrules::kDateTime)}));
    MoneyText->SetText(
        shoprules::FormatKey("10065", {order.CurrencySymbol, ShortestText(order.OrdeCurrencyAmount)}));
}

void PurchHistory::Awake() {
    pager_.Bind(
        *purHistRGV, NoDataImage.Get(), itemShop,
        [](GameObject* row, const UserDiamondOrderByData& order) {
            if (auto* cell = row->GetComponent<PurHtyRd>()) cell->SetData(order);
        },
        [this](int next) { Request(next, true); });
}

void PurchHistory::OnEnable() {
    Request(1, false);
}

void PurchHistory::Request(int pageIndex, bool loadMore) {
    PageReq req;
    req.PageIndex = pageIndex;
    Post<BasePageBean<UserDiamondOrderByData>>(
        *this, Api::GetUserDiamondOrderByPage, req,
        [this, loadMore](bool isOk, std::string msg, BasePageBean<UserDiamondOrderByData> page) {
            pager_.Apply({isOk, std::move(msg), std::move(page)}, loadMore);
        });
}

void PurchHistory::CloseCurrent() {
    AnimeHelper::ClosePage(gameObject());
}

}  // namespace ts
