/*
 * Lists level passes in a loop list that asks for cells by index. Awake installs the cell factory
 * and binder, and Show supplies the rows and their count. The binder reads dataList each time it
 * runs, so it always sees the current rows.
 */
#include "home/PassGameNoticeDialog.h"

#include <utility>

#include "core/DateTimeUtils.h"
#include "engine/graphics/Text.h"
#include "engine/resources/Resources.h"
#include "engine/widgets/LoopListView.h"

namespace ts {

void PassGameNoticeItemSc::SetData(const UserPassLevelRecordItemBean& item) {
    itemData = item;
    userName->SetText(item.Phone);
    dateText->SetText(DateTimeUtils::MillsToString(item.BeginTimeSpan, DateTimeUtils::YMD_HM));
    contentText->SetText(item.Content);
}

PassGameNoticeDialog* PassGameNoticeDialog::Show(std::vector<UserPassLevelRecordItemBean> dataList,
                                                 std::string_view parentTag) {
    auto* dialog = Create<PassGameNoticeDialog>(kTemplate, parentTag);
    if (!dialog) return nullptr;
    // The rows are stored before the list hears their count, because the binder looks them up in
    // dataList.
    dialog->dataList = std::move(dataList);
    dialog->listView->SetNewData(static_cast<int>(dialog->dataList.size()));
    dialog->PlayOpenSound();
    return dialog;
}

void PassGameNoticeDialog::Awake() {
    BaseDialog::Awake();
    listView->SetCellFactory([this](GameObject* parent) { return Resources::Instantiate(itemSlot, parent); },
                             [this](GameObject* cell, int index) {
                                 // An index without a row leaves the cell untouched instead of
                                 // reading past the end of dataList.
                                 if (index < 0 || index >= static_cast<int>(dataList.size())) return;
                                 if (auto* row = cell->GetComponent<PassGameNoticeItemSc>())
                                     row->SetData(dataList[static_cast<size_t>(index)]);
                             });
}

void PassGameNoticeDialog::OnEnable() {
    BaseDialog::OnEnable();
    // The cell size is set before the count, so the list has it when it takes the rows.
    listView->itemSize = {kItemWidth, kItemHeight};
    listView->SetListItemCount(static_cast<int>(dataList.size()));
}

void PassGameNoticeDialog::OnCancel() {
    CloseDialog();
}

void PassGameNoticeDialog::CloseNow() {
    CloseDialog();
}

}  // namespace ts
