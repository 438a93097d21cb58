// Stand-ins for the home pop-ups until their dialogs are built: each says so in the debug log.

#include "home/HomePopups.h"

#include <string_view>

#include "engine/Log.h"

namespace ts::HomePopups {
namespace {
void NotThereYet(std::string_view dialog) {
    Log::Debug("page not there yet: " + std::string(dialog));
}
}  // namespace

void ShowNotices(std::vector<NoticeItemsItem> /*notices*/, std::function<void(bool result)> /*onClick*/) {
    NotThereYet("NoticeDialog");
}

void ShowDailyBonus(std::string /*remark*/, std::function<void(std::function<void()> closeNow)> /*onClaim*/) {
    NotThereYet("TodaysBonesDialog");
}

void ShowPassNotices(std::vector<UserPassLevelRecordItemBean> /*records*/) {
    NotThereYet("PassGameNoticeDialog");
}

void ShowHighIncome(const DiamondBalanceResultBean& /*balance*/, float /*posY*/) {
    NotThereYet("HighIncomeDialog");
}

void ShowShareSuccess(std::string /*shareUrl*/, std::function<void()> /*onShared*/) {
    NotThereYet("SharSuccDialog");
}

}  // namespace ts::HomePopups
