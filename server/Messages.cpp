// The server's own message texts, in English and Chinese.

#include <algorithm>

#include "server/Endpoint.h"

namespace ts::server {

// Each case picks one of its two texts and returns it at once. Markers such as {0} are left in
// place here; the overloads with a value fill them in. To add a message, add its case with both
// languages, and keep the same marker in both, or the value shows in one language only.
std::string MessageText(Msg msg, bool chinese) {
    // The order is English, then Chinese. Both are plain strings, so a swapped pair would compile
    // and show the wrong language.
    struct Texts {
        const char* en;
        const char* zh;
    };
    // Makes a std::string of the chosen literal, so the caller owns its text and may append to it
    // or replace parts of it.
    auto pick = [chinese](Texts t) { return std::string(chinese ? t.zh : t.en); };
    switch (msg) {
        case Msg::Ok:
            return pick({"success", "成功"});
        case Msg::NotJson:
            return pick({"The request body is not valid JSON.", "请求内容不是有效的 JSON。"});
        case Msg::NotObject:
            return pick({"The request body must be a JSON object.", "请求内容必须是 JSON 对象。"});
        // This text and the next end in a colon because the detail is appended directly after it.
        // The Chinese ones use the full-width colon, which needs no space.
        case Msg::BadMember:
            return pick({"Invalid request: ", "请求无效："});
        case Msg::Missing:
            // Require appends the name of the member to this.
            return pick({"Missing request member: ", "缺少请求字段："});
        case Msg::UnknownPath:
            return pick({"Unknown request path.", "未知的请求地址。"});
        case Msg::BadSignature:
            return pick({"The request signature is not valid.", "请求签名无效。"});
        case Msg::StaleTimestamp:
            return pick({"The request time is too far from the server's time. Check the device clock.",
                         "请求时间与服务器时间相差过大，请检查设备时间。"});
        case Msg::LoginExpired:
            return pick({"Your login has expired. Please log in again.", "登录已失效，请重新登录。"});
        case Msg::Busy:
            return pick({"The server is busy. Please try again.", "服务器繁忙，请重试。"});
        case Msg::Internal:
            return pick({"Something went wrong on the server.", "服务器出错了。"});
        case Msg::WrongPassword:
            return pick({"Wrong account or password.", "账号或密码错误。"});
        case Msg::AccountTaken:
            return pick({"This account is already registered.", "该账号已注册。"});
        case Msg::BadAccount:
            return pick({"Enter a phone number or e-mail address of at most 64 characters.",
                         "请输入不超过 64 个字符的手机号或邮箱。"});
        case Msg::BadPassword:
            // The limits stand in the text as literals, here and in the other messages on what may
            // be entered. When a rule changes, its text has to be changed by hand in both
            // languages.
            return pick({"The password must have 6 to 12 characters.", "密码长度须为 6 到 12 个字符。"});
        case Msg::BadEmail:
            return pick({"Enter a valid e-mail address.", "请输入有效的邮箱地址。"});
        case Msg::BadPictureCode:
            return pick({"The picture code is wrong or has expired.", "图片验证码错误或已过期。"});
        case Msg::UnknownLevel:
            return pick({"This level is not available today.", "今天没有这个关卡。"});
        case Msg::StakeNotCovered:
            return pick({"credit is low", "余额不足"});
        case Msg::PassedToday:
            return pick({"this level is pass", "该专场今日已通关，请明日再来！"});
        case Msg::NoOpenPlay:
            return pick({"This game record is not an open play of yours.", "游戏记录不存在。"});
        case Msg::PassRejected:
            // The plain form of the refusal. PassRejectedTriesLeft and PassRejectedPlayOver below
            // open with the same sentence and add what is left of the play, so a change of wording
            // concerns all three.
            return pick({"The reported pass does not match this level.", "通关数据与关卡不符。"});
        case Msg::NotFound:
            return pick({"Not found.", "记录不存在。"});
        case Msg::BadPage:
            return pick({"PageIndex and PageSize must be from 1 to 100.", "页码和每页条数须为 1 到 100。"});
        case Msg::UnknownCountry:
            return pick({"Choose a country from the list.", "请从列表中选择国家。"});
        case Msg::SocialUnverified:
            return pick({"The sign-in could not be verified. Please sign in again.",
                         "第三方登录验证失败，请重新登录。"});
        case Msg::SocialPlatformClosed:
            return pick({"This sign-in platform is not offered.", "不支持该第三方登录平台。"});
        case Msg::SocialLinkedElsewhere:
            return pick({"This social account is already linked to another account.",
                         "该第三方账号已绑定其他账号。"});
        case Msg::DailyTaken:
            return pick({"Today's bonus is already collected.", "今日奖励已领取。"});
        case Msg::Replayed:
            return pick({"This request was received before. Please try again.", "该请求已处理过，请重试。"});
        case Msg::LoginsBusy:
            return pick(
                {"Too many logins at once. Please try again in a moment.", "登录人数过多，请稍后再试。"});
        case Msg::TooManyLogins:
            // The marker stands for whole minutes, the unit MinutesOf gives; the next two messages
            // take the same. The English says "minutes" even for 1.
            return pick({"Too many failed logins. Please try again in {0} minutes.",
                         "登录失败次数过多，请 {0} 分钟后再试。"});
        case Msg::TooManyPictureCodes:
            return pick({"Too many picture codes were requested. Please try again in {0} minutes.",
                         "图片验证码请求过多，请 {0} 分钟后再试。"});
        case Msg::TooManyRegistrations:
            return pick({"Too many registrations from this network. Please try again in {0} minutes.",
                         "该网络注册次数过多，请 {0} 分钟后再试。"});
        case Msg::LevelLocked:
            return pick({"This level is locked. Pass the level before it first.",
                         "该关卡尚未解锁，请先通过上一关。"});
        case Msg::PassRejectedTriesLeft:
            // Needs the overload with a number; asked for without a value, the player would read
            // "{0}".
            return pick({"The reported pass does not match this level. Tries left: {0}.",
                         "通关数据与关卡不符，剩余次数：{0}。"});
        case Msg::PassRejectedPlayOver:
            return pick({"The reported pass does not match this level. This play is over.",
                         "通关数据与关卡不符，本局已结束。"});
        case Msg::PlayUncheckable:
            return pick({"This play can no longer be checked. Please start the level again.",
                         "本局已无法校验，请重新开始关卡。"});
        case Msg::DailyRemark:
            return pick({"Your daily bonus of diamonds is ready. Collect it now!",
                         "每日钻石奖励已就绪，快来领取吧！"});
        case Msg::UnknownPayType:
            return pick({"This payment method is not offered in this country. Please choose another.",
                         "该国家或地区不支持此支付方式，请选择其他方式。"});
        case Msg::UnknownGoods:
            return pick({"This package is not on sale here.", "该商品在此不出售。"});
        case Msg::PriceChanged:
            return pick({"The price of this package has changed. Please open the shop again.",
                         "该商品价格已变更，请重新打开商城。"});
        case Msg::BadPayMode:
            return pick({"Unknown kind of payment.", "未知的支付类型。"});
        case Msg::AmountNotPositive:
            return pick({"Please enter an amount above 0.", "请输入大于 0 的金额。"});
        case Msg::AmountTooPrecise:
            // The marker here is a count of decimal places, whereas in the two messages after it,
            // it is an amount.
            return pick({"The amount may have at most {0} decimal places.", "金额最多只能有 {0} 位小数。"});
        case Msg::AmountTooSmall:
            // An amount with decimals, such as 0.50, has to go through the text overload, as the
            // integer one can only write whole numbers.
            return pick({"The smallest amount is {0}.", "最低金额为 {0}。"});
        case Msg::AmountTooLarge:
            return pick({"The largest amount is {0}.", "最高金额为 {0}。"});
        case Msg::TooManyOrders:
            return pick({"You have {0} unpaid orders. Pay or cancel one, or wait until it expires.",
                         "您有 {0} 笔未支付的订单，请先支付或取消，或等待订单过期。"});
        case Msg::NoSuchOrder:
            return pick({"No such order.", "订单不存在。"});
        case Msg::WithdrawNotPositive:
            // Withdrawals have their own text for this, apart from AmountNotPositive, so changing
            // one leaves the other as it is.
            return pick({"Please enter an amount greater than 0", "请输入大于0的金额"});
        case Msg::WithdrawAboveBalance:
            return pick({"The amount is more than you can withdraw", "提现金额超过可提现余额"});
        case Msg::BadCoinAddress:
            return pick({"This address isn't valid for the chosen network", "该地址与所选网络不匹配"});
        case Msg::NoCoinAddress:
            return pick({"Please enter the wallet address", "请输入钱包地址"});
        case Msg::UnknownCoin:
            return pick({"Please choose a coin", "请选择币种"});
        case Msg::UnknownChain:
            return pick({"Please choose a network", "请选择链类型"});
        case Msg::UnknownBank:
            return pick({"Please choose a bank", "请选择银行"});
        case Msg::UnknownWithdrawType:
            return pick({"This kind of withdrawal is not offered. Please choose another.",
                         "不支持该提现方式，请选择其他方式。"});
        case Msg::BadAccountName:
            return pick({"Enter the account holder's name (at most 64 characters).",
                         "请输入账户持有人姓名（最多 64 个字符）。"});
        case Msg::BadAccountNumber:
            return pick({"Enter the account number: 4 to 34 letters and digits.",
                         "请输入账号：4 到 34 位字母或数字。"});
        case Msg::BadIfsc:
            return pick({"Enter a valid IFSC code: 11 characters, such as ABCD0123456.",
                         "请输入有效的 IFSC 代码：11 位，例如 ABCD0123456。"});
        case Msg::TooManyWithdrawals:
            return pick({"You have {0} withdrawals waiting. Wait until one is paid, or cancel one.",
                         "您有 {0} 笔提现正在处理，请等待处理完成或取消其中一笔。"});
        case Msg::NoRecordReward:
            return pick({"This game record has no reward to withdraw.", "该游戏记录没有可提现的奖励。"});
        case Msg::RecordWithdrawn:
            return pick(
                {"The reward of this game record has already been withdrawn.", "该游戏记录的奖励已提现。"});
        case Msg::RecordAmount:
            // The marker takes the amount of the whole reward, so the player sees the only sum
            // that is accepted.
            return pick(
                {"A game record's reward is withdrawn whole: {0}.", "游戏记录的奖励须全额提现：{0}。"});
        case Msg::NoSuchWithdrawal:
            return pick({"No such withdrawal.", "提现记录不存在。"});
        case Msg::WithdrawalClosed:
            return pick({"This withdrawal can no longer be cancelled.", "该提现已无法取消。"});
        case Msg::WithdrawalCancelled:
            return pick({"The withdrawal is cancelled and the money is back in your balance.",
                         "提现已取消，金额已退回余额。"});
        case Msg::WithdrawalSubmitted:
            // The 24 hours are part of the text and not read from a setting, so another payout
            // time means editing both languages.
            return pick({"Your withdrawal is submitted. It is paid out within 24 hours.",
                         "提现申请已提交，将在 24 小时内到账。"});
        case Msg::DepositsOff:
            return pick({"Coin deposits are not available on this server.", "本服务器暂不支持充币。"});
        case Msg::StatePending:
            return pick({"Pending", "处理中"});
        case Msg::StatePaid:
            // The English is the same as for OrderPaidText, but the Chinese here says that the
            // money has arrived, and there that the payment was made. Merging the two would make
            // one of them wrong in Chinese.
            return pick({"Paid", "已到账"});
        case Msg::StateRejected:
            return pick({"Rejected", "已驳回"});
        case Msg::StateCancelled:
            return pick({"Cancelled", "已取消"});
        case Msg::StateCredited:
            // The Chinese equals that of StatePaid while the English differs, so the two states
            // need separate messages.
            return pick({"Credited", "已到账"});
        case Msg::OrderOpenText:
            return pick({"Waiting for payment", "待支付"});
        case Msg::OrderPaidText:
            return pick({"Paid", "已支付"});
        case Msg::OrderExpiredText:
            return pick({"Expired", "已过期"});
    }
    // Reached only by a value that has no case above; it gives an empty text rather than an error,
    // so a forgotten case shows as a blank message.
    return "";
}

// Replaces the first marker only; a text without one comes back unchanged. TooManyLogins with 5
// reads "Too many failed logins. Please try again in 5 minutes."
std::string MessageText(Msg msg, bool chinese, std::int64_t value) {
    std::string text = MessageText(msg, chinese);
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(value));
    return text;
}

// The value is inserted as given, without any formatting, so the caller decides on decimals and
// currency signs. It is not searched again: a "{0}" inside the value stays as it is.
std::string MessageText(Msg msg, bool chinese, std::string_view value) {
    std::string text = MessageText(msg, chinese);
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}

// Rounds up, so a player told to wait does not come back too early: 60,000 ms give 1 minute and
// 60,001 give 2. Zero or a negative time still gives 1, so a message does not say "0 minutes". The
// sum needs 59,999 of headroom below the largest 64-bit value.
std::int64_t MinutesOf(std::int64_t ms) {
    return std::max<std::int64_t>(1, (ms + 59'999) / 60'000);
}

// These three overloads pass on the request's language, so endpoint code need not choose it and
// one reply does not mix the two.
std::string RequestContext::Text(Msg msg) const {
    return MessageText(msg, chinese);
}

std::string RequestContext::Text(Msg msg, std::int64_t value) const {
    return MessageText(msg, chinese, value);
}

std::string RequestContext::Text(Msg msg, std::string_view value) const {
    return MessageText(msg, chinese, value);
}

// Checks the names in the order given and stops at the first one missing, so a request lacking
// several members hears of one at a time. Only presence is tested, in any letter case; the value
// found is not looked at here. An empty list passes.
Status Require(const RequestContext& ctx, std::initializer_list<std::string_view> names) {
    for (auto name : names) {
        // The name is reported in the caller's spelling, as in "Missing request member: PageSize".
        if (!ctx.body.FindIgnoreCase(name)) return Fail(ctx.Text(Msg::Missing) + std::string(name));
    }
    return {};
}

}  // namespace ts::server
