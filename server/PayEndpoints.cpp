// Payment endpoints: the pay countries, their channels, goods, prompts and bonus tiers (all from
// the economy), the recharge that makes an order and answers its checkout address, and the state
// of one of the caller's orders.

#include <algorithm>

#include "engine/Log.h"
#include "records/account.h"
#include "records/wallet.h"
#include "server/Credentials.h"
#include "server/Endpoint.h"
#include "server/Ledger.h"
#include "server/Payments.h"

namespace ts::server {
namespace {

// Keeps the detail in the server's log; the client gets only the general message.
Reply Internal(const RequestContext& ctx, const std::string& error) {
    Log::Error("pay: " + error);
    return Failed(ctx, kInternal, Msg::Internal);
}

// The pay country a request names, or nullptr.
const PayCountryConfig* PayCountry(const RequestContext& ctx, std::string_view code) {
    return ctx.economy.pay.Country(code);
}

// Knowing a channel is not enough: a country takes only the ids it lists, so the recharge checks
// this as well as the channel itself.
bool Offers(const PayCountryConfig& country, int payType) {
    return std::find(country.payTypes.begin(), country.payTypes.end(), payType) != country.payTypes.end();
}

// Empty when the economy has no entry for the country; prices are then stored and shown without a
// symbol.
std::string CurrencyOf(const RequestContext& ctx, const PayCountryConfig& country) {
    const CountryConfig* config = ctx.economy.Country(country.code);
    return config ? config->currencySymbol : std::string();
}

// Counts the orders that can still be paid. A row keeps the state 'open' after its time has passed
// until a settlement marks it, so the expiry is compared too; otherwise abandoned orders would use
// up the user's limit for good.
Result<std::int64_t> OpenOrders(RequestContext& ctx) {
    auto stmt =
        ctx.db.Prepare("SELECT COUNT(*) FROM orders WHERE user_id = ? AND state = 'open' AND expires_at > ?");
    if (!stmt) return Fail(stmt.error());
    stmt->BindAll(ctx.userId, ctx.nowMs);
    // COUNT(*) yields a row even when nothing matches, so a step without one is a failure and not
    // a count of zero.
    if (!stmt->Step()) return Fail(stmt->Error());
    return stmt->Int(0);
}

}  // namespace

// A pay country needs an entry in the economy's general country list for its name, area code and
// symbol. One without is skipped before the sort number is raised, so the numbers run 1, 2, 3
// without gaps.
Reply HandleGetPayCountryList(RequestContext& ctx) {
    std::vector<RegisterCountryBean> list;
    int sort = 0;
    for (const auto& pay : ctx.economy.pay.countries) {
        const CountryConfig* country = ctx.economy.Country(pay.code);
        if (!country) continue;
        // The flag address is absolute, so without a base URL it stays empty.
        const std::string flag =
            ctx.baseUrl.empty() ? std::string() : ctx.baseUrl + "/api/v1/tool/flag/" + country->code + ".png";
        list.push_back(RegisterCountryBean{flag, country->name, country->code, country->areaCode, ++sort,
                                           country->currencySymbol});
    }
    return Ok(ctx, list);
}

// Lists the packages of one country with the caller's diamond balance. Goods come in the economy's
// order and are numbered from 1 within the country, not by their place in the whole list.
Reply HandleGetDiamondSaleList(RequestContext& ctx) {
    auto req = ReadRequest<ShopNewReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    if (!PayCountry(ctx, req->CountryCode)) return Failed(ctx, kRefused, Msg::UnknownCountry);
    auto balances = ReadBalances(ctx.db, ctx.userId);
    if (!balances) return Internal(ctx, balances.error());
    ShopDiamondData data;
    data.DiamondBalance = balances->diamonds;
    int sort = 0;
    for (const auto& goods : ctx.economy.pay.goods) {
        if (goods.country != req->CountryCode) continue;
        ShopDiamondBean bean;
        bean.DiamondAmount = Decimal(goods.diamonds);
        bean.GiftDiamondAmount = Decimal(goods.giftDiamonds);
        // The gift as a share of the diamonds bought: 25 on top of 200 gives 0.125. A division
        // that fails leaves a default Decimal and does not fail the whole list.
        auto ratio = Decimal::Divide(Decimal(goods.giftDiamonds), Decimal(goods.diamonds));
        bean.GiftRatio = ratio ? ratio->Round(4) : Decimal();
        bean.Amount = goods.amount;
        bean.Sort = ++sort;
        bean.CountryCode = goods.country;
        bean.IsHotSeller = goods.hot;
        bean.Id = goods.id;
        data.list.push_back(std::move(bean));
    }
    return Ok(ctx, data);
}

Reply HandleGetPayTypeList(RequestContext& ctx) {
    auto req = ReadRequest<ShopNewReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    const PayCountryConfig* country = PayCountry(ctx, req->CountryCode);
    if (!country) return Failed(ctx, kRefused, Msg::UnknownCountry);
    std::vector<GetPayTypeBean> list;
    // Keeps the order in which the country lists its channels; an id without a configured channel
    // is left out.
    for (const int id : country->payTypes) {
        const PayTypeConfig* type = ctx.economy.pay.Type(id);
        if (type) list.push_back(GetPayTypeBean{type->id, type->name, type->icon, 0, false});
    }
    return Ok(ctx, list);
}

Reply HandleGetPromptMsg(RequestContext& ctx) {
    auto req = ReadRequest<GetProptMsgReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    const PayCountryConfig* country = PayCountry(ctx, req->CountryCode);
    if (!country) return Failed(ctx, kRefused, Msg::UnknownCountry);
    return Ok(ctx, GetProptMsgResp{country->usdRate, country->prompt});
}

// The tiers are in US dollars and hold for every pay country, so no country is read from the
// request.
Reply HandleGetRechargeGiveAwayList(RequestContext& ctx) {
    std::vector<RechargeGiveAwayResp> list;
    for (const auto& tier : ctx.economy.pay.bonusTiers) {
        list.push_back(RechargeGiveAwayResp{tier.minUsd, tier.maxUsd, Decimal(tier.diamonds), "", tier.id});
    }
    return Ok(ctx, list);
}

// Makes an order of a diamond package (PayMode 0) or of an amount of money (PayMode 1) and
// answers the address of its checkout.
Reply HandleTandleRecharge(RequestContext& ctx) {
    auto req = ReadRequest<TandleRechargeParam>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    if (req->PayMode != kPayModeShop && req->PayMode != kPayModeAmount)
        return Failed(ctx, kRefused, Msg::BadPayMode);
    const PayCountryConfig* country = PayCountry(ctx, req->CountryCode);
    if (!country) return Failed(ctx, kRefused, Msg::UnknownCountry);
    const PayTypeConfig* type = ctx.economy.pay.Type(req->PayType);
    // Both must hold: the channel is configured, and this country offers it.
    if (!type || !Offers(*country, req->PayType)) return Failed(ctx, kRefused, Msg::UnknownPayType);
    const std::string currency = CurrencyOf(ctx, *country);

    // What the order will credit. A shop order sets only diamonds and goodsId; an amount order
    // sets money, and diamonds for a bonus, and keeps goodsId at 0.
    std::int64_t diamonds = 0;
    Decimal money;
    int goodsId = 0;
    if (req->PayMode == kPayModeShop) {
        const GoodsConfig* goods = ctx.economy.pay.Goods(req->DiamondSaleId);
        // A package of another country is refused, since its price is in that country's currency.
        if (!goods || goods->country != country->code) return Failed(ctx, kRefused, Msg::UnknownGoods);
        // The client sends the price it showed: an order is made only at the price it agreed to.
        if (req->Money != goods->amount) return Failed(ctx, kRefused, Msg::PriceChanged);
        // Purchase and gift are stored as one sum: 300 with a gift of 30 makes an order of 330,
        // which settlement books in a single entry.
        diamonds = goods->diamonds + goods->giftDiamonds;
        goodsId = goods->id;
    } else {
        const Decimal& amount = req->Money;
        if (amount.IsNegative() || amount.IsZero()) return Failed(ctx, kRefused, Msg::AmountNotPositive);
        // Refuses digits the currency does not have, rather than dropping them: with 2 decimals
        // 10.50 passes, while 10.505 truncates to 10.50 and differs.
        if (amount.Truncate(country->decimals) != amount)
            return Failed(ctx, kRefused, Msg::AmountTooPrecise, country->decimals);
        if (amount < country->minAmount)
            return Reply{kRefused,
                         ctx.Text(Msg::AmountTooSmall, currency + country->minAmount.ToString()),
                         {},
                         false,
                         {}};
        if (amount > country->maxAmount)
            return Reply{kRefused,
                         ctx.Text(Msg::AmountTooLarge, currency + country->maxAmount.ToString()),
                         {},
                         false,
                         {}};
        // The rate is local money per US dollar: 100 at a rate of 8 is 12.5 dollars.
        auto usd = Decimal::Divide(amount, country->usdRate);
        if (!usd) return Internal(ctx, "recharge in US dollars: " + usd.error());
        // Cut to whole cents and never rounded up, so 13.888 credits 13.88. The bonus below is
        // looked up with the uncut quotient.
        money = usd->Truncate(2);
        diamonds = ctx.economy.pay.BonusDiamonds(*usd);
    }

    auto open = OpenOrders(ctx);
    if (!open) return Internal(ctx, open.error());
    // With a limit of 5, a user who has 5 open orders is refused the sixth.
    if (*open >= ctx.economy.pay.openOrdersPerUser)
        return Failed(ctx, kTooMany, Msg::TooManyOrders, ctx.economy.pay.openOrdersPerUser);

    PaymentProvider& provider = ctx.server.Payments();
    // The plain reference goes only into the checkout address. The row keeps its hash, and a later
    // confirmation is matched by hashing the reference it brings.
    const std::string reference = NewOrderReference();
    // Widened before the multiplication, so it is done in 64 bits: 30 minutes become 1,800,000 ms.
    const std::int64_t expiresAt =
        ctx.nowMs + static_cast<std::int64_t>(ctx.economy.pay.orderMinutes) * 60'000;
    auto insert = ctx.db.Prepare(
        "INSERT INTO orders (user_id, ref_hash, provider, mode, country, currency, amount, pay_type, "
        "goods_id, "
        "diamonds, money, state, created_at, expires_at, language) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
        "'open', ?, ?, ?)");
    if (!insert) return Internal(ctx, insert.error());
    if (auto status =
            insert
                ->BindAll(ctx.userId, HashSecret(reference), provider.Name(), req->PayMode, country->code,
                          currency, req->Money.ToString(), req->PayType, goodsId, diamonds, money.ToString(),
                          ctx.nowMs, expiresAt, OrderLanguage(ctx.chinese))
                .Run();
        !status)
        return Internal(ctx, status.error());
    // Must be read before any other insert on this connection, which would replace it.
    const std::int64_t orderId = ctx.db.LastInsertId();

    OrderView view;
    view.mode = req->PayMode;
    view.diamonds = diamonds;
    view.money = money;
    Checkout checkout{orderId, reference, ctx.baseUrl, OrderTitle(view), req->Money, currency, type->name};
    auto address = provider.CreateCheckout(checkout);
    if (!address)
        return Internal(ctx, "checkout of order " + std::to_string(orderId) + ": " + address.error());

    TandleRetRechargeBean bean;
    bean.ID = static_cast<int>(orderId);
    bean.Status = kOrderOpen;
    bean.Message = ctx.Text(Msg::Ok);
    bean.PayType = type->name;
    // The checkout address travels in Service; Message holds only the general success text.
    bean.Service = *address;
    return Ok(ctx, bean);
}

// The state of one of the caller's orders; another user's order is not found.
Reply HandleGetRechargeOrder(RequestContext& ctx) {
    auto req = ReadRequest<RechargeOrderReq>(ctx);
    if (!req) return Failed(kBadRequest, req.error());
    auto order = FindOrderById(ctx.db, req->ID, ctx.nowMs);
    if (!order) return Internal(ctx, order.error());
    // A missing order and someone else's get the same answer, so a caller trying ids does not
    // learn which ones exist.
    if (!*order || (*order)->userId != ctx.userId) return Failed(ctx, kNotFound, Msg::NoSuchOrder);
    const PayTypeConfig* type = ctx.economy.pay.Type((*order)->payType);
    TandleRetRechargeBean bean;
    bean.ID = static_cast<int>((*order)->id);
    // FindOrderById works the state out against the current time, so an unpaid order past its time
    // reads as expired even while its row says 'open'.
    bean.Status = OrderStatusCode((*order)->state);
    bean.Message = std::string(OrderStateName((*order)->state));
    // The name is empty when the channel has left the economy since the order was made; the order
    // itself is still reported.
    bean.PayType = type ? type->name : std::string();
    return Ok(ctx, bean);
}

}  // namespace ts::server
