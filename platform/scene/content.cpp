/*
 * Reads a content folder from disk and turns anything unusable in it into a ContentError that
 * names the file and the JSON path. Loading takes in the build list and, when there is one, the
 * asset document, which is kept as parsed data. A separate, later call makes the assets from that
 * document, using factories from a registry, and hands them to a library. The error type defined
 * here is also what the scene and prefab code throws.
 */
#include "platform/scene/content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/file_kind.h"
#include "platform/core/json.h"
#include "platform/core/reflection.h"

namespace duskfall {

namespace {
std::string describeFault(const std::string& file, const std::string& path, const std::string& message,
                          const std::vector<std::string>& chain) {
    // An empty path drops its part: "build.json: scenes[2]: expected a scene name" against
    // "build.json: not valid JSON: ...".
    std::string out = file + (path.empty() ? "" : ": " + path) + ": " + message;
    // A chain of one is the file's own scene or prefab: nothing to add.
    if (chain.size() > 1) {
        out += " (in ";
        for (std::size_t i = 0; i < chain.size(); ++i) out += (i ? " -> " : "") + chain[i];
        out += ")";
    }
    return out;
}
}  // namespace

// The base class is initialised before the members, so describeFault reads the arguments while
// they are still whole; the moves come afterwards.
ContentError::ContentError(std::string file, std::string path, std::string message, std::vector<std::string> chain)
    : std::runtime_error(describeFault(file, path, message, chain)),
      file_(std::move(file)),
      path_(std::move(path)),
      message_(std::move(message)),
      chain_(std::move(chain)) {}

namespace {
/// Closes a descriptor however the read ends.
struct FileDescriptor {
    int fd;
    ~FileDescriptor() {
        if (fd >= 0) ::close(fd);
    }
};
}  // namespace

std::string readTextFile(const std::filesystem::path& file, std::uintmax_t maxBytes) {
    auto fail = [&](const std::string& why) { return ContentError(file.string(), "", why); };
    // Non-blocking, so that opening a FIFO returns at once instead of waiting for a writer.
    const FileDescriptor in{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (in.fd < 0) throw fail(std::string("cannot be read: ") + std::strerror(errno));
    struct stat st {};
    // Asks about the open descriptor, not the path, so the kind and size checked belong to the
    // very file that is read, even if the path is replaced in between.
    if (::fstat(in.fd, &st) != 0) throw fail(std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw fail(std::string("cannot be read: it is ") + fileKindName(st.st_mode));
    const auto size = static_cast<std::uintmax_t>(st.st_size);
    // Tested before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly maxBytes passes.
    if (size > maxBytes)
        throw fail("is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) +
                   " a file may have here");
    std::string text(static_cast<std::size_t>(size), '\0');
    std::size_t done = 0;
    // One read may return less than asked for, so the loop continues from `done`. Bytes appended
    // to the file after fstat are not read.
    while (done < text.size()) {
        const ssize_t n = ::read(in.fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw fail(std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) break;  // shrank while being read: take what is there
        done += static_cast<std::size_t>(n);
    }
    text.resize(done);
    return text;
}

namespace {
// A ContentError from readTextFile passes through untouched; a JsonError is given the file name it
// lacks.
Value parseFile(const std::filesystem::path& file) {
    try {
        return parseJson(readTextFile(file));
    } catch (const JsonError& e) {
        throw ContentError(file.string(), "", std::string("not valid JSON: ") + e.what());
    }
}

// Assets have no references to resolve: a context that refuses them.
class NoReferences final : public ReadContext {
public:
    // Null means "no reference" and is accepted. Anything else raises FieldError, which loadAssets
    // turns into a ContentError naming the asset.
    GameObject* resolveObject(const Value& v) override {
        if (v.isNull()) return nullptr;
        throw FieldError("asset metadata cannot refer to objects");
    }
    const Asset* resolveAsset(const Value& v, std::type_index) override {
        if (v.isNull()) return nullptr;
        throw FieldError("asset metadata cannot refer to assets");
    }
};
}  // namespace

Content Content::load(const std::filesystem::path& dir) {
    Content c;
    c.dir_ = dir;
    const auto buildFile = dir / "build.json";
    const Value build = parseFile(buildFile);
    const Value* scenes = build.find("scenes");
    if (!scenes || !scenes->isArray())
        throw ContentError(buildFile.string(), "scenes", "expected an array of scene names");
    for (std::size_t i = 0; i < scenes->size(); ++i) {
        const Value& v = scenes->asArray()[i];
        const std::string at = "scenes[" + std::to_string(i) + "]";
        if (!v.isString() || v.asString().empty()) throw ContentError(buildFile.string(), at, "expected a scene name");
        // buildIndex searches the names accepted so far, so ["A", "B", "A"] fails at scenes[2]. A
        // repeated name would leave one scene with two build indices.
        if (c.buildIndex(v.asString()) >= 0)
            throw ContentError(buildFile.string(), at, "scene \"" + v.asString() + "\" is listed twice");
        c.build_.push_back(v.asString());
    }
    // Without the file assets_ keeps its default value, and loadAssets returns at once when it is
    // null.
    if (std::filesystem::exists(c.assetsFile())) c.assets_ = parseFile(c.assetsFile());
    return c;
}

int Content::buildIndex(const std::string& scene) const {
    for (std::size_t i = 0; i < build_.size(); ++i)
        if (build_[i] == scene) return static_cast<int>(i);
    return -1;
}

std::optional<std::string> Content::sceneAt(int index) const {
    if (index < 0 || index >= static_cast<int>(build_.size())) return std::nullopt;
    return build_[static_cast<std::size_t>(index)];
}

std::filesystem::path Content::sceneFile(const std::string& scene) const { return dir_ / "scenes" / (scene + ".json"); }

// Stops at the first bad entry; assets added before it stay in the library.
void Content::loadAssets(AssetLibrary& library, const ComponentRegistry& registry) const {
    if (assets_.isNull()) return;
    const std::string file = assetsFile().string();
    if (!assets_.isObject()) throw ContentError(file, "", "expected an object of asset kinds");
    NoReferences ctx;
    for (const auto& [kind, entries] : assets_.members()) {
        const auto* factory = registry.assetKind(kind);
        if (!factory) throw ContentError(file, kind, "unknown asset kind \"" + kind + "\"");
        if (!entries.isObject()) throw ContentError(file, kind, "expected an object of named assets");
        for (const auto& [name, meta] : entries.members()) {
            try {
                // A null entry is read as an empty object, so an asset without metadata can be
                // written as null.
                std::shared_ptr<Asset> asset = (*factory)(meta.isNull() ? Value::object() : meta, ctx);
                asset->name = name;
                asset->load(dir_);
                library.add(std::move(asset));
            } catch (const FieldError& e) {
                // The path is built from kind and name, then whatever deeper path the field error
                // carries.
                throw ContentError(file, std::string(kind).append(".").append(name).append(e.path()), e.what());
            }
        }
    }
}

}  // namespace duskfall
