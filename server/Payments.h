#pragma once
// Payments: the orders of diamond packages and money recharges, and the payment provider that
// takes the money.
//
// An order is made by the recharge endpoint, open until paid, cancelled or expired. The player
// pays it at the provider's checkout, whose address the endpoint answers; the provider's word
// (its callback, or here the local checkout page's form) settles it. Settling pays the order's
// credit in the same transaction as the order's change of state, under its account's row lock,
// and the ledger's (user, reason, reference) constraint books each credit once: however often a
// confirmation arrives, and from however many requests at once, an order is credited once, and
// an order cancelled or expired never.
//
// The checkout's reference (32 random bytes) is the checkout's only credential; the database
// keeps its SHA-256 only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/Decimal.h"
#include "engine/Result.h"
#include "server/Database.h"
#include "server/Economy.h"
#include "server/HttpsServer.h"

namespace ts::server {

// What the player is asked to pay for one order.
struct Checkout {
    std::int64_t orderId = 0;
    std::string reference;  // the order's secret reference
    std::string baseUrl;    // this server's public address, where the player returns
    std::string title;      // what is bought, e.g. "550 diamonds"
    Decimal amount;
    std::string currency;  // the currency symbol
    std::string channel;   // the payment channel's name
};

enum class PaymentOutcome { Paid, Cancelled };

// A provider's word on one order.
struct Confirmation {
    std::string reference;
    PaymentOutcome outcome = PaymentOutcome::Paid;
};

enum class OrderState { Open, Paid, Cancelled, Expired };
std::string_view OrderStateName(OrderState state);
// The record's Status of a state.
int OrderStatusCode(OrderState state);

// An order as the checkout page shows it.
struct OrderView {
    std::int64_t id = 0;
    std::int64_t userId = 0;
    int mode = 0;
    std::string country;
    std::string currency;
    Decimal amount;
    int payType = 0;
    std::int64_t diamonds = 0;
    Decimal money;
    OrderState state = OrderState::Open;  // an open order past its time reads as expired
    std::int64_t expiresAt = 0;
    bool chinese = false;  // made in Chinese: its checkout page speaks Chinese
};

// What an order buys, e.g. "500 diamonds" or "US$12.50 to your balance + 5 bonus diamonds", in the
// order's language.
std::string OrderTitle(const OrderView& order);

// The order whose reference hashes to `refHash`, as of `nowMs`; nullopt when there is none.
Result<std::optional<OrderView>> FindOrder(Database& db, std::string_view refHash, std::int64_t nowMs);
Result<std::optional<OrderView>> FindOrderById(Database& db, std::int64_t id, std::int64_t nowMs);

enum class SettleResult {
    Paid,              // paid now, credited now
    Cancelled,         // cancelled now
    AlreadyPaid,       // paid before: nothing changed
    AlreadyCancelled,  // cancelled before: nothing changed
    Expired,           // expired (marked so now, or before): nothing credited
    Unknown,           // no order has this reference
};

// Applies a provider's word on an order, inside the caller's write transaction. A paid order's
// credits are booked in the ledger with the reason "order" (the package's diamonds, or the
// recharge's money) and "order_bonus" (a recharge's bonus diamonds), reference "order:ID". Given
// the economy, the purchase also pays the buyer's team its commissions (server/Referrals.h), worth
// the price in US dollars.
Result<SettleResult> SettleOrder(Database& db, const Confirmation& confirmation, std::int64_t nowMs,
                                 const Economy* economy = nullptr);
// What a purchase is worth in US dollars, cut to cents: a recharge's credited money, a package's
// price at its country's rate (nothing for a country the economy no longer pays in).
Result<Decimal> PurchaseWorth(const Economy& economy, const OrderView& order);

// The payment provider. The server holds one; the local checkout (its own pages under /pay/)
// stands in for a hosted provider, which would implement the same calls: CreateCheckout
// registers the order with the provider's service (amount, currency, the reference as the
// merchant's order reference, the return and callback addresses) and answers its hosted
// checkout's address; ReadConfirmation checks the provider's signed callback and reads the
// order's reference and outcome from it. Implementations are called from many workers at once.
class PaymentProvider {
public:
    virtual ~PaymentProvider() = default;

    // The name kept with the orders it takes ("local").
    virtual std::string_view Name() const = 0;
    // The address where the player pays `checkout`.
    virtual Result<std::string> CreateCheckout(const Checkout& checkout) = 0;
    // Whether a POST is the provider's word on an order: nullopt when the request is not the
    // provider's at all, a failure when it claims to be but does not prove it (a bad signature,
    // an unknown form).
    virtual std::optional<Result<Confirmation>> ReadConfirmation(const HttpRequest& request) const = 0;
    // The answer to that POST once it was applied (the provider's expected acknowledgement; the
    // local checkout sends the browser back to its page).
    virtual HttpAnswer ConfirmationAnswer(const Confirmation& confirmation, SettleResult result) const = 0;
    // Pages the provider serves itself on a GET: the reference of the checkout page asked for,
    // or nullopt when the path is not one of them.
    virtual std::optional<std::string> PageReference(const HttpRequest& request) const = 0;
    // That page for the order (nullptr: no order has the reference). Never changes anything.
    virtual HttpAnswer Page(const OrderView* order, std::string_view channel,
                            std::string_view reference) const = 0;
};

// The language code an order keeps for the request's language.
inline std::string_view OrderLanguage(bool chinese) {
    return chinese ? "zh" : "en";
}

// The local checkout: GET /pay/REFERENCE shows the order, in its language, with a Pay and a Cancel button,
// which POST to /pay/REFERENCE/pay and /pay/REFERENCE/cancel; the answer sends the browser back to the page
// (so a reload repeats nothing). No money is taken: paying here stands for a payment.
std::unique_ptr<PaymentProvider> MakeLocalCheckout();

// A new order reference: 32 random bytes as 64 lower-case hex digits.
std::string NewOrderReference();

}  // namespace ts::server
