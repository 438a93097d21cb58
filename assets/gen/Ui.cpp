#include "assets/gen/Generators.h"
namespace ts::assetgen {
void MakeUi(Catalog&) {}
}  // namespace ts::assetgen
