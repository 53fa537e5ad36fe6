// One server-driven interstitial: a full-screen page that promotes another app, built from an entry
// of the list "interstitials" ({"id", "app_id", "scheme", "content_url"}, all texts, all required).
// Its presentation goes through the presenter, the module that created it.
#pragma once

#include "Nimbrel/Context/BaseData.h"

#include <map>
#include <string>

namespace Nimbrel
{
namespace Context
{
class Interstitial : public BaseData
{
public:
    // Load state of the active record's page.
    enum class State
    {
        None = 0,
        Loading = 1,
        Failed = 2,
        Loaded = 3,
    };

    class IPresenter
    {
    public:
        virtual void Load(Interstitial* record) = 0;
        virtual void Show(Interstitial* record) = 0;
        virtual void Hide(Interstitial* record) = 0;
        virtual bool IsVisible(Interstitial* record) = 0;
        virtual State GetState(Interstitial* record) = 0;
        virtual bool IsActive(Interstitial* record) = 0;

    protected:
        ~IPresenter() = default;
    };

    // The action vocabulary of the pages' action links: three names and the parameter that carries
    // the address to open.
    static constexpr const char* kInstall = "install";
    static constexpr const char* kOpen = "open";
    static constexpr const char* kClose = "close";
    static constexpr const char* kUrl = "url";

    // One action link of a page; a listener may set handled to stop the module's own follow-up.
    struct Action
    {
        Action(const std::string& name, const std::map<std::string, std::string>& params)
            : name(name), params(params)
        {}
        bool Is(const std::string& other) const { return name == other; }
        // A shared empty text when the key is absent.
        const std::string& GetParam(const std::string& key) const;

        std::string name;
        std::map<std::string, std::string> params;
        bool handled = false;
    };

    // Throws the JSON library's type or range error when a key is missing or not a text.
    Interstitial(const Object* owner, IPresenter* presenter, const nlohmann::json& entry);
    ~Interstitial() override;

    virtual const std::string& GetId() const { return m_Id; }
    virtual const std::string& GetAppId() const { return m_AppId; }
    virtual const std::string& GetScheme() const { return m_Scheme; }
    virtual const std::string& GetContentUrl() const { return m_ContentUrl; }
    virtual State GetState() { return m_Presenter->GetState(this); }
    virtual bool IsVisible() { return m_Presenter->IsVisible(this); }
    virtual bool IsActive() { return m_Presenter->IsActive(this); }
    virtual void Load() { m_Presenter->Load(this); }
    virtual void Show() { m_Presenter->Show(this); }
    virtual void Hide() { m_Presenter->Hide(this); }

private:
    IPresenter* m_Presenter;
    std::string m_Id;
    std::string m_AppId;
    std::string m_Scheme;
    std::string m_ContentUrl;
};
}
}
