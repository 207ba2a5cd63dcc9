#pragma once
// What the publisher harnesses share: an engine on the shipped content (as
// fuzz_support.h makes the game's, with the clock kept at hand in Beijing's zone),
// booted into one of its scenes.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "game/game_registry.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/scene/scene_manager.h"
#include "tests/fuzz/fuzz_support.h"

namespace duskfall::fuzz {

struct PublisherEngine {
    std::shared_ptr<FixedClock> clock;
    std::unique_ptr<Engine> engine;

    explicit PublisherEngine(std::string_view scene, std::int64_t utcMillis = civilToMillis(2024, 6, 11, 2)) {
        clock = std::make_shared<FixedClock>(utcMillis, TimeZone::fixed(8 * 60));
        EngineOptions options;
        options.registry = gameRegistry();
        options.clock = clock;
        engine = std::make_unique<Engine>(std::move(options));
        engine->log().setEnabled(false);
        engine->scenes().setContent(gameContent());
        engine->scenes().loadNow(scene);
        engine->step();
    }
};

/// Reads little-endian integers off the front of the input.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::int64_t int64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t{byte()} << (8 * i);
        return static_cast<std::int64_t>(v);
    }
    std::int32_t int32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= std::uint32_t{byte()} << (8 * i);
        return static_cast<std::int32_t>(v);
    }
    std::string_view rest() {
        const std::string_view out(reinterpret_cast<const char*>(data_) + at_, size_ - std::min(at_, size_));
        at_ = size_;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

}  // namespace duskfall::fuzz
