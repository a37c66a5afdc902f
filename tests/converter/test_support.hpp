#pragma once

#include "archive_builder.hpp"
#include "converter/cmdline.hpp"
#include "platform/safe_files.hpp"
#include "platform/write_faults.hpp"
#include "support/temp_folder.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kormalt::converter::testing {

using kormalt::testing::TempFolder;
using platform::setWriteFaultHook;
using platform::WriteFault;
using platform::WriteFaultHook;
using platform::WriteStep;

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<std::string> errLines() const {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }
};

inline RunResult runArgs(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    RunResult r;
    r.status = runConverter(args, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

// Every file and folder below a root, relative, with the bytes of the files ("/" for folders).
inline std::map<std::string, Bytes> snapshot(const std::filesystem::path& root) {
    std::map<std::string, Bytes> all;
    for (const auto& [name, bytes] : kormalt::testing::treeOf(root)) {
        all[name] = bytesOf(bytes);
    }
    return all;
}

// The temporary files of the file layer found anywhere below a root; none may outlive a run.
inline std::vector<std::string> leftoverTemporaryFiles(const std::filesystem::path& root) {
    std::vector<std::string> found;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (platform::isWriterTemporaryName(it->path().filename().string())) {
            found.push_back(it->path().string());
        }
    }
    return found;
}

// A write fault hook for the life of one scope.
class FaultScope {
public:
    explicit FaultScope(WriteFaultHook hook) { setWriteFaultHook(std::move(hook)); }
    ~FaultScope() { setWriteFaultHook({}); }
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;
};

// `fault` at `step` for the path whose last part is `name` (every path when empty). Writes
// before `after` bytes go through in short pieces, as they do on a disk that fills up.
inline WriteFaultHook faultAt(WriteStep step, std::string name, WriteFault fault,
                              std::uint64_t after = 0) {
    return [=](WriteStep s, const std::filesystem::path& path, std::uint64_t done) {
        if (s != step || (!name.empty() && path.filename().string() != name)) {
            return WriteFault::none;
        }
        if (s == WriteStep::write && done < after) {
            return WriteFault::shortWrite;
        }
        return fault;
    };
}

inline bool contains(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

} // namespace kormalt::converter::testing
