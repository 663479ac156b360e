// Desktop: a back end over HTTP, run inside the game when no address is set.
#include <memory>

#include "engine/core/Log.h"
#include "engine/io/DataFolder.h"
#include "online/LocalSignIn.h"
#include "online/OnlineServices.h"
#include "engine/net/HttpService.h"
#include "online/HttpBackendClient.h"
#include "service/Server.h"

namespace online {
namespace {

/// The back end on loopback, on a port of its own choosing, for this game alone.
std::shared_ptr<backend::Server> embeddedServer() {
    // The server is returned already started, and fromSettings asks it for its URL only after
    // that. An exception on the way passes through to the catch there.
    backend::ServerConfig config;
    config.sqlitePath = engine::DataFolder::path() + "/backend.sqlite";
    config.threads = 2;
    auto server = std::make_shared<backend::Server>(config);
    server->start();
    return server;
}

}  // namespace

std::unique_ptr<OnlineServices> OnlineServices::fromSettings(const engine::Time& time, const OnlineSettings& settings,
                                                             bool headless) {
    // Headless alone does not mean offline: with an address set, a headless run still gets a real
    // client.
    if (headless && settings.backendUrl.empty()) return offline(time);
    // Stays null when the settings give an address, as no server is then run in the game.
    std::shared_ptr<backend::Server> server;
    std::string url = settings.backendUrl;
    if (url.empty()) {
        // Only the built-in server's start is covered here, and its failure costs the player the
        // network but not the game. The HttpService is made outside the try, so an unusable CA
        // file still throws to the caller.
        try {
            server = embeddedServer();
            url = server->url();
        } catch (const std::exception& e) {
            engine::Log::error(std::string("online: the built-in back end did not start (") + e.what() + "); offline");
            return offline(time);
        }
    }
    auto http = std::make_unique<engine::net::HttpService>(url, engine::net::HttpService::defaultTimeoutSeconds, settings.backendCaFile);
    // This function's hold on the built-in server passes to the client, since the local pointer
    // ends here.
    auto client = std::make_unique<HttpBackendClient>(std::move(http), std::move(server));
    auto platform = std::make_unique<LocalSignIn>(engine::DataFolder::path() + "Identity.json");
    return std::make_unique<OnlineServices>(time, std::move(client), std::move(platform), settings.signIn,
                                            DisplayName(engine::DataFolder::path() + "DisplayName.json"));
}

}  // namespace online
