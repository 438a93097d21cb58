/*
 * Hands the wallet module's component types to the engine's ComponentRegistry in a single call.
 * The four template calls group them by area: shop and recharge, withdrawal and coin recharge,
 * wallet home with diamond and purchase history, and the withdrawal and transfer records. The
 * function keeps no state of its own, so the registry passed in carries the whole result.
 */
#include "wallet/WalletRegistration.h"

// The field types of the declarations must be complete here, where they are registered.
#include "engine/graphics/GraphicsRegistration.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/RawImage.h"
#include "engine/graphics/Text.h"
#include "engine/scene/ComponentDeclaration.h"
#include "engine/scene/RectTransform.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Dropdown.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/LoopListView.h"
#include "engine/widgets/Toggle.h"
#include "ui/LoadMoreListView.h"
#include "wallet/CoinPages.h"
#include "wallet/LowBalanceDialog.h"
#include "wallet/PayMoneyDialog.h"
#include "wallet/RechargePages.h"
#include "wallet/RecordPages.h"
#include "wallet/ShopItems.h"
#include "wallet/ShopPages.h"
#include "wallet/TransferRecordPages.h"
#include "wallet/WalletPages.h"
#include "wallet/WithdrawPages.h"

namespace ts {

void RegisterWalletComponents(ComponentRegistry& registry) {
    // The types are template arguments, so a new wallet component needs both its header included
    // above and its name in one of these lists; a forward declaration is not enough.
    RegisterComponents<CountryAmountTypeSc, ShopDecItemScriptrScript, ShopDiamond, ShopPopUp, ShopMainPage,
                       SelectPlay, PayMoneyDialog, PayTypesAdapter, AmountRechargePageSc, RechargePageSc,
                       LowBalanceDialog>(registry);
    RegisterComponents<WithdrawTypesAdapter, ChainAdapter, WithdrawControl, WithdrawConfirmDialog,
                       CancelWithdrawDialog, CoinRechargeTabItem, CoinSelectPanelSc, CoinRechargePageSc,
                       InfoOfCoinPage>(registry);
    RegisterComponents<WalletMainPage, MyWalletPage, MyWalletListItemSc, DiamondRecord, DiaRdItem,
                       PurchHistory, PurHtyRd>(registry);
    RegisterComponents<WithdrawAmountRecordAdapter, WithdrawCoinRecordAdapter, WithdrawAmountRecordSc,
                       WithdrawCoinRecordSc, WithdrawRecordControl, ReachRecordSrc, CoinRecordCellScr,
                       ReachAndCoinReco>(registry);
}

}  // namespace ts
