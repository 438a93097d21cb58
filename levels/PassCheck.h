#pragma once
// The server's check of a reported pass: the list of cleared pictures (`PassLevelData`, one
// picture number per triple in clearing order) must be exactly the layout's triples and an order
// in which a real play can clear them.
//
// What can be checked depends on the props the play used (the server charged them, so it knows):
//   none or only undo   the order is searched for: a winning play by the tray rules that clears
//                       the triples in that order (undo only takes back taps, so it reaches no
//                       other orders);
//   move-out or revive  tiles wait in the bag outside the tray, which frees the order; only the
//                       triples are checked;
//   shuffle             pictures are dealt anew and the client records the layout's picture of the
//                       tile that completed a triple, which can differ from the picture cleared;
//                       only the number of triples and that each number is one of the layout's
//                       pictures are checked.

#include <cstdint>
#include <span>
#include <string>

#include "levels/Layout.h"

namespace ts::levels {

struct PropsUsed {
    bool undo = false;
    bool moveOut = false;
    bool shuffle = false;
    bool revive = false;
};

enum class PassVerdict {
    Valid,
    WrongTriples,     // not the layout's triples
    ImpossibleOrder,  // the layout's triples, but no play clears them in that order
    Unknown,          // the order search ran out of budget; nothing was found wrong
};

struct PassCheckResult {
    PassVerdict verdict = PassVerdict::Unknown;
    std::string message;  // why, for the server's log
};

PassCheckResult CheckPass(const Layout& layout, std::span<const int32_t> passLevelData,
                          const PropsUsed& props = {}, uint64_t nodeBudget = 200'000);

}  // namespace ts::levels
