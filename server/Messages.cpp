// The server's own message texts, in English and Chinese.

#include <algorithm>

#include "server/Endpoint.h"

namespace ts::server {

std::string MessageText(Msg msg, bool chinese) {
    struct Texts {
        const char* en;
        const char* zh;
    };
    auto pick = [chinese](Texts t) { return std::string(chinese ? t.zh : t.en); };
    switch (msg) {
        case Msg::Ok:
            return pick({"success", "成功"});
        case Msg::NotJson:
            return pick({"The request body is not valid JSON.", "请求内容不是有效的 JSON。"});
        case Msg::NotObject:
            return pick({"The request body must be a JSON object.", "请求内容必须是 JSON 对象。"});
        case Msg::BadMember:
            return pick({"Invalid request: ", "请求无效："});
        case Msg::Missing:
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
    }
    return "";
}

std::string MessageText(Msg msg, bool chinese, std::int64_t value) {
    std::string text = MessageText(msg, chinese);
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, std::to_string(value));
    return text;
}

std::int64_t MinutesOf(std::int64_t ms) {
    return std::max<std::int64_t>(1, (ms + 59'999) / 60'000);
}

std::string RequestContext::Text(Msg msg) const {
    return MessageText(msg, chinese);
}

std::string RequestContext::Text(Msg msg, std::int64_t value) const {
    return MessageText(msg, chinese, value);
}

Status Require(const RequestContext& ctx, std::initializer_list<std::string_view> names) {
    for (auto name : names) {
        if (!ctx.body.FindIgnoreCase(name)) return Fail(ctx.Text(Msg::Missing) + std::string(name));
    }
    return {};
}

}  // namespace ts::server
