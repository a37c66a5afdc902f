#pragma once

#include "archive_builder.hpp"
#include "converter/cmdline.hpp"

#include <atomic>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kormalt::converter::testing {

// A folder of its own for one test, removed afterwards.
class TempDir {
public:
    TempDir() {
        static std::atomic<int> counter{0};
        m_path = std::filesystem::temp_directory_path() /
                 ("kormalt-converter-" +
                  std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  std::to_string(std::hash<std::string>{}(
                      ::testing::UnitTest::GetInstance()->current_test_info()->name())) +
                  "-" + std::to_string(counter++));
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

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
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        const std::string rel = e.path().lexically_relative(root).generic_string();
        if (e.is_directory()) {
            all[rel + "/"] = {};
        } else {
            all[rel] = readFile(e.path());
        }
    }
    return all;
}

} // namespace kormalt::converter::testing
