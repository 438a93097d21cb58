/*
 * Carries a payment order from its checkout address to the credit on the buyer's account. The
 * local provider puts the order's reference into the address and later reads it back, with the
 * chosen action, from the request path; SettleOrder hashes that reference, finds the order, moves
 * it out of the open state and books it. Orders are read through ReadOrder, which derives the
 * state from the row and the current time, so page and settlement agree on expiry. SettleOrder
 * changes the state before it credits, so its writes belong in one transaction that is undone on
 * failure.
 */
#include "server/Payments.h"

#include "records/wallet.h"
#include "server/Credentials.h"
#include "server/Html.h"
#include "server/Ledger.h"
#include "server/Referrals.h"

namespace ts::server {
namespace {

// Shared by the address CreateCheckout makes, the paths the provider recognises, the forms and the
// redirect; they have to agree.
constexpr std::string_view kPayPath = "/pay/";
constexpr std::size_t kReferenceLength = 64;

// Accepts lower-case hex of the exact length only. The page's form actions and the Location header
// rely on this, as they take the reference unescaped.
bool IsReference(std::string_view text) {
    return text.size() == kReferenceLength &&
           text.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

// The stored end states are tested before the clock, so a paid order stays paid after its time. An
// open one expires at the very millisecond: with expiresAt 1000 it is open at 999 and expired at
// 1000.
OrderState StateOf(std::string_view name, std::int64_t expiresAt, std::int64_t nowMs) {
    if (name == "paid") return OrderState::Paid;
    if (name == "cancelled") return OrderState::Cancelled;
    if (name == "expired" || nowMs >= expiresAt) return OrderState::Expired;
    return OrderState::Open;
}

// ReadOrder picks the columns by position, so a change in this order has to be made there too. The
// text ends at WHERE for the caller to add its condition.
constexpr const char* kOrderColumns =
    "SELECT id, user_id, mode, country, currency, amount, pay_type, diamonds, money, state, expires_at, "
    "language "
    "FROM orders WHERE ";

Result<std::optional<OrderView>> ReadOrder(Statement& stmt, std::int64_t nowMs) {
    // Step answers false both at the end of the rows and on a failure; only the error text tells
    // "no such order" from a broken read.
    if (!stmt.Step()) {
        if (!stmt.Error().empty()) return Fail(stmt.Error());
        return std::optional<OrderView>();
    }
    OrderView order;
    order.id = stmt.Int(0);
    order.userId = stmt.Int(1);
    order.mode = static_cast<int>(stmt.Int(2));
    order.country = stmt.Text(3);
    order.currency = stmt.Text(4);
    // Amounts are kept as decimal text, so they come back exactly as written. Text that does not
    // parse fails the read instead of passing for zero.
    auto amount = Decimal::Parse(stmt.Text(5));
    auto money = Decimal::Parse(stmt.Text(8));
    if (!amount || !money)
        return Fail("order " + std::to_string(order.id) + ": stored amount is not a decimal");
    order.amount = *amount;
    order.payType = static_cast<int>(stmt.Int(6));
    order.diamonds = stmt.Int(7);
    order.money = *money;
    order.expiresAt = stmt.Int(10);
    // Needs expiresAt, which is why that column is read first.
    order.state = StateOf(stmt.Text(9), order.expiresAt, nowMs);
    order.chinese = stmt.Text(11) == OrderLanguage(true);
    return std::optional<OrderView>(std::move(order));
}

// Moves an open order to `state`; false when it was not open any more.
Result<bool> CloseOrder(Database& db, std::int64_t id, std::string_view state, std::int64_t nowMs) {
    // The condition on 'open' lets an order be closed only once: a second attempt changes no row
    // and gets false, whatever state it asks for.
    auto update = db.Prepare("UPDATE orders SET state = ?, closed_at = ? WHERE id = ? AND state = 'open'");
    if (!update) return Fail(update.error());
    if (auto status = update->BindAll(state, nowMs, id).Run(); !status) return Fail(status.error());
    return db.Changes() == 1;
}

// Books what the order bought. An amount order 42 of US$10 with 50 bonus diamonds gives two
// entries, 10 of money as "order" and 50 diamonds as "order_bonus", both under the reference
// "order:42". The reference is what lets the ledger recognise a repeated booking, so its form must
// stay stable.
Status Credit(Database& db, const OrderView& order, std::int64_t nowMs) {
    const std::string reference = "order:" + std::to_string(order.id);
    auto booked = order.mode == kPayModeShop
                      ? BookDiamonds(db, order.userId, order.diamonds, "order", reference, nowMs)
                      : BookMoney(db, order.userId, order.money, "order", reference, nowMs);
    if (!booked) return Fail(booked.error());
    // The state moved from open to paid under the account's lock just before: a booking found
    // already made means the store was changed behind the server's back.
    if (*booked != Booking::Booked) return Fail("order " + std::to_string(order.id) + " was credited before");
    // Only amount orders have a separate bonus; a shop order's diamonds were booked in full above.
    if (order.mode != kPayModeShop && order.diamonds > 0) {
        auto bonus = BookDiamonds(db, order.userId, order.diamonds, "order_bonus", reference, nowMs);
        if (!bonus) return Fail(bonus.error());
        if (*bonus != Booking::Booked)
            return Fail("order " + std::to_string(order.id) + " bonus was credited before");
    }
    return {};
}

// The headers of every checkout page: it runs nothing, loads nothing, posts only to this
// server, is never framed, cached or named in a Referer (its address is the credential).
constexpr const char* kPageHeaders =
    "Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; "
    "base-uri 'none'; frame-ancestors 'none'\r\n"
    "X-Content-Type-Options: nosniff\r\n"
    "X-Frame-Options: DENY\r\n"
    "Referrer-Policy: no-referrer\r\n"
    "Cache-Control: no-store\r\n";

// The checkout page's texts in English and Chinese.
struct PageTexts {
    // Goes into the page's lang attribute.
    const char* lang;
    const char* heading;
    const char* order;
    const char* item;
    const char* amount;
    const char* method;
    // The price follows directly on the button, hence the space at the end of the text.
    const char* pay;
    const char* cancel;
    // Shown only beside the buttons of an open order.
    const char* note;
    const char* paid;
    const char* cancelled;
    const char* expired;
};

// Filled by position: a new field in PageTexts needs its text at the same place here and in
// kChinese, or the later texts shift.
constexpr PageTexts kEnglish{
    "en",
    "Tilestack checkout",
    "Order",
    "Item",
    "Amount",
    "Method",
    "Pay ",
    "Cancel",
    "This is the game server's own checkout: paying here takes no real money.",
    "Paid. The purchase is in your account: return to the game.",
    "Cancelled. Nothing was charged.",
    "This order has expired. Nothing was charged; start a new payment in the game.",
};

constexpr PageTexts kChinese{
    "zh",
    "Tilestack 收银台",
    "订单",
    "商品",
    "金额",
    "支付方式",
    "支付 ",
    "取消",
    "这是游戏服务器自带的收银台：在这里支付不会扣除真实的钱。",
    "已支付。购买的内容已到账，请返回游戏。",
    "已取消。没有扣款。",
    "该订单已过期。没有扣款，请在游戏中重新发起支付。",
};

// Wraps a body into a complete page. The heading is escaped here, but the body goes in as it is,
// so the caller must escape any value it puts there.
HttpAnswer HtmlPage(int status, std::string_view heading, const std::string& body,
                    std::string_view lang = "en") {
    HttpAnswer answer;
    answer.status = status;
    answer.contentType = "text/html;charset=utf-8";
    answer.headers = kPageHeaders;
    answer.body =
        "<!DOCTYPE html>\n<html lang=\"" + std::string(lang) +
        "\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
        EscapeHtml(heading) +
        " · Tilestack</title><style>body{font-family:sans-serif;margin:0;background:#f4f1ea;color:#2b2b2b}"
        "main{max-width:30em;margin:0 auto;padding:1.5em}h1{font-size:1.5em;color:#7a4b12}"
        "dl{display:grid;grid-template-columns:auto 1fr;gap:.4em 1em}dt{color:#6b6b6b}dd{margin:0}"
        ".amount{font-size:1.6em;font-weight:bold}form{display:inline-block;margin:1em 1em 0 0}"
        "button{font-size:1.1em;padding:.6em "
        "1.6em;border-radius:.5em;border:0;cursor:pointer;white-space:nowrap}"
        ".pay{background:#2e8b3a;color:#fff}.cancel{background:#ddd;color:#333}"
        ".state{padding:.8em;border-radius:.5em;background:#fff}.note{color:#6b6b6b;font-size:.9em}"
        "</style></head><body><main><h1>" +
        EscapeHtml(heading) + "</h1>" + body + "</main></body></html>\n";
    return answer;
}

// The checkout this server hosts itself. It keeps no state: /pay/<reference> is the page of an
// order, and the same path followed by /pay or /cancel confirms or cancels it.
class LocalCheckout final : public PaymentProvider {
public:
    std::string_view Name() const override { return "local"; }

    Result<std::string> CreateCheckout(const Checkout& checkout) override {
        // Checked here as well, since an address with any other reference would be turned down
        // later by the page and by SettleOrder.
        if (!IsReference(checkout.reference)) return Fail("an order reference is 64 hex digits");
        return checkout.baseUrl + std::string(kPayPath) + checkout.reference;
    }

    // Has three outcomes: nothing when the path is not under /pay/, a failure when it is but does
    // not form a valid confirmation, and otherwise the confirmation itself.
    std::optional<Result<Confirmation>> ReadConfirmation(const HttpRequest& request) const override {
        if (!request.path.starts_with(kPayPath)) return std::nullopt;
        const std::string_view rest = std::string_view(request.path).substr(kPayPath.size());
        const auto slash = rest.find('/');
        // The page's own path has no slash after the reference, so it ends here and is not taken
        // for a confirmation.
        if (slash == std::string_view::npos || !IsReference(rest.substr(0, slash)))
            return Result<Confirmation>(Fail("not a checkout"));
        const std::string_view action = rest.substr(slash + 1);
        // Starts as paid and is changed for "cancel"; any action other than these two exact words
        // fails before it is returned.
        Confirmation confirmation{std::string(rest.substr(0, slash)), PaymentOutcome::Paid};
        if (action == "cancel") {
            confirmation.outcome = PaymentOutcome::Cancelled;
        } else if (action != "pay") {
            return Result<Confirmation>(Fail("not a checkout action"));
        }
        return Result<Confirmation>(std::move(confirmation));
    }

    // All results but Unknown lead back to the order's page, so a button pressed twice ends on the
    // page showing the state the first press brought about.
    HttpAnswer ConfirmationAnswer(const Confirmation& confirmation, SettleResult result) const override {
        if (result == SettleResult::Unknown) return Page(nullptr, "", confirmation.reference);
        // Back to the page (POST, redirect, GET): a reload shows the order again and posts nothing.
        HttpAnswer answer;
        // 303 makes the browser fetch the new address with GET, even though it came with a POST.
        answer.status = 303;
        answer.contentType = "text/plain;charset=utf-8";
        answer.headers = std::string(kPageHeaders) + "Location: " + std::string(kPayPath) +
                         confirmation.reference + "\r\n";
        answer.body = "See the order's page.\n";
        return answer;
    }

    // Returns whatever follows the prefix, unchecked; Page tests its form and answers 404 if it
    // does not fit.
    std::optional<std::string> PageReference(const HttpRequest& request) const override {
        if (!request.path.starts_with(kPayPath)) return std::nullopt;
        return request.path.substr(kPayPath.size());
    }

    HttpAnswer Page(const OrderView* order, std::string_view channel,
                    std::string_view reference) const override {
        // An unknown order and a malformed reference give the same page. It is in English because
        // there is no order to take the language from.
        if (!order || !IsReference(reference)) {
            return HtmlPage(
                404, "Order not found",
                "<p>This payment address is not known. Open the payment again from the game.</p>");
        }
        const PageTexts& t = order->chinese ? kChinese : kEnglish;
        // Currency, title and channel name are data and are escaped; the texts from PageTexts are
        // constants of this code and go in directly.
        const std::string price = EscapeHtml(order->currency) + EscapeHtml(order->amount.ToString());
        std::string body = std::string("<dl><dt>") + t.order + "</dt><dd>" + std::to_string(order->id) +
                           "</dd><dt>" + t.item + "</dt><dd>" + EscapeHtml(OrderTitle(*order)) + "</dd><dt>" +
                           t.amount + "</dt><dd class=\"amount\">" + price + "</dd><dt>" + t.method +
                           "</dt><dd>" + EscapeHtml(channel) + "</dd></dl>";
        // A path without a host keeps the forms on this server, as the form-action 'self' in the
        // page headers demands.
        const std::string action = std::string(kPayPath) + std::string(reference);
        switch (order->state) {
            case OrderState::Open:
                body += "<form method=\"post\" action=\"" + action +
                        "/pay\"><input type=\"hidden\" name=\"confirm\" value=\"1\">"
                        "<button class=\"pay\" type=\"submit\">" +
                        t.pay + price + "</button></form><form method=\"post\" action=\"" + action +
                        "/cancel\"><input type=\"hidden\" name=\"confirm\" value=\"1\">"
                        "<button class=\"cancel\" type=\"submit\">" +
                        t.cancel + "</button></form><p class=\"note\">" + t.note + "</p>";
                break;
            case OrderState::Paid:
                body += std::string("<p class=\"state\">") + t.paid + "</p>";
                break;
            case OrderState::Cancelled:
                body += std::string("<p class=\"state\">") + t.cancelled + "</p>";
                break;
            case OrderState::Expired:
                body += std::string("<p class=\"state\">") + t.expired + "</p>";
                break;
        }
        return HtmlPage(200, t.heading, body, t.lang);
    }
};

}  // namespace

std::string_view OrderStateName(OrderState state) {
    switch (state) {
        case OrderState::Open:
            return "open";
        case OrderState::Paid:
            return "paid";
        case OrderState::Cancelled:
            return "cancelled";
        case OrderState::Expired:
            return "expired";
    }
    // Reached only by a value outside the enumeration. As the switch has no default, compilers can
    // warn when a new state is not handled.
    return "open";
}

int OrderStatusCode(OrderState state) {
    switch (state) {
        case OrderState::Open:
            return kOrderOpen;
        case OrderState::Paid:
            return kOrderPaid;
        case OrderState::Cancelled:
            return kOrderCancelled;
        case OrderState::Expired:
            return kOrderExpired;
    }
    return kOrderOpen;
}

// Names the purchase in the order's language. A shop order of 330 reads "330 diamonds"; an amount
// order of 13.88 with a bonus of 50 reads "US$13.88 to your balance + 50 bonus diamonds".
std::string OrderTitle(const OrderView& order) {
    const std::string diamonds = std::to_string(order.diamonds);
    if (order.mode == kPayModeShop) return order.chinese ? diamonds + " 钻石" : diamonds + " diamonds";
    std::string title = order.chinese ? "向余额充值 US$" + order.money.ToString()
                                      : "US$" + order.money.ToString() + " to your balance";
    if (order.diamonds > 0)
        title += order.chinese ? " + 赠送 " + diamonds + " 钻石" : " + " + diamonds + " bonus diamonds";
    return title;
}

// Takes the hash of the reference, as the plain one is not stored; the caller hashes it first.
Result<std::optional<OrderView>> FindOrder(Database& db, std::string_view refHash, std::int64_t nowMs) {
    auto stmt = db.Prepare(std::string(kOrderColumns) + "ref_hash = ?");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(refHash);
    return ReadOrder(*stmt, nowMs);
}

// Does not look at the owner: a caller that answers to a user has to compare userId itself.
Result<std::optional<OrderView>> FindOrderById(Database& db, std::int64_t id, std::int64_t nowMs) {
    auto stmt = db.Prepare(std::string(kOrderColumns) + "id = ?");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(id);
    return ReadOrder(*stmt, nowMs);
}

// The purchase in US dollars, as the base for commissions. An amount order already holds it in
// money; a shop order's price is converted, so 72 at a rate of 7.2 is worth 10. If the country has
// left the economy, a default Decimal is returned instead of a failure, so the order can still be
// settled.
Result<Decimal> PurchaseWorth(const Economy& economy, const OrderView& order) {
    if (order.mode != kPayModeShop) return order.money;
    const PayCountryConfig* country = economy.pay.Country(order.country);
    if (!country) return Decimal();
    auto usd = Decimal::Divide(order.amount, country->usdRate);
    if (!usd) return Fail("order " + std::to_string(order.id) + " in US dollars: " + usd.error());
    return usd->Truncate(2);
}

// Settles one confirmation and may be called again for the same order: a closed order only reports
// its state and credits nothing. With a null economy the order is credited but no commissions are
// booked.
Result<SettleResult> SettleOrder(Database& db, const Confirmation& confirmation, std::int64_t nowMs,
                                 const Economy* economy) {
    if (!IsReference(confirmation.reference)) return SettleResult::Unknown;
    auto found = FindOrder(db, HashSecret(confirmation.reference), nowMs);
    if (!found) return Fail(found.error());
    if (!*found) return SettleResult::Unknown;
    // The account's lock first, then the order read again: what a concurrent confirmation
    // committed meanwhile is seen.
    if (auto locked = LockAccount(db, (*found)->userId); !locked) return Fail(locked.error());
    auto current = FindOrderById(db, (*found)->id, nowMs);
    if (!current) return Fail(current.error());
    if (!*current) return SettleResult::Unknown;
    const OrderView& order = **current;
    switch (order.state) {
        case OrderState::Paid:
            return SettleResult::AlreadyPaid;
        case OrderState::Cancelled:
            return SettleResult::AlreadyCancelled;
        case OrderState::Expired: {
            // Marked, so that the store says what the page shows; nothing is credited.
            auto closed = CloseOrder(db, order.id, "expired", nowMs);
            // False is no error here: it means that the row was already marked as expired.
            if (!closed) return Fail(closed.error());
            return SettleResult::Expired;
        }
        case OrderState::Open:
            break;
    }
    if (confirmation.outcome == PaymentOutcome::Cancelled) {
        auto closed = CloseOrder(db, order.id, "cancelled", nowMs);
        if (!closed) return Fail(closed.error());
        return *closed ? SettleResult::Cancelled : SettleResult::AlreadyCancelled;
    }
    // The order is closed before it is credited, so the change of state decides who books. A
    // failure after this point must undo it too, or the order would stand as paid without its
    // credit.
    auto closed = CloseOrder(db, order.id, "paid", nowMs);
    if (!closed) return Fail(closed.error());
    if (!*closed) return SettleResult::AlreadyPaid;
    if (auto credited = Credit(db, order, nowMs); !credited) return Fail(credited.error());
    if (economy) {
        auto worth = PurchaseWorth(*economy, order);
        if (!worth) return Fail(worth.error());
        // The same reference as in Credit, which ties the commissions to the order that earned
        // them.
        const std::string reference = "order:" + std::to_string(order.id);
        if (auto paid = BookCommissions(db, economy->team, {order.userId, "order", reference, *worth}, nowMs);
            !paid) {
            return Fail(paid.error());
        }
    }
    return SettleResult::Paid;
}

std::unique_ptr<PaymentProvider> MakeLocalCheckout() {
    return std::make_unique<LocalCheckout>();
}

// The token has to be 64 lower-case hex digits, or IsReference refuses it and no checkout can be
// made.
std::string NewOrderReference() {
    return NewToken();
}

}  // namespace ts::server
