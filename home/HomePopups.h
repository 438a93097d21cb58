#pragma once
// The home page's pop-ups, opened by the home panel through these calls. Each dialog lives under
// the "DialogCanvas" host, from its show call to the end of its close animation.

#include <functional>
#include <string>
#include <vector>

#include "core/StoredRecords.h"
#include "records/home.h"

namespace ts::HomePopups {

// The notice dialog. Nothing opens (and `onClick` never runs) for an empty list; otherwise
// `onClick(result)` runs after it closed: true after confirm, false after cancel or back.
void ShowNotices(std::vector<NoticeItemsItem> notices, std::function<void(bool result)> onClick);

// The daily-bonus dialog with the record's remark. Confirm calls `onClaim(closeNow)` and leaves
// the dialog open; calling `closeNow()` closes it (safe when it is already gone).
void ShowDailyBonus(std::string remark, std::function<void(std::function<void()> closeNow)> onClaim);

// The pass notice dialog with the recent passes (nothing for an empty list).
void ShowPassNotices(std::vector<UserPassLevelRecordItemBean> records);

// The high-income dialog for the balance record, its background at the world height `posY` of
// the tapped icon.
void ShowHighIncome(const DiamondBalanceResultBean& balance, float posY);

// The share-success dialog; `onShared()` runs after every share report.
void ShowShareSuccess(std::string shareUrl, std::function<void()> onShared);

}  // namespace ts::HomePopups
