#pragma once
// Text keys of the kit's own captions (see assets/lang/LanguagePack.tsv).

namespace ts {

inline constexpr const char* kKeyCancel = "19001";
inline constexpr const char* kKeyConfirm = "19002";
inline constexpr const char* kKeyOk = "19003";
inline constexpr const char* kKeyLoading = "10333";

}  // namespace ts
