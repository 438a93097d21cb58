#pragma once
// Account records: login, registration and the logged-in user.

#include <cstdint>
#include <string>

#include "core/JsonRecord.h"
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

struct LoginResultBean {
    std::int64_t UserId = 0;
    std::string UserName;
    int Login = 0;
    std::string CurrencySymbol;
    std::string Token;
    std::string MobilePhone;
    std::string Email;
    std::string Code;
    std::int64_t MemberId = 0;
    std::string Avatar;
    std::string ContactIM;
    std::string CustomerServiceUrl;
    int IsBindGoogleCheck = 0;
    int IsSetPassWord = 0;
    std::string TransactionPwd;
    std::string CountryAreaCode;
    std::string CountryCode;
    std::string DocumenCode;
    std::string CreateTime;
    std::string SocialPlatformType;
    int Timezone = 0;
    TS_RECORD(LoginResultBean, UserId, UserName, Login, CurrencySymbol, Token, MobilePhone, Email, Code,
              MemberId, Avatar, ContactIM, CustomerServiceUrl, IsBindGoogleCheck, IsSetPassWord,
              TransactionPwd, CountryAreaCode, CountryCode, DocumenCode, CreateTime, SocialPlatformType,
              Timezone)
};

}  // namespace ts
