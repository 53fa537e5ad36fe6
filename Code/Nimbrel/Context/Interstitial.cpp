/*
 * Reads the four required texts of an interstitial entry and looks up the parameters of its page's
 * action links.
 */
#include "Nimbrel/Context/Interstitial.h"

#include <nlohmann/json.hpp>

namespace Nimbrel
{
namespace Context
{
const std::string& Interstitial::Action::GetParam(const std::string& key) const
{
    // Static because the function returns a reference, which must stay valid after the call.
    static const std::string kEmpty;
    auto it = params.find(key);
    return it != params.end() ? it->second : kEmpty;
}

Interstitial::Interstitial(const Object* owner, IPresenter* presenter, const nlohmann::json& entry)
    : BaseData(owner, entry, 0), m_Presenter(presenter), m_Id(entry.at("id").get<std::string>()),
      m_AppId(entry.at("app_id").get<std::string>()), m_Scheme(entry.at("scheme").get<std::string>()),
      m_ContentUrl(entry.at("content_url").get<std::string>())
{}

Interstitial::~Interstitial() = default;
}
}
