#pragma once
// LoginSceneHost: what the login and registration pages ask of the login scene's controller,
// the component above them that keeps the country list and moves between the pages. A page finds
// it among its parents each time it needs it, so a page works under any controller that offers
// these operations (the scene's own, or a test's).

#include <functional>
#include <vector>

#include "engine/widgets/Dropdown.h"
#include "records/account.h"

namespace ts {

class LoginSceneHost {
public:
    using OptionList = std::vector<Dropdown::OptionData>;
    // (current index, entries) of a list; (index) of a change.
    using ListGetDelegate = std::function<void(int index, const OptionList& entries)>;
    using SetChangeDelegate = std::function<void(int index)>;

    virtual ~LoginSceneHost() = default;

    // Subscriptions are keyed by their subscriber; adding a list subscriber calls it at once.
    virtual void AddLoginPageCountryListGetDelegate(const void* subscriber, ListGetDelegate d) = 0;
    virtual void RemoveLoginPageCountryListGetDelegate(const void* subscriber) = 0;
    virtual void AddCountrySetChangeDelegate(const void* subscriber, SetChangeDelegate d) = 0;
    virtual void RemoveCountrySetChangeDelegate(const void* subscriber) = 0;

    // The country chosen on a page: stored as the country setting and told to the other pages.
    virtual void OnCountrySelectValue(int index) = 0;
    // The country at `index` of the list, or null outside it.
    virtual const RegisterCountryBean* GetCountryData(int index) const = 0;
    // The country chosen for registration, or null before one was chosen.
    virtual const RegisterCountryBean* CurSelectCountryData() const = 0;

    // The way to registration: the region page before the ordinary or the binding form.
    virtual void ShowRegionSelectPage() = 0;
    virtual void ToRegionSelectBeforeBindAccountRegister() = 0;
    // The page's back button does what the back key does.
    virtual void OnBackPress() = 0;

    // The social platforms the main scene handed over (null when none), and their sign-ins.
    virtual const std::vector<SocialPlatformListBean>* GetOtherLoginTypeList() const = 0;
    virtual void CallFacebookLogin() = 0;
    virtual void CallGoogleLogin() = 0;
};

}  // namespace ts
