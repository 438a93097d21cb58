/*
 * Works out once, for the full board, which tiles keep which covered, and stores it as one flat
 * list with offsets. A temporary CoverIndex answers the hit queries; it needs no FullPass, because
 * only its grid is read. A tile found at several probe points counts once.
 */
#include "levels/CoverGraph.h"

#include <algorithm>
#include <utility>

#include "levels/CoverIndex.h"

namespace ts::levels {

CoverGraph::CoverGraph(std::span<const TilePlace> places, const ProbeInset& inset)
    : coverCount_(places.size(), 0), start_(places.size() + 1, 0) {
    const CoverIndex index(std::vector<TilePlace>(places.begin(), places.end()), inset);
    std::vector<std::pair<TileIndex, TileIndex>> edges;  // (upper, lower)
    std::vector<TileIndex> found;
    for (TileIndex tile = 0; tile < places.size(); ++tile) {
        found.clear();
        for (const GridPoint& point : ProbePoints(places[tile], inset)) index.TilesAt(point, found);
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        for (TileIndex other : found) {
            if (other != tile && !IsAbove(places[tile], places[other])) {
                edges.emplace_back(other, tile);
                ++coverCount_[tile];
            }
        }
    }
    // Counts go one slot ahead, so the running sum leaves each upper tile's first slot in start_:
    // 2, 0 and 1 covered tiles give 0, 2, 2, 3.
    for (const auto& edge : edges) ++start_[edge.first + 1];
    for (size_t i = 1; i < start_.size(); ++i) start_[i] += start_[i - 1];
    covered_.resize(edges.size());
    std::vector<uint32_t> next(start_.begin(), start_.end() - 1);
    for (const auto& edge : edges) covered_[next[edge.first]++] = edge.second;
}

}  // namespace ts::levels
