#pragma once
// Account records: login, registration, the logged-in user, countries, languages, social
// platforms and the app information.

#include <cstdint>
#include <string>
#include <vector>

#include "core/Decimal.h"
#include "core/JsonRecord.h"
#include "core/StoredRecords.h"
#include "records/base.h"

namespace ts {

struct LoginReq : BaseReq {
    std::string Language = "cn-zh";
    std::string Account;  // area code + phone number, or the e-mail address
    std::string Password;
    std::string AccountType = "Phone";  // "Phone" or "Email"
    TS_RECORD_DERIVED(LoginReq, BaseReq, Language, Account, Password, AccountType)
};

struct RegisterReq : BaseReq {
    std::string UserName;
    std::string RegisterType;  // "Phone", "Email" or "Other"
    std::string PassWord;
    std::string InviteCode;
    std::string PasteText;
    bool IsAutoLogin = true;
    int AppID = 0;
    std::string Code;  // the picture code as typed
    std::string CountryAreaCode;
    std::string CountryCode;
    TS_RECORD_DERIVED(RegisterReq, BaseReq, UserName, RegisterType, PassWord, InviteCode, PasteText,
                      IsAutoLogin, AppID, Code, CountryAreaCode, CountryCode)
};

// A country of the registration and pay country lists.
struct RegisterCountryBean {
    std::string Icon;  // flag image URL; may be empty
    std::string CountryName;
    std::string CountryCode;
    std::string CountryAreaCode;  // without "+"
    int Sort = 0;
    std::string CurrencySymbol;
    TS_RECORD(RegisterCountryBean, Icon, CountryName, CountryCode, CountryAreaCode, Sort, CurrencySymbol)
};

struct EnableLanguageBean {
    std::string Lang;  // e.g. "en-GB"
    std::string LangShowName;
    std::string FirstLetter;
    int Sort = 0;
    TS_RECORD(EnableLanguageBean, Lang, LangShowName, FirstLetter, Sort)
};

// The two forms of the social platform list share their members.
struct SocialPlatformBean {
    std::string PlatformName;  // "google", "facebook" or "apple"
    std::string IsOpen;        // "1" when offered
    std::string IsVerifyUser;
    int Sort = 0;
    std::string AppId;
    std::string AppSecret;
    std::string Client;
    TS_RECORD(SocialPlatformBean, PlatformName, IsOpen, IsVerifyUser, Sort, AppId, AppSecret, Client)
};

struct SocialPlatformListBean : SocialPlatformBean {
    bool thisBtnIsOpen() const { return IsOpen == "1"; }
    TS_RECORD_DERIVED(SocialPlatformListBean, SocialPlatformBean)
};

struct AttributionDataBean {
    std::string CountryCode;
    std::string CountryName;
    std::string CountryAreaCode;
    std::string Icon;
    std::string IsEnable;
    int Sort = 0;
    std::int64_t ModifyUserId = 0;
    std::string ModifyTime;
    int TimeZone = 0;
    std::string CurrencySymbol;
    std::string CountryCNName;
    std::int64_t Id = 0;
    TS_RECORD(AttributionDataBean, CountryCode, CountryName, CountryAreaCode, Icon, IsEnable, Sort,
              ModifyUserId, ModifyTime, TimeZone, CurrencySymbol, CountryCNName, Id)
};

struct AppInformationReq : BaseReq {
    std::string Version;
    std::string ClientType = "android";
    std::string Imei;
    int AppID = 0;
    int IsFirstInstall = 0;
    std::string PasteText;
    std::int64_t UserId = 0;
    TS_RECORD_DERIVED(AppInformationReq, BaseReq, Version, ClientType, Imei, AppID, IsFirstInstall, PasteText,
                      UserId)
};

struct AppInstallReq : BaseReq {
    int Appid = 0;
    std::string Imei;
    int IsFirstInstall = 0;
    std::string PasteText;
    TS_RECORD_DERIVED(AppInstallReq, BaseReq, Appid, Imei, IsFirstInstall, PasteText)
};

// Social sign-in. `AccessToken` of VerifyParamReq is an addition of this server: the platform's
// credential proves that the caller is the platform's user `SocialPlatformUserIdentity`.
struct VerifyParamReq : BaseReq {
    std::string SocialPlatformUserIdentity;
    std::string PlatformName;  // "google" or "facebook"
    std::string AccessToken;
    TS_RECORD_DERIVED(VerifyParamReq, BaseReq, SocialPlatformUserIdentity, PlatformName, AccessToken)
};

struct LoginUserDtoResp {
    LoginResultBean userDto;  // the linked account
    bool State = false;       // true when the social account is linked
    TS_RECORD(LoginUserDtoResp, userDto, State)
};

struct BindReq : BaseReq {
    std::string PlatformName;
    std::string SocialPlatformUserIdentity;
    std::string AccessToken;
    TS_RECORD_DERIVED(BindReq, BaseReq, PlatformName, SocialPlatformUserIdentity, AccessToken)
};

struct QuickloginParamReq : BaseReq {
    std::string CountryAreaCode;
    std::string CountryCode;
    std::string PassWord;
    int Type = 0;
    std::string AppId;
    std::string PlatformName;
    std::string SocialPlatformUserIdentity;
    std::string AccessToken;
    std::string Email;
    std::string MobilePhone;
    std::string UserNick;
    std::string Avatar;
    std::string InviteCode;
    std::string PasteText;
    TS_RECORD_DERIVED(QuickloginParamReq, BaseReq, CountryAreaCode, CountryCode, PassWord, Type, AppId,
                      PlatformName, SocialPlatformUserIdentity, AccessToken, Email, MobilePhone, UserNick,
                      Avatar, InviteCode, PasteText)
};

}  // namespace ts
