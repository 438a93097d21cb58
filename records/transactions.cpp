/*
 * Turns a diamond record's unsigned amount into signed display text.
 */
#include "records/transactions.h"

#include "core/NumberText.h"

namespace ts {

std::string DiamondRecordData::GetShowAmountText() const {
    // Any other Action, even an unknown one, gets "+".
    return (Action == kDiamondsSpent ? "-" : "+") + ShortestText(ChangeAmount);
}

}  // namespace ts
