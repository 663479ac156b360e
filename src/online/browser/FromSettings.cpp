// The browser page: the back end that served the page (same origin, hordeline-backend --site), or
// the one the settings name; the identity lives in the page's storage beside the save. Where no
// back end answers, every call fails and the game plays offline. The node program is headless and
// has no browser to send requests: it stays offline, like a headless desktop run.
#include <memory>

#include "engine/io/DataFolder.h"
#include "engine/web/FetchHttp.h"
#include "online/HttpBackendClient.h"
#include "online/LocalSignIn.h"
#include "online/OnlineServices.h"

namespace online {

std::unique_ptr<OnlineServices> OnlineServices::fromSettings(const engine::Time& time, const OnlineSettings& settings,
                                                             bool headless) {
    if (headless) return offline(time);
    auto client = std::make_unique<HttpBackendClient>(std::make_unique<engine::web::FetchHttp>(settings.backendUrl));
    // A page has no account name of the system's: a name made from the id, until one is chosen.
    auto platform = std::make_unique<LocalSignIn>(engine::DataFolder::path() + "Identity.json");
    return std::make_unique<OnlineServices>(time, std::move(client), std::move(platform), settings.signIn,
                                            DisplayName(engine::DataFolder::path() + "DisplayName.json"));
}

}  // namespace online
