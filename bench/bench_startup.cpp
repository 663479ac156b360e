// Start-up, headless.
//
//   BM_StartupProcess   `hordeline --headless --seconds 0` from exec to exit: loading, linking,
//                       content, the three scenes, the dump-free exit; wall ms per start
//                       (HORDELINE=path times another build of the game, for a same-run ratio)
//   BM_StartupInProcess the game's own part of that, in this process: platform, content and
//                       the scenes as the executable builds them; wall ms per start
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/app/Options.h"
#include "engine/app/Platform.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/io/DataFolder.h"
#include "online/OnlineServices.h"
#include "scene/Content.h"
#include "scene/Game.h"

extern char** environ;

namespace {

std::filesystem::path scratch(const char* what) {
    return std::filesystem::temp_directory_path() / ("hordeline-bench-" + std::string(what) + "-" + std::to_string(::getpid()));
}

/// The data folder inside a scratch folder: the save and the identity lie beside the data folder,
/// so removing the scratch folder takes them too.
std::string dataFolderIn(const std::filesystem::path& scratchDir) { return (scratchDir / "data").string(); }

void BM_StartupProcess(benchmark::State& state) {
    const char* other = std::getenv("HORDELINE");
    const std::string exe = other && *other ? other : HORDELINE_EXE;
    const std::filesystem::path scratchDir = scratch("startup");
    const std::string dir = dataFolderIn(scratchDir);
    const char* argv[] = {exe.c_str(), "--headless", "--seconds", "0", "--data-dir", dir.c_str(), nullptr};
    for (auto _ : state) {
        pid_t pid = 0;
        posix_spawn_file_actions_t quiet;
        posix_spawn_file_actions_init(&quiet);
        posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
        if (posix_spawn(&pid, exe.c_str(), &quiet, nullptr, const_cast<char**>(argv), environ) != 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        posix_spawn_file_actions_destroy(&quiet);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the game failed");
            break;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(scratchDir, ec);
}
BENCHMARK(BM_StartupProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_StartupInProcess(benchmark::State& state) {
    engine::Log::setEcho(false);
    const std::filesystem::path scratchDir = scratch("startup-in");
    const std::string dir = dataFolderIn(scratchDir);
    const char* argv[] = {"hordeline", "--headless", "--seconds", "0", "--data-dir", dir.c_str()};
    const auto parsed = engine::CommandLine().parse(static_cast<int>(std::size(argv)), argv);
    engine::DataFolder::setOverride(dir);
    const std::string assets = Content::defaultAssetsDir();
    for (auto _ : state) {
        engine::World world(parsed.options.seed);
        engine::Platform platform(world, parsed.options, "Hordeline");
        auto online = online::OnlineServices::fromSettings(world.time(), Content::loadOnline(assets), true);
        benchmark::DoNotOptimize(&Game::build(world, *online, assets).ig);
    }
    engine::DataFolder::setOverride({});
    std::error_code ec;
    std::filesystem::remove_all(scratchDir, ec);
}
BENCHMARK(BM_StartupInProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
