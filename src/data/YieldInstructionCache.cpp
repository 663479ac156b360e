#include "data/YieldInstructionCache.h"

std::unordered_map<float, std::unique_ptr<engine::WaitForSeconds>, YieldInstructionCache::FloatComparer,
                   YieldInstructionCache::FloatComparer>&
YieldInstructionCache::timeInterval() {
    static std::unordered_map<float, std::unique_ptr<engine::WaitForSeconds>, FloatComparer, FloatComparer> map;
    return map;
}

const engine::WaitForSeconds& YieldInstructionCache::WaitForSeconds(float seconds) {
    auto& map = timeInterval();
    auto it = map.find(seconds);
    if (it != map.end()) return *it->second;
    auto [ins, _] = map.emplace(seconds, std::make_unique<engine::WaitForSeconds>(seconds));
    return *ins->second;
}

std::size_t YieldInstructionCache::size() { return timeInterval().size(); }
