// A child for the tests of runs that are ended part-way: runs one install or uninstall and ends
// itself at its n-th step that changes the disk, as a kill would end it there: no destructor
// runs, no file is closed or removed by the program, the lock is left to the system.
//   install_trial install <game folder> <build output> <n>
//   install_trial uninstall <game folder> <n>
// Exit status: 0 when the run came to its end before step n (and succeeded), 1 when it ended
// otherwise, 3 when it was ended at step n.

#include "install/game_install.hpp"
#include "install/install_steps.hpp"
#include "platform/platform.hpp"

#include <atomic>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    using namespace kormalt;
    const std::vector<std::string> args = platform::programArguments(argc, argv);
    const bool install = !args.empty() && args[0] == "install";
    if (args.size() != (install ? 4u : 3u)) {
        return 2;
    }
    const long stopAt = std::stol(args.back());
    static std::atomic<long> steps{0};
    install::setStepHookForTests([stopAt](std::string_view) {
        if (++steps == stopAt) {
            std::_Exit(3);
        }
    });
    const install::Report report =
        install ? install::installIntoGame(
                      Edition::CoP,
                      {platform::pathFromUtf8(args[1]), platform::pathFromUtf8(args[2]), true, {}})
                : install::uninstallFromGame({platform::pathFromUtf8(args[1]), true, {}});
    return report.succeeded() ? 0 : 1;
}
