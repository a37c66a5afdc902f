#include "install/install_plan.hpp"

#include <algorithm>
#include <limits>
#include <map>

namespace kormalt::install {

namespace {

void addOnce(std::vector<std::string>& list, const std::string& path) {
    if (std::find(list.begin(), list.end(), path) == list.end()) {
        list.push_back(path);
    }
}

} // namespace

InstallPlanned planInstall(Edition edition, const std::string& source,
                           const std::vector<BuildFile>& files,
                           const std::vector<TargetLook>& targets,
                           std::optional<std::uint64_t> newest) {
    InstallPlanned planned;
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (targets[i].obstacle) {
            planned.problem = Problem::TargetBlocked;
            planned.file = i;
            return planned;
        }
    }
    if (newest && *newest == std::numeric_limits<std::uint64_t>::max()) {
        // Wrapping round to 0 would make this install the oldest of all.
        planned.problem = Problem::SequenceExhausted;
        return planned;
    }
    InstallPlan plan;
    plan.record.edition = edition;
    plan.record.sequence = newest ? *newest + 1 : 1;
    plan.record.source = source;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const BuildFile& file = files[i];
        for (const auto& folder : targets[i].newFolders) {
            addOnce(plan.record.folders, folder);
        }
        PlannedWrite write{file.relative, file.bytes, file.sha256, targets[i].present};
        plan.record.files.push_back(
            {file.relative, file.sha256,
             write.replaced ? std::optional(platform::sha256Hex(*write.replaced)) : std::nullopt});
        plan.writes.push_back(std::move(write));
    }
    planned.plan = std::move(plan);
    return planned;
}

namespace {

class UninstallPlanner {
public:
    explicit UninstallPlanner(const std::vector<RecordLook>& records) : m_records(records) {}

    UninstallPlan plan() {
        for (std::size_t index = 0; index < m_records.size(); ++index) {
            const RecordLook& look = m_records[index];
            for (std::size_t j = look.record.files.size(); j-- > 0;) {
                planFile(index, j);
            }
            for (auto it = look.record.folders.rbegin(); it != look.record.folders.rend(); ++it) {
                step(UninstallStep::Kind::RemoveFolderIfEmpty, index, *it);
            }
            // The record goes last: until then a stopped uninstall can be run again.
            step(UninstallStep::Kind::RemoveRecord, index, {});
        }
        return std::move(m_plan);
    }

private:
    void step(UninstallStep::Kind kind, std::size_t record, const std::string& path,
              const std::string& sha256 = {}, const std::string& expected = {}) {
        m_plan.steps.push_back({kind, record, path, sha256, expected});
    }

    // What the file's path holds once the newer records are undone.
    Entry& now(std::size_t index, std::size_t file) {
        const std::string& path = m_records[index].record.files[file].path;
        return m_now.try_emplace(path, m_records[index].targets[file]).first->second;
    }

    // Whether an older install than record `index` wrote these bytes to the path: a copy of them
    // is the program's own file, not the player's.
    bool writtenBefore(std::size_t index, const std::string& path, const std::string& sha) const {
        for (std::size_t k = index + 1; k < m_records.size(); ++k) {
            for (const RecordedFile& file : m_records[k].record.files) {
                if (file.path == path && file.sha256 == sha) {
                    return true;
                }
            }
        }
        return false;
    }

    void planFile(std::size_t index, std::size_t j) {
        const RecordedFile& file = m_records[index].record.files[j];
        Entry& target = now(index, j);
        if (!file.replacedSha256) {
            planAdded(index, file, target);
        } else if (target.isFile(file.sha256)) {
            planRestore(index, file, m_records[index].copies[j].isFile(*file.replacedSha256),
                        target);
        } else if (target.isFile(*file.replacedSha256)) {
            // Put back already (an uninstall that was stopped, an install that never got to
            // this file): only the copy is left to go.
            if (m_records[index].copies[j].isFile(*file.replacedSha256)) {
                step(UninstallStep::Kind::RemoveCopy, index, file.path, *file.replacedSha256);
            }
        } else {
            planChanged(index, file, m_records[index].copies[j].isFile(*file.replacedSha256));
        }
    }

    // A file the install added where there was none.
    void planAdded(std::size_t index, const RecordedFile& file, Entry& target) {
        if (target.isFile(file.sha256)) {
            step(UninstallStep::Kind::RemoveFile, index, file.path, file.sha256);
            target = Entry{};
            m_plan.removed.push_back(file.path);
        } else if (target.kind != Entry::Kind::Absent) {
            addOnce(m_plan.leftChanged, file.path);
        }
    }

    // A file that still holds what the install wrote over the game's.
    void planRestore(std::size_t index, const RecordedFile& file, bool haveCopy, Entry& target) {
        const std::string& replaced = *file.replacedSha256;
        if (!haveCopy) {
            // The player's copy of the game's file is gone: the file stays as the install
            // wrote it, and the rest goes on.
            addOnce(m_plan.leftWithoutCopy, file.path);
            return;
        }
        step(UninstallStep::Kind::Restore, index, file.path, replaced, file.sha256);
        target = Entry{Entry::Kind::File, replaced};
        // Back to what an older install wrote is a step on the way, not the game's own file.
        if (!writtenBefore(index, file.path, replaced)) {
            m_plan.restored.push_back(file.path);
        }
    }

    // A replaced file the player changed since (or took away, or put a link at).
    void planChanged(std::size_t index, const RecordedFile& file, bool haveCopy) {
        // A file left for want of a newer copy is named as that, not as changed.
        if (std::find(m_plan.leftWithoutCopy.begin(), m_plan.leftWithoutCopy.end(), file.path) ==
            m_plan.leftWithoutCopy.end()) {
            addOnce(m_plan.leftChanged, file.path);
        }
        if (!haveCopy) {
            return;
        }
        if (writtenBefore(index, file.path, *file.replacedSha256)) {
            step(UninstallStep::Kind::RemoveCopy, index, file.path, *file.replacedSha256);
            return;
        }
        auto kept = std::find_if(m_plan.keptCopies.begin(), m_plan.keptCopies.end(),
                                 [&](const auto& k) { return k.first == file.path; });
        if (kept == m_plan.keptCopies.end()) {
            m_plan.keptCopies.emplace_back(file.path, index);
        } else {
            kept->second = index; // the older install's copy is the one from before any
        }
    }

    const std::vector<RecordLook>& m_records;
    std::map<std::string, Entry> m_now;
    UninstallPlan m_plan;
};

} // namespace

UninstallPlan planUninstall(const std::vector<RecordLook>& records) {
    return UninstallPlanner(records).plan();
}

} // namespace kormalt::install
