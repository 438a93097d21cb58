#include "assets/gen/Generators.h"
namespace ts::assetgen {
void MakeSounds(Catalog&) {}
}  // namespace ts::assetgen
