/*
 * Checks a reported list of cleared pictures against a layout and answers at the first test that
 * decides. The number of triples and the picture numbers are tested for every play; a shuffled
 * play stops there, one with move-out or revive stops after the count per picture, and the rest go
 * on to the solver's order search, which is the costly part and has a node budget.
 */
#include "levels/PassCheck.h"

#include <map>

#include "levels/Solver.h"

namespace ts::levels {

PassCheckResult CheckPass(const Layout& layout, std::span<const int32_t> passLevelData,
                          const PropsUsed& props, uint64_t nodeBudget) {
    const auto pictures = BoardPictures(layout);
    std::map<int32_t, int64_t> tiles;
    for (int32_t picture : pictures) ++tiles[picture];
    if (passLevelData.size() * 3 != pictures.size()) {
        return {PassVerdict::WrongTriples, "reported " + std::to_string(passLevelData.size()) +
                                               " triples, the layout has " +
                                               std::to_string(pictures.size() / 3)};
    }
    for (int32_t picture : passLevelData) {
        if (!tiles.contains(picture)) {
            return {PassVerdict::WrongTriples,
                    "picture " + std::to_string(picture) + " is not in the layout"};
        }
    }
    // Has to come before the comparison per picture, because a shuffled play may report a picture
    // more or less often than the layout holds it.
    if (props.shuffle) return {PassVerdict::Valid, "triples counted (shuffled play)"};

    // Counted in tiles like the map above, so a picture reported twice stands at 6 and matches a
    // picture with 6 tiles.
    std::map<int32_t, int64_t> reported;
    for (int32_t picture : passLevelData) reported[picture] += 3;
    if (reported != tiles) {
        for (const auto& [picture, count] : tiles) {
            const auto it = reported.find(picture);
            const int64_t got = it == reported.end() ? 0 : it->second;
            if (got != count) {
                return {PassVerdict::WrongTriples, "picture " + std::to_string(picture) + ": reported " +
                                                       std::to_string(got / 3) + " triples of " +
                                                       std::to_string(count / 3)};
            }
        }
        return {PassVerdict::WrongTriples, "not the layout's triples"};
    }
    if (props.moveOut || props.revive) return {PassVerdict::Valid, "triples match (play used the bag)"};

    const auto result = SolveWithClearOrder(BoardPlaces(layout), pictures, passLevelData, {nodeBudget});
    switch (result.status) {
        case SolveStatus::Solved:
            return {PassVerdict::Valid, "a play clears the triples in this order"};
        case SolveStatus::Unsolvable:
            return {PassVerdict::ImpossibleOrder, "no play clears the triples in this order"};
        case SolveStatus::Unknown:
            break;
    }
    return {PassVerdict::Unknown, "order search gave up after " + std::to_string(result.nodes) + " states"};
}

}  // namespace ts::levels
