// What only POSIX systems show: stops by a signal, FIFOs and device nodes, and runs under a
// memory limit. Each run that could hang, die or eat the machine goes in a child process of its
// own, with a limit on its address space and on its time.
#include "converter/file_io.hpp"
#include "test_support.hpp"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <iostream>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace kormalt::converter;
using namespace kormalt::converter::testing;
namespace fs = std::filesystem;

namespace {

struct ChildEnd {
    bool exited = false;
    int status = -1; // when it exited
    int signal = 0;  // when a signal ended it
    std::string err;
};

ChildEnd waitFor(pid_t pid, const fs::path& errFile) {
    ChildEnd end;
    int raw = 0;
    ::waitpid(pid, &raw, 0);
    end.exited = WIFEXITED(raw);
    end.status = end.exited ? WEXITSTATUS(raw) : -1;
    end.signal = WIFSIGNALED(raw) ? WTERMSIG(raw) : 0;
    const Bytes err = readFile(errFile);
    end.err.assign(err.begin(), err.end());
    return end;
}

void sendStandardErrorTo(const fs::path& errFile) {
    const int fd = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(fd, STDERR_FILENO);
    ::close(fd);
}

// Runs `body` in a child process whose standard error goes to a file, killed by SIGALRM after
// `seconds`.
ChildEnd inChild(const std::function<int()>& body, const fs::path& errFile, unsigned seconds = 60) {
    std::cout.flush();
    std::cerr.flush();
    const pid_t pid = ::fork();
    if (pid == 0) {
        sendStandardErrorTo(errFile);
        ::alarm(seconds);
        const int status = body();
        std::cerr.flush();
        ::_exit(status);
    }
    return waitFor(pid, errFile);
}

// Runs the converter program itself, a fresh process, with at most `memory` bytes of address
// space.
ChildEnd runProgram(const std::vector<std::string>& args, const fs::path& errFile,
                    std::size_t memory, unsigned seconds = 120) {
    std::vector<std::string> line{CONVERTER_EXE};
    line.insert(line.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : line) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    std::cout.flush();
    std::cerr.flush();
    const pid_t pid = ::fork();
    if (pid == 0) {
        sendStandardErrorTo(errFile);
        const int quiet = ::open("/dev/null", O_WRONLY);
        ::dup2(quiet, STDOUT_FILENO);
        const rlimit limit{rlim_t(memory), rlim_t(memory)};
        ::setrlimit(RLIMIT_AS, &limit);
        ::alarm(seconds);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    return waitFor(pid, errFile);
}

int converterIn(const std::vector<std::string>& args) {
    std::ostringstream out;
    return runConverter(args, out, std::cerr);
}

Bytes noise(std::size_t size, std::uint32_t x = 2463534242u) {
    Bytes b(size);
    for (auto& v : b) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        v = std::uint8_t(x);
    }
    return b;
}

const Bytes kGood = bytesOf("[section]\r\nvalue = 1\r\n");
const Bytes kBig = noise(300000);
const Bytes kPlayers = bytesOf("the player's own bytes");

fs::path writeArchive(const fs::path& folder) {
    ArchiveBuilder b;
    b.header = "[header]\r\nentry_point = gamedata\r\n";
    b.addFile("config\\good.ltx", kGood);
    b.addFile("textures\\big.dds", kBig);
    writeFile(folder / "gamedata.db0", b.build());
    return folder / "gamedata.db0";
}

// Raises `signal` once `name` has `after` bytes written, as a user's Ctrl+C or a kill would.
WriteFaultHook stopAt(const std::string& name, std::uint64_t after, int signal) {
    return [=](WriteStep step, const fs::path& path, std::uint64_t done) {
        if (step == WriteStep::write && path.filename() == name && done >= after) {
            ::raise(signal);
        }
        return step == WriteStep::write && done < after ? WriteFault::shortWrite : WriteFault::none;
    };
}

bool makeFifo(const fs::path& at) {
    return ::mkfifo(at.c_str(), 0644) == 0;
}

// A node for the same device as /dev/null; containers may not allow one.
bool makeDevice(const fs::path& at) {
    return ::mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

bool isFifo(const fs::path& at) {
    return fs::is_fifo(fs::symlink_status(at));
}

bool isDevice(const fs::path& at) {
    return fs::is_character_file(fs::symlink_status(at));
}

} // namespace

TEST(Stops, ASignalRemovesTheFileInProgressAndNamesTheArchiveCutShort) {
    struct Case {
        int signal;
        bool playersFileThere;
    };
    for (const Case c : {Case{SIGTERM, true}, Case{SIGINT, false}, Case{SIGHUP, true}}) {
        SCOPED_TRACE(::strsignal(c.signal));
        TempFolder tmp;
        const fs::path archive = writeArchive(tmp / "game");
        const fs::path out = tmp / "game/gamedataUnpack";
        if (c.playersFileThere) {
            writeFile(out / "textures/big.dds", kPlayers);
        }
        const ChildEnd end = inChild(
            [&] {
                kormalt::platform::removeUnfinishedFilesOnStop();
                setWriteFaultHook(stopAt("big.dds", 100000, c.signal));
                return converterIn(
                    {"-unpack", archive.string(), "-xdb", "-dir", out.string(), "-threads", "1"});
            },
            tmp / "err.txt");
        EXPECT_EQ(end.signal, c.signal) << end.err;
        EXPECT_TRUE(contains(end.err, "error: unpacking " + archive.string() +
                                          " was cut short; the files written so far are whole"))
            << end.err;
        EXPECT_EQ(readFile(out / "config/good.ltx"), kGood);
        if (c.playersFileThere) {
            EXPECT_EQ(readFile(out / "textures/big.dds"), kPlayers);
        } else {
            EXPECT_FALSE(fs::exists(out / "textures/big.dds"));
        }
        EXPECT_EQ(leftoverTemporaryFiles(tmp.path()), std::vector<std::string>{});
    }
}

TEST(Stops, ASignalDuringPackLeavesTheOldArchiveAndNoHalfOne) {
    TempFolder tmp;
    writeFile(tmp / "tree/config/good.ltx", kGood);
    writeFile(tmp / "tree/textures/big.dds", kBig);
    const fs::path archive = tmp / "mod.db";
    writeFile(archive, kPlayers);
    const ChildEnd end = inChild(
        [&] {
            kormalt::platform::removeUnfinishedFilesOnStop();
            setWriteFaultHook(stopAt("mod.db", 50000, SIGTERM));
            return converterIn(
                {"-pack", (tmp / "tree").string(), "-xdb", "-out", archive.string()});
        },
        tmp / "err.txt");
    EXPECT_EQ(end.signal, SIGTERM) << end.err;
    EXPECT_TRUE(contains(end.err, "error: packing into " + archive.string() + " was cut short"))
        << end.err;
    EXPECT_EQ(readFile(archive), kPlayers);
    EXPECT_EQ(leftoverTemporaryFiles(tmp.path()), std::vector<std::string>{});
}

// A stop sent to the whole process group reaches the converter more than once: from the group
// and passed on by the program that started it, each taken by whichever thread is free. Every
// trial stops a run of four threads at another point, with a burst of signals that goes on while
// the first one's clean-up runs; each must end by the first signal with no temporary file left.
TEST(Stops, AnyNumberOfStopSignalsEndTheRunOnlyAfterItsCleanUp) {
    TempFolder tmp;
    ArchiveBuilder b;
    b.header = "[header]\r\nentry_point = gamedata\r\n";
    std::vector<Bytes> contents;
    for (int i = 0; i < 24; ++i) {
        contents.push_back(noise(40000 + 997 * std::size_t(i), 17u + std::uint32_t(i)));
        b.addFile("textures\\t" + std::to_string(i) + ".dds", contents.back());
    }
    writeFile(tmp / "gamedata.db0", b.build());
    // A run without a stop counts the steps the trials spread over.
    std::uint64_t steps = 0;
    {
        auto calls = std::make_shared<std::atomic<std::uint64_t>>(0);
        FaultScope counting([=](WriteStep step, const fs::path&, std::uint64_t) {
            calls->fetch_add(1);
            return step == WriteStep::write ? WriteFault::shortWrite : WriteFault::none;
        });
        ASSERT_EQ(converterIn({"-unpack", (tmp / "gamedata.db0").string(), "-xdb", "-dir",
                               (tmp / "counted").string(), "-threads", "4"}),
                  0);
        steps = calls->load();
        ASSERT_GT(steps, 60u);
    }
    const int signals[] = {SIGTERM, SIGINT, SIGHUP};
    for (int trial = 0; trial < 30; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        const fs::path out = tmp / ("out" + std::to_string(trial));
        const int first = signals[trial % 3];
        const int then = trial % 2 == 0 ? SIGTERM : first;
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        // The hook's calls are counted over every thread; the trial's one tells the parent that
        // the run stands there now and holds that thread a moment.
        const std::uint64_t at = 1 + std::uint64_t(trial) * (steps - 10) / 30;
        std::cout.flush();
        std::cerr.flush();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            sendStandardErrorTo(tmp / "err.txt");
            ::alarm(60);
            kormalt::platform::removeUnfinishedFilesOnStop();
            auto calls = std::make_shared<std::atomic<std::uint64_t>>(0);
            const int tell = ready[1];
            setWriteFaultHook([=](WriteStep step, const fs::path&, std::uint64_t) {
                if (calls->fetch_add(1) + 1 == at) {
                    const char byte = 1;
                    (void)!::write(tell, &byte, 1);
                    ::usleep(20000);
                }
                return step == WriteStep::write ? WriteFault::shortWrite : WriteFault::none;
            });
            const int status = converterIn({"-unpack", (tmp / "gamedata.db0").string(), "-xdb",
                                            "-dir", out.string(), "-threads", "4"});
            ::_exit(status);
        }
        ::close(ready[1]);
        pollfd wait{ready[0], POLLIN, 0};
        const bool reached = ::poll(&wait, 1, 30000) == 1;
        ::close(ready[0]);
        // The first signal, then more of them for as long as the child lives (at most 3 s).
        ::kill(pid, first);
        int raw = 0;
        pid_t ended = 0;
        for (int i = 0; i < 300000 && ended == 0; ++i) {
            ::kill(pid, then);
            ended = ::waitpid(pid, &raw, WNOHANG);
            if (i > 1000) {
                ::usleep(10);
            }
        }
        if (ended == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &raw, 0);
            ADD_FAILURE() << "the child outlived its stop signals";
        }
        EXPECT_TRUE(reached);
        EXPECT_TRUE(WIFSIGNALED(raw) && (WTERMSIG(raw) == first || WTERMSIG(raw) == then))
            << "status " << raw;
        EXPECT_EQ(leftoverTemporaryFiles(out), std::vector<std::string>{});
        // Whatever was put in place is whole.
        for (std::size_t i = 0; i < contents.size(); ++i) {
            const fs::path file = out / "textures" / ("t" + std::to_string(i) + ".dds");
            if (fs::exists(file)) {
                EXPECT_EQ(readFile(file), contents[i]) << file;
            }
        }
    }
}

TEST(Memory, AnEntryClaimingMoreThanTheMachineCanGiveFailsAloneWithAMessage) {
    TempFolder tmp;
    ArchiveBuilder b;
    b.header = "[header]\r\nentry_point = gamedata\r\n";
    b.addFile("config\\good.ltx", kGood);
    // A compressed body just large enough for its record to claim 4 GiB within the bounds an
    // LZO1X stream of its size allows.
    const std::uint32_t claim = 0xFFFFFFFFu;
    const std::size_t bodySize = std::size_t((std::uint64_t(claim) - 64) / 255 + 1);
    const std::size_t i = b.addFile("textures\\huge.dds", Bytes(bodySize, 0x11));
    b.record(i).sizeReal = claim;
    writeFile(tmp / "huge.db", b.build());
    const ChildEnd end = runProgram({"-unpack", (tmp / "huge.db").string(), "-xdb", "-dir",
                                     (tmp / "out").string(), "-threads", "2"},
                                    tmp / "err.txt", std::size_t(1) << 30);
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal << "\n" << end.err;
    EXPECT_EQ(end.status, 1) << end.err;
    EXPECT_TRUE(contains(end.err, "error: \"textures\\huge.dds\": it needs 4294967295 bytes of "
                                  "memory, more than this machine can give, not written\n"))
        << end.err;
    EXPECT_EQ(readFile(tmp / "out/config/good.ltx"), kGood);
    EXPECT_FALSE(fs::exists(tmp / "out/textures/huge.dds"));
}

TEST(Memory, ATableLargerThanTheMemoryEndsTheArchiveWithAMessage) {
    TempFolder tmp;
    // 16 MB of table text that LZHUF packs into some 300 KB: decoding it needs more than the
    // child may take.
    Bytes table(16u << 20, 'a');
    ArchiveBuilder b;
    b.header = "[header]\r\nentry_point = gamedata\r\n";
    b.editTablePayload = [&](Bytes& payload) { payload = lzhufEncode(table); };
    writeFile(tmp / "big_table.db", b.build());
    table = Bytes();
    ArchiveBuilder second;
    second.addFile("config\\good.ltx", kGood);
    writeFile(tmp / "gamedata.db1", second.build());
    // The program itself runs in less than 10 MB.
    const ChildEnd end =
        runProgram({"-unpack", (tmp / "big_table.db").string(), (tmp / "gamedata.db1").string(),
                    "-xdb", "-dir", (tmp / "out").string()},
                   tmp / "err.txt", std::size_t(24) << 20);
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal << "\n" << end.err;
    EXPECT_EQ(end.status, 2) << end.err;
    EXPECT_TRUE(contains(end.err, "error: " + (tmp / "big_table.db").string() +
                                      ": not enough memory to unpack it\n"))
        << end.err;
    // The next archive of the run is unpacked as usual.
    EXPECT_EQ(readFile(tmp / "out/config/good.ltx"), kGood);
}

TEST(Memory, DeepNamesInManyFoldersArePlannedInMemoryInProportionToTheTable) {
    TempFolder tmp;
    // 200 chains of 1,900 folders each: as a list of every folder's path from the top, the plan
    // would take some 4 GB; as a tree it takes a few megabytes.
    ArchiveBuilder b;
    b.header = "[header]\r\nentry_point = gamedata\r\n";
    b.addFile("config\\good.ltx", kGood);
    std::string chain;
    for (int d = 0; d < 1900; ++d) {
        chain += "a\\";
    }
    for (int i = 0; i < 200; ++i) {
        b.addFile("top" + std::to_string(i) + "\\" + chain + "f.txt", bytesOf("x"));
        // The player's files in the top folders' places keep the run from making 380,000
        // folders: the plan is what this test is after.
        writeFile(tmp / "out" / ("top" + std::to_string(i)), kPlayers);
    }
    writeFile(tmp / "deep.db", b.build());
    const ChildEnd end = runProgram({"-unpack", (tmp / "deep.db").string(), "-xdb", "-dir",
                                     (tmp / "out").string(), "-threads", "2"},
                                    tmp / "err.txt", std::size_t(512) << 20);
    EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
    EXPECT_EQ(end.status, 1);
    EXPECT_TRUE(contains(end.err, "\"top7\": cannot make the folder ")) << end.err.substr(0, 2000);
    EXPECT_TRUE(contains(end.err, "a\\f.txt\": not written, its folder could not be made"))
        << end.err.substr(0, 2000);
    EXPECT_EQ(readFile(tmp / "out/config/good.ltx"), kGood);
    EXPECT_EQ(readFile(tmp / "out/top7"), kPlayers);
}

TEST(FifosAndDevices, AFifoOrADeviceNamedLikeAnArchiveIsRefusedAtOnce) {
    struct Case {
        const char* what;
        std::function<bool(const fs::path&)> make;
        const char* message;
    };
    const Case cases[] = {
        {"a FIFO", makeFifo, "gamedata.db0: a FIFO (named pipe), not a file\n"},
        {"a device", makeDevice, "gamedata.db0: a device, not a file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        const fs::path archive = tmp / "gamedata.db0";
        if (!c.make(archive)) {
            std::cout << "skipped here: " << c.what << "\n";
            continue;
        }
        const ChildEnd end = inChild(
            [&] {
                return converterIn(
                    {"-unpack", archive.string(), "-xdb", "-dir", (tmp / "out").string()});
            },
            tmp / "err.txt", 20);
        EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
        EXPECT_EQ(end.status, 2);
        EXPECT_TRUE(contains(end.err, "error: cannot open the archive " + archive.string() + ": "))
            << end.err;
        EXPECT_TRUE(contains(end.err, c.message)) << end.err;
    }
}

TEST(FifosAndDevices, AFifoOrADeviceWhereAFileGoesIsLeftAsItIs) {
    struct Case {
        const char* what;
        bool pack; // at -pack -out, or at an entry's path in the unpack folder
        std::function<bool(const fs::path&)> make;
        std::function<bool(const fs::path&)> stillThere;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {"a FIFO at an entry's path", false, makeFifo, isFifo, 1,
         "a FIFO (named pipe) is in the way"},
        {"a device at an entry's path", false, makeDevice, isDevice, 1, "a device is in the way"},
        {"a FIFO at -out", true, makeFifo, isFifo, 2, "a FIFO (named pipe) is in the way"},
        {"a device at -out", true, makeDevice, isDevice, 2, "a device is in the way"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        const fs::path archive = writeArchive(tmp / "game");
        writeFile(tmp / "tree/config/good.ltx", kGood);
        const fs::path at = c.pack ? tmp / "mod.db" : tmp / "out/textures/big.dds";
        fs::create_directories(at.parent_path());
        if (!c.make(at)) {
            std::cout << "skipped here: " << c.what << "\n";
            continue;
        }
        const ChildEnd end = inChild(
            [&] {
                return c.pack ? converterIn(
                                    {"-pack", (tmp / "tree").string(), "-xdb", "-out", at.string()})
                              : converterIn({"-unpack", archive.string(), "-xdb", "-dir",
                                             (tmp / "out").string()});
            },
            tmp / "err.txt", 20);
        EXPECT_TRUE(end.exited) << "ended by signal " << end.signal;
        EXPECT_EQ(end.status, c.status) << end.err;
        EXPECT_TRUE(contains(end.err, c.message)) << end.err;
        EXPECT_TRUE(c.stillThere(at));
        if (!c.pack) {
            EXPECT_TRUE(contains(end.err, "error: \"textures\\big.dds\": cannot write "))
                << end.err;
            EXPECT_EQ(readFile(tmp / "out/config/good.ltx"), kGood);
        }
        EXPECT_EQ(leftoverTemporaryFiles(tmp.path()), std::vector<std::string>{});
    }
}
