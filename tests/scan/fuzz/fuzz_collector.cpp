#include "fuzz_collector.hpp"

#include "core/user_port.hpp"
#include "platform/platform.hpp"
#include "scan/collector.hpp"
#include "text/ascii.hpp"
#include "text/path_parts.hpp"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace kormalt::scan::fuzz {

namespace {

[[noreturn]] void broken(const char* what, const std::string& detail = {}) {
    std::fprintf(stderr, "collector fuzz: %s %s\n", what, detail.c_str());
    std::abort();
}

// The chosen folder is /game; /secret.ltx lies beside it, so that a name which escapes has a file
// to find. Reading it, or anything else outside /game, breaks the target.
class MemoryTree : public FileSource {
public:
    void add(const std::string& path, std::string bytes) {
        m_files[path] = std::move(bytes);
        for (fs::path folder = fs::path(path).parent_path(); folder != folder.root_path();
             folder = folder.parent_path()) {
            m_folders.insert(folder.generic_string());
        }
    }

    std::optional<std::string> read(const fs::path& path, std::uint64_t maxBytes) override {
        const std::string key = path.lexically_normal().generic_string();
        if (key.rfind("/game/", 0) != 0) {
            broken("read outside the chosen folder:", key);
        }
        ++m_reads;
        if (m_folders.count(key)) {
            throw platform::Error("Cannot open file \"" + key + "\". Is a folder");
        }
        auto it = m_files.find(key);
        if (it == m_files.end()) {
            return std::nullopt;
        }
        if (it->second.size() > maxBytes) {
            throw platform::Error("Cannot open file \"" + key + "\". Too large");
        }
        return it->second;
    }
    // Case-blind for ASCII letters, as the disk's finder is for the game's names.
    fs::path resolve(const fs::path& folder, std::string_view name) override {
        fs::path result = folder;
        bool found = true;
        for (std::string_view part : text::pathParts(name)) {
            if (part.empty()) {
                continue;
            }
            fs::path candidate = result / std::string(part);
            if (found && !exists(candidate)) {
                found = false;
                for (const std::string& entry : list(result)) {
                    if (text::equalsNoCaseAscii(entry, part)) {
                        candidate = result / entry;
                        found = true;
                        break;
                    }
                }
            }
            result = std::move(candidate);
        }
        return result;
    }
    std::size_t reads() const { return m_reads; }

private:
    bool exists(const fs::path& path) const {
        const std::string key = path.lexically_normal().generic_string();
        return m_files.count(key) || m_folders.count(key);
    }
    std::vector<std::string> list(const fs::path& folder) const {
        const std::string prefix = folder.lexically_normal().generic_string() + "/";
        std::vector<std::string> names;
        auto collect = [&](const std::string& path) {
            if (path.rfind(prefix, 0) == 0 && path.find('/', prefix.size()) == std::string::npos) {
                names.push_back(path.substr(prefix.size()));
            }
        };
        for (const auto& [path, bytes] : m_files) {
            collect(path);
        }
        for (const auto& path : m_folders) {
            collect(path);
        }
        return names;
    }

    std::map<std::string, std::string> m_files;
    std::set<std::string> m_folders;
    std::size_t m_reads = 0;
};

class SilentPort : public UserPort {
public:
    void showMessage(const std::string&) override { ++messages; }
    int messages = 0;
};

// Small limits keep one input quick; what matters is that every limit ends the work cleanly.
constexpr CollectLimits kLimits{2'000, 20'000, 1u << 20, 20'000};

} // namespace

void fuzzCollector(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    static const char* const kNames[] = {
        "/game/configs/weapons/top.ltx", "/game/configs/weapons/w_a.ltx",
        "/game/configs/weapons/Upgrades/W_B.ltx", "/game/configs/misc/items.ltx"};
    MemoryTree tree;
    tree.add("/secret.ltx", "[secret]\r\n");
    std::size_t start = 0;
    for (const char* name : kNames) {
        if (start > input.size()) {
            break;
        }
        std::size_t end = input.find(kFileSeparator, start);
        if (end == std::string_view::npos) {
            end = input.size();
        }
        tree.add(name, std::string(input.substr(start, end - start)));
        start = end + 1;
    }

    ScanCache cache("/game", &tree);
    SilentPort port;
    StringList all;
    try {
        all = collectSections(kNames[0], {}, {}, false, port, cache, kLimits);
    } catch (const platform::Error&) {
        return; // a refused include or a limit: the clear end the collector promises
    }
    if (port.messages != 0) {
        broken("the top file was there, yet reported missing");
    }
    if (all.size() > kLimits.maxNames) {
        broken("more names than the limit");
    }
    for (std::size_t i = 1; i < all.size(); ++i) {
        if (platform::collateNoCase(all[i - 1], all[i]) > 0) {
            broken("names out of order at", std::to_string(i));
        }
    }
    // The same files once more, now filtered: every file comes from the cache, and the filter
    // keeps a part of what the unfiltered collection held.
    const std::size_t reads = tree.reads();
    const StringList some = collectSections(kNames[0], {"a"}, {"b"}, true, port, cache, kLimits);
    if (tree.reads() != reads) {
        broken("a file was read twice");
    }
    std::multiset<std::string> pool(all.begin(), all.end());
    for (const std::string& name : some) {
        auto it = pool.find(name);
        if (it == pool.end() || name.find('a') == std::string::npos ||
            name.find('b') != std::string::npos) {
            broken("a filtered name the filters should not have kept:", name);
        }
        pool.erase(it);
    }
}

} // namespace kormalt::scan::fuzz
