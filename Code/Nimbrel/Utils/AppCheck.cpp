// The platform services' attestation token: an update job asks the platform for a token whenever the
// last one has expired, and the answer, which comes on the service's thread, reaches the settings at
// the manager's next update. The token is a secret: no log line holds it.
#include "Nimbrel/Utils/Utils.h"

#include "Nimbrel/Context/Settings.h"
#include "Nimbrel/Manager.h"
#include "Nimbrel/Platform/Platform.h"
#include "Nimbrel/Utils/AppCheck_private.h"
#include "Nimbrel/Utils/TextFunctions.h"

#include <cinttypes>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

namespace Nimbrel
{
namespace Utils
{
namespace
{
constexpr const char* kAppCheckAnswerLog = "Nimbrel::Utils::RequestFirebaseAppCheckToken. ";

uint64_t AppCheckNowSeconds(Platform::IPlatform& platform)
{
    return platform.GetWallClockMs() / 1000u;
}

// On the service's thread: works out the expiry and the token from the answer alone, then hands
// both to the main thread.
void RequestFirebaseAppCheckToken(const std::shared_ptr<Utils::AppCheckLink>& link,
                                  const Platform::IPlatform::AppCheckAnswer& answer)
{
    std::lock_guard<std::mutex> lock(link->mutex);
    Utils* utils = link->owner;
    if (utils == nullptr || utils->GetManager() == nullptr)
        return;
    const uint64_t now = AppCheckNowSeconds(utils->GetPlatform());
    uint64_t expiry = now + Utils::kAppCheckRetrySeconds;
    std::string token;
    if (!answer.error.empty()) {
        utils->PrintLog(std::string(kAppCheckAnswerLog) +
                        "Failed retrieving Firebase AppCheck token. Error: " + OneLineLogText(answer.error));
    } else if (answer.token.empty()) {
        utils->PrintLog(std::string(kAppCheckAnswerLog) +
                        "Failed retrieving Firebase AppCheck token is nil or empty");
    } else if (answer.expirySeconds <= now) {
        // Taken as it stands, an expired token would start a new request at every update.
        utils->PrintLog(std::string(kAppCheckAnswerLog) +
                        "Failed retrieving Firebase AppCheck token. Error: the token has already expired");
    } else {
        expiry = answer.expirySeconds;
        token = answer.token;
        utils->PrintLog(std::string(kAppCheckAnswerLog) + "Firebase AppCheck token received");
    }
    utils->Dispatch([expiry](Object* manager) {
        if (Utils* current = manager->GetUtils())
            current->SetFirebaseAppCheckTokenExpireStamp(expiry);
    });
    if (token.empty())
        return;
    utils->Dispatch([token](Object* manager) {
        if (Context::Settings* settings = manager->GetSettings())
            settings->SetAppCheckToken(token);
    });
}
}

void Utils::RegisterForFirebaseAppCheck()
{
    if (m_AppCheckJob || m_Manager == nullptr)
        return;
    m_AppCheckJob = m_Manager->GetUpdateListeners().AddWeak([this](float) { UpdateAppCheck(); }, false);
}

void Utils::UpdateAppCheck()
{
    const Context::Settings* settings = GetSettings();
    if (settings == nullptr || !settings->IsAppAttestationEnabled())
        return;
    // Unsigned: the in-flight value is never passed, so no second request starts while one runs.
    if (m_AppCheckExpiry != 0 && m_AppCheckExpiry >= AppCheckNowSeconds(m_Platform))
        return;
    m_AppCheckExpiry = kAppCheckInFlight;
    PrintLog("Nimbrel::Utils::RegisterForFirebaseAppCheck. Request Firebase AppCheck Token.");
    std::shared_ptr<AppCheckLink> link = m_AppCheckLink;
    m_Platform.RequestAppCheckToken([link](const Platform::IPlatform::AppCheckAnswer& answer) {
        RequestFirebaseAppCheckToken(link, answer);
    });
}

void Utils::SetFirebaseAppCheckTokenExpireStamp(uint64_t expiry)
{
    const uint64_t now = AppCheckNowSeconds(m_Platform);
    char line[160];
    std::snprintf(line, sizeof line,
                  "Nimbrel::Utils::SetFirebaseAppCheckTokenExpireStamp. Set stamp: %" PRIu64
                  ". Expire in: %" PRIu64 " s",
                  expiry, expiry > now ? expiry - now : 0);
    PrintLog(line);
    m_AppCheckExpiry = expiry;
}
}
}
