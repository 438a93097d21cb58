#pragma once
// Wallet records: the balance.

#include <cstdint>
#include <string>

#include "core/Decimal.h"
#include "core/JsonRecord.h"
#include "core/StoredRecords.h"
#include "records/base.h"

namespace ts {

struct DiamondBalanceReq : BaseReq {
    int LevelNum = 0;  // the level on the board; 0 from the home page
    TS_RECORD_DERIVED(DiamondBalanceReq, BaseReq, LevelNum)
};

}  // namespace ts
