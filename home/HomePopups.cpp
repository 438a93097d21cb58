#include "home/HomePopups.h"

#include <utility>

#include "engine/scene/Ref.h"
#include "home/HighIncomeDialog.h"
#include "home/NoticeDialog.h"
#include "home/PassGameNoticeDialog.h"
#include "home/SharSuccDialog.h"
#include "home/TodaysBonesDialog.h"

namespace ts::HomePopups {

namespace {

constexpr std::string_view kHost = "DialogCanvas";

}  // namespace

void ShowNotices(std::vector<NoticeItemsItem> notices, std::function<void(bool result)> onClick) {
    NoticeDialog::Show(std::move(notices), std::move(onClick), kHost);
}

void ShowDailyBonus(std::string remark, std::function<void(std::function<void()> closeNow)> onClaim) {
    TodaysBonesDialog::Show(
        remark,
        [onClaim = std::move(onClaim)](TodaysBonesDialog* dialog, bool claim) {
            if (!dialog || !claim || !onClaim) return;
            Ref<TodaysBonesDialog> ref = dialog;
            onClaim([ref] {
                if (TodaysBonesDialog* d = ref.Get()) d->CloseNow();
            });
        },
        kHost);
}

void ShowPassNotices(std::vector<UserPassLevelRecordItemBean> records) {
    if (records.empty()) return;
    PassGameNoticeDialog::Show(std::move(records), kHost);
}

void ShowHighIncome(const DiamondBalanceResultBean& balance, float posY) {
    HighIncomeDialog::Show(balance, posY, nullptr, kHost);
}

void ShowShareSuccess(std::string shareUrl, std::function<void()> onShared) {
    SharSuccDialog::Show(
        std::move(shareUrl),
        [onShared = std::move(onShared)](bool) {
            if (onShared) onShared();
        },
        kHost);
}

}  // namespace ts::HomePopups
