#pragma once
// What the harnesses share: an engine set up as the game's (every component class,
// the content folder's assets, a fixed clock, the log off), and a scratch folder on a
// memory file system for harnesses that need files.

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "game/game_registry.h"
#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/scene/content.h"
#include "platform/scene/scene_manager.h"

namespace duskfall::fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

/// The game's content folder, loaded once (build list and assets).
inline std::shared_ptr<const Content> gameContent() {
    static const auto content = std::make_shared<const Content>(Content::load(DUSKFALL_CONTENT_DIR));
    return content;
}

/// A fresh engine as `duskfall sim` makes one, without the trace.
inline std::unique_ptr<Engine> gameEngine() {
    EngineOptions options;
    options.registry = gameRegistry();
    options.clock = std::make_shared<FixedClock>(civilToMillis(2024, 6, 11, 12));
    auto engine = std::make_unique<Engine>(std::move(options));
    engine->log().setEnabled(false);
    engine->scenes().setContent(gameContent());
    return engine;
}

/// A folder of this process's own, emptied for each input by the caller.
inline const std::filesystem::path& scratchFolder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path base =
            std::filesystem::exists("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        auto f = base / ("duskfall-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

}  // namespace duskfall::fuzz
