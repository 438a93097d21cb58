#pragma once
// Culture-invariant number text: "." as the decimal point, no grouping, no locale.

#include <string>

namespace ts {

// The shortest text that reads back as the same value ("0.1" for 0.1f, "1" for 1.0f,
// "1E+20" style exponents for very large or small magnitudes as "1e+20").
std::string ShortestText(float value);
std::string ShortestText(double value);

}  // namespace ts
