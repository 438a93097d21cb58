#pragma once
// PassGameNoticeDialog: the recent level passes in a scrolling list, one PassGameNoticeItemSc row
// each (player, local time, what they won). Cancel, CloseNow() and back close it; no callback.

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/Ref.h"
#include "records/home.h"
#include "ui/BaseDialog.h"

namespace ts {

class LoopListView;
class Text;

class PassGameNoticeItemSc : public Component {
public:
    Ref<Text> userName;
    Ref<Text> dateText;
    Ref<Text> contentText;
    UserPassLevelRecordItemBean itemData;

    void SetData(const UserPassLevelRecordItemBean& item);

    TS_COMPONENT(PassGameNoticeItemSc, Component)
    TS_REQUIRED(userName, dateText, contentText)
};

class PassGameNoticeDialog : public BaseDialog {
public:
    static constexpr std::string_view kTemplate =
        "Prefer/Slot/首页弹窗/通关公告弹窗/PassGameNoticeDialogSlot";
    static constexpr float kItemWidth = 860, kItemHeight = 194;

    Ref<LoopListView> listView;
    std::string itemSlot = "Prefer/Slot/首页弹窗/通关公告弹窗/PassGameNoticeItem";  // the row template
    std::vector<UserPassLevelRecordItemBean> dataList;

    static PassGameNoticeDialog* Show(std::vector<UserPassLevelRecordItemBean> dataList,
                                      std::string_view parentTag);

    void OnCancel();
    void CloseNow();

    void Awake() override;
    void OnEnable() override;

    TS_COMPONENT(PassGameNoticeDialog, BaseDialog)
    TS_REQUIRED(listView)
    TS_FIELDS(itemSlot)
    TS_HANDLERS(OnCancel, CloseNow)
};

}  // namespace ts
