// The tools as a user runs them, where they could lose, damage or leak a file
// or grow without bound: each case in a folder of its own, with the folder's
// listing and the observation file's bytes before and after, the status, the
// one line on stderr, and where it is the point the peak memory of the run.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <thread>

#include "support.h"

namespace {

namespace fs = std::filesystem;

const std::string DATA = TORVELIN_DATA;
const std::string SNAP = TORVELIN_SNAP;

using tv::slurp;

using tv::spit;

// The names in a folder (hidden ones too), each with " -> target" for a link
// and "/" for a folder.
std::set<std::string> listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        if (e.is_symlink()) n += " -> " + fs::read_symlink(e.path()).string();
        else if (e.is_directory()) n += "/";
        names.insert(n);
    }
    return names;
}

// ---- running a tool as a child process ---------------------------------------

enum class Stdout { Capture, Closed, Full };

struct Outcome {
    int status = -1;  // exit status, or 128 + the signal that ended it
    std::string out, err;
    long peakKb = 0;  // the child's peak resident memory
    bool timedOut = false;
};

class Child {
public:
    // `user`, when not -1, is the user (and group) the child runs as.
    Child(const std::vector<std::string>& args, const fs::path& cwd, Stdout to = Stdout::Capture, int user = -1) {
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // Under AddressSanitizer freed blocks wait in a quarantine of up to
        // 256 MB, which would look like growth; a small one keeps the peak honest.
        const char* asan = std::getenv("ASAN_OPTIONS");
        const std::string asanOptions =
            "ASAN_OPTIONS=" + std::string(asan ? std::string(asan) + ":" : "") + "quarantine_size_mb=1";
        std::vector<std::string> env = {asanOptions};
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("ASAN_OPTIONS=", 0) != 0) env.push_back(*e);
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string outPath = (io_ / "out").string(), errPath = (io_ / "err").string();
        pid_ = fork();
        if (pid_ == 0) {
            if (chdir(cwd.c_str()) != 0) _exit(126);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(err, 2);
            close(err);
            if (to == Stdout::Closed) {
                close(1);
            } else {
                const int out = to == Stdout::Full ? open("/dev/full", O_WRONLY)
                                                   : open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                dup2(out, 1);
                close(out);
            }
            if (user >= 0 && (setgid(static_cast<gid_t>(user)) != 0 || setuid(static_cast<uid_t>(user)) != 0))
                _exit(125);
            execve(argv[0], argv.data(), envp.data());
            _exit(127);
        }
    }
    ~Child() {
        if (pid_ > 0 && !done_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    pid_t pid() const { return pid_; }
    // Waits for the end (killing the child after `seconds`).
    Outcome wait(int seconds = 120) {
        Outcome o;
        int st = 0;
        struct rusage ru {};
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        for (;;) {
            const pid_t r = wait4(pid_, &st, WNOHANG, &ru);
            if (r == pid_) break;
            if (std::chrono::steady_clock::now() > deadline) {
                o.timedOut = true;
                kill(pid_, SIGKILL);
                wait4(pid_, &st, 0, &ru);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        done_ = true;
        o.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        o.peakKb = ru.ru_maxrss;
        o.out = slurp(io_ / "out");
        o.err = slurp(io_ / "err");
        return o;
    }

private:
    tv::TempDir io_;
    pid_t pid_ = -1;
    bool done_ = false;
};

Outcome run(const std::vector<std::string>& args, const fs::path& cwd, Stdout to = Stdout::Capture) {
    return Child(args, cwd, to).wait();
}

// Days with the rainfall and the drains 0, as a dry day stands in the file.
std::vector<tv::Record> dryDays(int count) {
    auto v = tv::days(count);
    for (auto& r : v) {
        r.num(17, 4, 0);
        for (int p : {22, 27, 32, 37}) r.num(p, 4, 0);
    }
    return v;
}

// A file of `bytes` NUL bytes, sparse: it costs nothing to make.
void nulFile(const fs::path& p, uintmax_t bytes) {
    std::ofstream(p, std::ios::binary).close();
    fs::resize_file(p, bytes);
}

// Whether this process may make a mount namespace of its own with a tmpfs in
// it: the superuser, where the system allows unshare.
bool privateMounts(std::string& why) {
    if (geteuid() != 0) return why = "needs the superuser for a tmpfs in a mount namespace of its own", false;
    tv::TempDir d;
    const tv::Command c = tv::shell("unshare -m sh -c 'mount -t tmpfs -o size=64k tmpfs " + d.path().string() + "'");
    if (c.status != 0) return why = "unshare -m with a tmpfs mount is not allowed here: " + c.err, false;
    return true;
}

// ---- torvelin-data: what it refuses and what it writes -------------------------

struct DataCase {
    const char* what;
    std::function<void(const fs::path& dir)> setup;  // besides TORVELIN.VSs
    std::string args;                                // after the tool's name, run in the folder
    int status;
    std::string err;              // stderr, whole
    std::set<std::string> added;  // names the folder gains
    std::function<void(const fs::path& dir, const Outcome&)> more;
};

TEST(ToolSafety, DataToolRefusesOrWritesByTheOutputRules) {
    const std::string csvHeaderStart = "record,date,weekday,rain [mm]";
    const std::vector<DataCase> cases = {
        {"csv -o the observation file",
         nullptr,
         "csv -o TORVELIN.VSs",
         2,
         "torvelin-data csv: will not write TORVELIN.VSs: it is the observation file TORVELIN.VSs itself (nothing was "
         "written)\n",
         {},
         nullptr},
        {"the same file by another path",
         nullptr,
         "csv -o ./TORVELIN.VSs TORVELIN.VSs",
         2,
         "torvelin-data csv: will not write ./TORVELIN.VSs: it is the observation file TORVELIN.VSs itself (nothing "
         "was written)\n",
         {},
         nullptr},
        {"through a symbolic link",
         [](const fs::path& d) { fs::create_symlink("TORVELIN.VSs", d / "link.VSs"); },
         "csv -o link.VSs",
         2,
         "torvelin-data csv: will not write link.VSs: it is the observation file TORVELIN.VSs itself (nothing was "
         "written)\n",
         {},
         nullptr},
        {"input through a link, output the file",
         [](const fs::path& d) { fs::create_symlink("TORVELIN.VSs", d / "link.VSs"); },
         "csv -o TORVELIN.VSs link.VSs",
         2,
         "torvelin-data csv: will not write TORVELIN.VSs: it is the observation file link.VSs itself (nothing was "
         "written)\n",
         {},
         nullptr},
        {"through a hard link",
         [](const fs::path& d) { fs::create_hard_link(d / "TORVELIN.VSs", d / "hard.VSs"); },
         "csv -o hard.VSs",
         2,
         "torvelin-data csv: will not write hard.VSs: it is the observation file TORVELIN.VSs itself (nothing was "
         "written)\n",
         {},
         nullptr},
        {"sample over the observation file",
         nullptr,
         "sample -o TORVELIN.VSs",
         2,
         "torvelin-data sample: will not replace TORVELIN.VSs: it exists (--force replaces it)\n",
         {},
         nullptr},
        {"sample over a link that leads nowhere",
         [](const fs::path& d) { fs::create_symlink("nowhere", d / "dangling"); },
         "sample -o dangling",
         2,
         "torvelin-data sample: will not replace dangling: it exists (--force replaces it)\n",
         {},
         nullptr},
        {"sample --force over another file",
         [](const fs::path& d) { spit(d / "old.VSs", "old"); },
         "sample --force -o old.VSs",
         0,
         "",
         {},
         [](const fs::path& d, const Outcome&) { EXPECT_EQ(fs::file_size(d / "old.VSs"), 7519u * 96u); }},
        {"sample to a new name",
         nullptr,
         "sample -o new.VSs",
         0,
         "",
         {"new.VSs"},
         [](const fs::path& d, const Outcome&) { EXPECT_EQ(fs::file_size(d / "new.VSs"), 7519u * 96u); }},
        {"check a device",
         nullptr,
         "check /dev/zero",
         2,
         "torvelin-data check: cannot read /dev/zero: not a regular file (a device, a pipe or a socket)\n",
         {},
         nullptr},
        {"csv of a device",
         nullptr,
         "csv /dev/urandom",
         2,
         "torvelin-data csv: cannot read /dev/urandom: not a regular file (a device, a pipe or a socket)\n",
         {},
         nullptr},
        {"summary of a device",
         nullptr,
         "summary /dev/zero",
         2,
         "torvelin-data summary: cannot read /dev/zero: not a regular file (a device, a pipe or a socket)\n",
         {},
         nullptr},
        {"check a named pipe without a writer",
         [](const fs::path& d) { mkfifo((d / "pipe").c_str(), 0600); },
         "check pipe",
         2,
         "torvelin-data check: cannot read pipe: not a regular file (a device, a pipe or a socket)\n",
         {},
         nullptr},
        {"--max beyond any count",
         nullptr,
         "check --max 99999999999999999999",
         2,
         "torvelin-data check: option --max 99999999999999999999 is too large; the largest is 9223372036854775807 (see "
         "torvelin-data check --help)\n",
         {},
         nullptr},
        {"csv -o a new file, and its sidecar beside it",
         nullptr,
         "csv -o out.csv",
         0,
         "",
         {"out.csv", "out.csv.json"},
         [](const fs::path& d, const Outcome&) {
             EXPECT_EQ(slurp(d / "out.csv").rfind("record,date,weekday,rain [mm]", 0), 0u);
             EXPECT_EQ(slurp(d / "out.csv.json").rfind("{\n", 0), 0u);
             EXPECT_EQ((fs::status(d / "out.csv.json").permissions() & fs::perms::all),
                       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
             EXPECT_EQ((fs::status(d / "out.csv").permissions() & fs::perms::all),
                       fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read)
                 << "a new file gets 0666 less the umask (022 here)";
         }},
        {"csv -o a link to a regular file",
         [](const fs::path& d) {
             fs::create_directory(d / "exports");
             spit(d / "exports" / "2024.csv", "old");
             fs::create_symlink("exports/2024.csv", d / "current.csv");
         },
         "csv -o current.csv",
         0,
         "",
         {"current.csv.json"},
         [](const fs::path& d, const Outcome&) {
             EXPECT_TRUE(fs::is_symlink(d / "current.csv")) << "the link stays a link";
             EXPECT_EQ(slurp(d / "exports" / "2024.csv").rfind("record,date,weekday,rain [mm]", 0), 0u);
             EXPECT_EQ(std::distance(fs::directory_iterator(d / "exports"), fs::directory_iterator()), 1);
         }},
        {"csv -o a name of 255 characters",
         nullptr,
         "csv --no-meta -o " + std::string(251, 'n') + ".csv",
         0,
         "",
         {std::string(251, 'n') + ".csv"},
         nullptr},
        {"csv -o a name of 255 characters: no room for the sidecar's name",
         nullptr,
         "csv -o " + std::string(251, 'n') + ".csv",
         2,
         "torvelin-data csv: cannot write " + std::string(251, 'n') + ".csv.json: File name too long\n",
         {},
         nullptr},
        {"csv -o a name of 249 characters",
         nullptr,
         "csv -o " + std::string(245, 'n') + ".csv",
         0,
         "",
         {std::string(245, 'n') + ".csv", std::string(245, 'n') + ".csv.json"},
         nullptr},
        {"--meta the observation file",
         nullptr,
         "csv -o out.csv --meta TORVELIN.VSs",
         2,
         "torvelin-data csv: will not write TORVELIN.VSs: it is the observation file TORVELIN.VSs itself (nothing was "
         "written)\n",
         {},
         nullptr},
        {"--meta the CSV itself",
         [](const fs::path& d) {
             fs::create_symlink("out.csv", d / "same.csv");
             spit(d / "out.csv", "old");
         },
         "csv -o out.csv --meta same.csv",
         2,
         "torvelin-data csv: will not write the sidecar same.csv: it is the CSV's own output (nothing was written)\n",
         {},
         [](const fs::path& d, const Outcome&) { EXPECT_EQ(slurp(d / "out.csv"), "old"); }},
        {"--meta for standard output's CSV",
         nullptr,
         "csv --meta m.json",
         0,
         "",
         {"m.json"},
         [](const fs::path& d, const Outcome& o) {
             EXPECT_EQ(o.out.rfind("record,date,", 0), 0u);
             EXPECT_NE(slurp(d / "m.json").find("\"csv\": \"-\""), std::string::npos);
         }},
        {"netcdf over the observation file",
         nullptr,
         "netcdf -o TORVELIN.VSs",
         2,
         "torvelin-data netcdf: will not write TORVELIN.VSs: it is the observation file TORVELIN.VSs itself (nothing "
         "was written)\n",
         {},
         nullptr},
        {"netcdf without -o",
         nullptr,
         "netcdf",
         2,
         "torvelin-data netcdf: -o FILE.nc is required (see torvelin-data netcdf --help)\n",
         {},
         nullptr},
        {"csv -o a folder",
         [](const fs::path& d) { fs::create_directory(d / "sub"); },
         "csv -o sub",
         2,
         "torvelin-data csv: cannot write sub: Is a directory\n",
         {},
         nullptr},
        {"csv -o a name ending in / that is no folder",
         nullptr,
         "csv -o new.csv/",
         2,
         "torvelin-data csv: cannot write new.csv/: the name ends in '/', as a folder's does, and no folder of that "
         "name is there\n",
         {},
         nullptr},
        // The sidecar and the CSV are one place whether or not a file is there yet.
        {"--meta the new CSV by ./",
         nullptr,
         "csv -o new.csv --meta ./new.csv",
         2,
         "torvelin-data csv: will not write the sidecar ./new.csv: it is the CSV's own output (nothing was written)\n",
         {},
         nullptr},
        {"--meta the new CSV through ..",
         [](const fs::path& d) { fs::create_directory(d / "sub"); },
         "csv -o sub/../new.csv --meta new.csv",
         2,
         "torvelin-data csv: will not write the sidecar new.csv: it is the CSV's own output (nothing was written)\n",
         {},
         nullptr},
        {"--meta a link to where the new CSV goes",
         [](const fs::path& d) { fs::create_symlink("new.csv", d / "m.json"); },
         "csv -o new.csv --meta m.json",
         2,
         "torvelin-data csv: will not write the sidecar m.json: it is the CSV's own output (nothing was written)\n",
         {},
         nullptr},
        // Both are put in place together or not at all.
        {"--meta a device that fails",
         [](const fs::path& d) { spit(d / "q.csv", "old"); },
         "csv -o q.csv --meta /dev/full",
         2,
         "torvelin-data csv: cannot write /dev/full: No space left on device\n",
         {},
         [](const fs::path& d, const Outcome&) { EXPECT_EQ(slurp(d / "q.csv"), "old"); }},
    };
    for (const DataCase& c : cases) {
        SCOPED_TRACE(c.what);
        tv::TempDir dir;
        tv::writeObservations(dir.path(), dryDays(5));
        if (c.setup) c.setup(dir.path());
        const std::string input = slurp(dir / "TORVELIN.VSs");
        const std::set<std::string> before = listing(dir.path());
        std::vector<std::string> args = {DATA};
        std::istringstream words(c.args);
        for (std::string w; words >> w;) args.push_back(w);
        umask(022);
        const Outcome o = run(args, dir.path());
        EXPECT_FALSE(o.timedOut);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.err, c.err);
        if (c.status == 2) {
            EXPECT_EQ(o.out, "");
        }
        EXPECT_TRUE(slurp(dir / "TORVELIN.VSs") == input) << "the observation file changed";
        std::set<std::string> want = before;
        want.insert(c.added.begin(), c.added.end());
        EXPECT_EQ(listing(dir.path()), want);
        if (c.more) c.more(dir.path(), o);
    }
}

TEST(ToolSafety, StandardOutputAppendedToTheInputIsRefused) {
    tv::TempDir dir;
    tv::writeObservations(dir.path(), dryDays(5));
    const std::string input = slurp(dir / "TORVELIN.VSs");
    // repair writes its report there with -o a file, the records without.
    for (const std::string args :
         {"csv", "check", "summary", "repair TORVELIN.VSs -o new.VSs", "repair TORVELIN.VSs -o -"}) {
        const tv::Command c = tv::shell("cd " + dir.path().string() + " && " + DATA + " " + args + " >> TORVELIN.VSs");
        EXPECT_EQ(c.status, 2) << args;
        EXPECT_EQ(c.err, "torvelin-data " + args.substr(0, args.find(' ')) +
                             ": will not write to standard output: it is the observation file TORVELIN.VSs itself\n");
        EXPECT_TRUE(slurp(dir / "TORVELIN.VSs") == input) << args;
        EXPECT_FALSE(fs::exists(dir / "new.VSs")) << args;
    }
}

// The CSV and its sidecar are replaced together or not at all: a sidecar
// that cannot be written (here: beyond the file size limit) leaves both old
// files as they were, and concurrent runs into one OUT leave one run's pair.
TEST(ToolSafety, CsvAndSidecarAreReplacedTogether) {
    tv::TempDir dir;
    tv::writeObservations(dir.path(), dryDays(5));
    spit(dir / "out.csv", "old csv");
    spit(dir / "out.csv.json", "old sidecar");
    const std::set<std::string> before = listing(dir.path());
    // 8 blocks of 512 bytes: room for the CSV of 5 days, not for its sidecar.
    const tv::Command c = tv::shell("cd " + dir.path().string() + " && sh -c 'trap \"\" XFSZ; ulimit -f 8; exec " +
                                    DATA + " csv -o out.csv'");
    EXPECT_EQ(c.status, 2);
    EXPECT_EQ(c.err, "torvelin-data csv: cannot write out.csv.json: File too large\n");
    EXPECT_EQ(slurp(dir / "out.csv"), "old csv");
    EXPECT_EQ(slurp(dir / "out.csv.json"), "old sidecar");
    EXPECT_EQ(listing(dir.path()), before);
    // Plenty of room: a CSV smaller than the limit, written with its sidecar.
    const tv::Command fits = tv::shell("cd " + dir.path().string() + " && " + DATA + " csv -o out.csv");
    EXPECT_EQ(fits.status, 0) << fits.err;
    EXPECT_LT(fs::file_size(dir / "out.csv"), 4096u);

    // Six runs at once, of files of 500 and 400 days, into one OUT.
    tv::writeObservations(dir.path(), dryDays(500));
    fs::rename(dir / "TORVELIN.VSs", dir / "a.VSs");
    tv::writeObservations(dir.path(), dryDays(400));
    fs::rename(dir / "TORVELIN.VSs", dir / "b.VSs");
    int mixed = 0;
    for (int round = 0; round < 30; ++round) {
        std::vector<std::unique_ptr<Child>> runs;
        for (int k = 0; k < 6; ++k)
            runs.push_back(std::make_unique<Child>(
                std::vector<std::string>{DATA, "csv", "-o", "out.csv", k % 2 ? "a.VSs" : "b.VSs"}, dir.path()));
        for (auto& r : runs) EXPECT_EQ(r->wait().status, 0);
        const std::string csv = slurp(dir / "out.csv"), meta = slurp(dir / "out.csv.json");
        const long rows = std::count(csv.begin(), csv.end(), '\n') - 1;
        mixed += meta.find("\"records\": " + std::to_string(rows) + ",") == std::string::npos;
    }
    EXPECT_EQ(mixed, 0) << "rounds whose CSV and sidecar came from different runs";
    EXPECT_EQ(listing(dir.path()), (std::set<std::string>{"a.VSs", "b.VSs", "out.csv", "out.csv.json"}));
}

TEST(ToolSafety, ReplacedFileKeepsItsPermissionsAndOwner) {
    tv::TempDir dir;
    tv::writeObservations(dir.path(), dryDays(5));
    spit(dir / "out.csv", "old");
    ASSERT_EQ(chmod((dir / "out.csv").c_str(), 0640), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown((dir / "out.csv").c_str(), 65534, 65534), 0);  // nobody
    }
    const Outcome o = run({DATA, "csv", "-o", "out.csv"}, dir.path());
    ASSERT_EQ(o.status, 0) << o.err;
    struct stat st {};
    ASSERT_EQ(stat((dir / "out.csv").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_gid, 65534u);
    }
    EXPECT_EQ(slurp(dir / "out.csv").rfind("record,date,", 0), 0u);
}

// A file its owner made read-only is not replaced, as a shell's > would not
// write it (run as nobody where the test runs as the superuser, who may write
// every file).
TEST(ToolSafety, ReadOnlyFileIsNotReplaced) {
    tv::TempDir dir;
    tv::writeObservations(dir.path(), dryDays(5));
    const int user = geteuid() == 0 ? 65534 : -1;
    fs::permissions(dir.path(), fs::perms::all);
    spit(dir / "out.csv", "kept");
    ASSERT_EQ(chmod((dir / "out.csv").c_str(), 0444), 0);
    if (user >= 0) {
        ASSERT_EQ(chown((dir / "out.csv").c_str(), 65534, 65534), 0);
    }
    const std::set<std::string> before = listing(dir.path());
    const Outcome o = Child({DATA, "csv", "-o", "out.csv"}, dir.path(), Stdout::Capture, user).wait();
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "torvelin-data csv: cannot write out.csv: Permission denied\n");
    EXPECT_EQ(slurp(dir / "out.csv"), "kept");
    EXPECT_EQ(listing(dir.path()), before);
}

TEST(ToolSafety, NamedPipeOutputIsWrittenInPlace) {
    tv::TempDir dir;
    tv::writeObservations(dir.path(), dryDays(5));
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    const tv::Command c = tv::shell("cd " + dir.path().string() + " && (cat pipe > got &) && " + DATA +
                                    " csv -o pipe && sleep 0.2 && cat got && ls");
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.out.rfind("record,date,weekday", 0), 0u);
    EXPECT_EQ(c.out.substr(c.out.find("TORVELIN.VSs")), "TORVELIN.VSs\ngot\npipe\n") << "a sidecar only beside a file";
    const std::string csv = c.out.substr(0, c.out.find("TORVELIN.VSs"));
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 6) << c.out;
    struct stat st {};
    ASSERT_EQ(lstat((dir / "pipe").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the pipe was replaced";
}

// Devices and /dev/stdout, each made in a tmpfs over /dev in a mount
// namespace of its own, so that no device of the system is at stake.
TEST(ToolSafety, DevicesAndStandardOutputLinksAreWrittenInPlace) {
    std::string why;
    if (!privateMounts(why)) GTEST_SKIP() << why;
    tv::TempDir dir;
    tv::writeObservations(dir.path(), dryDays(5));
    const std::string in = (dir / "TORVELIN.VSs").string(), got = (dir / "got").string();
    spit(dir / "got", "before\n");
    const std::string script =
        "set -e; mount -t tmpfs tmpfs /dev; mknod -m 666 /dev/null c 1 3; mknod -m 666 /dev/full c 1 7; "
        "ln -s /proc/self/fd /dev/fd; ln -s /proc/self/fd/1 /dev/stdout; " +
        DATA + " csv -o /dev/null " + in + "; " + DATA + " sample --force -o /dev/null; " + DATA +
        " sample -o /dev/stdout >> " + got + "; " + DATA + " csv -o /dev/stdout " + in + " | wc -l; " + DATA +
        " csv -o /dev/fd/1 " + in +
        " | wc -l; "
        "if " +
        DATA + " csv -o /dev/full " + in +
        "; then echo full-accepted; fi; "
        "stat -c '%F' /dev/null /dev/full; readlink /dev/stdout";
    const tv::Command c = tv::shell("unshare -m sh -c \"" + script + "\"");
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.out, "6\n6\ncharacter special file\ncharacter special file\n/proc/self/fd/1\n");
    EXPECT_EQ(c.err, "torvelin-data csv: cannot write /dev/full: No space left on device\n");
    const std::string appended = slurp(dir / "got");
    EXPECT_EQ(appended.size(), 7u + 7519u * 96u) << "appended to what standard output already held";
    EXPECT_EQ(appended.rfind("before\n", 0), 0u);
}

TEST(ToolSafety, FullDiskLeavesNoPartOfTheOutputAndSaysWhy) {
    std::string why;
    if (!privateMounts(why)) GTEST_SKIP() << why;
    tv::TempDir dir, data;
    tv::writeObservations(data.path(), dryDays(5));
    const std::string full = (dir / "full").string();
    fs::create_directory(dir / "full");
    const std::string script = "mount -t tmpfs -o size=4k tmpfs " + full + " && cd " + full +
                               " && echo old > kept.VSs && " + DATA + " sample --force -o kept.VSs; echo status $?; " +
                               DATA + " sample -o new.VSs; echo status $?; " + SNAP + " --data " +
                               data.path().string() + " --out " + full + "/snap --keys enter; echo status $?; " + SNAP +
                               " --data " + data.path().string() + " --out " + full +
                               "/snap --scale 8 --keys enter; echo status $?; " + "ls -a . snap; cat kept.VSs";
    const tv::Command c = tv::shell("unshare -m sh -c '" + script + "'");
    EXPECT_EQ(c.err,
              "torvelin-data sample: cannot write kept.VSs: No space left on device\n"
              "torvelin-data sample: cannot write new.VSs: No space left on device\n"
              "torvelin-snap: cannot write " +
                  full +
                  "/snap/frame-000.png: No space left on device\n"
                  "torvelin-snap: cannot write " +
                  full + "/snap/frame-000.png: No space left on device\n");
    EXPECT_EQ(c.out, "status 2\nstatus 2\nstatus 1\nstatus 1\n.:\n.\n..\nkept.VSs\nsnap\n\nsnap:\n.\n..\nold\n")
        << "no temporary file, no partial frame; the old file as it was";
}

// A signal in the middle of writing: the temporary file goes with the run.
TEST(ToolSafety, InterruptedCsvLeavesNoTemporaryFile) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        tv::TempDir dir;
        // Sparse: gigabytes of NUL bytes that cost nothing to make.
        nulFile(dir / "TORVELIN.VSs", 4'000'000'000ULL);
        spit(dir / "out.csv", "old");
        const std::set<std::string> before = listing(dir.path());
        Child child({DATA, "csv", "-o", "out.csv"}, dir.path());
        // Wait until the temporary file holds something, then interrupt.
        bool writing = false;
        for (int i = 0; i < 20000 && !writing; ++i) {
            for (const auto& e : fs::directory_iterator(dir.path())) {
                std::error_code ec;
                if (e.path().filename().string()[0] == '.' && fs::file_size(e.path(), ec) > 0 && !ec) writing = true;
            }
            if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(writing) << "no temporary file appeared";
        kill(child.pid(), sig);
        const Outcome o = child.wait(30);
        EXPECT_FALSE(o.timedOut);
        EXPECT_EQ(o.status, 128 + sig);
        EXPECT_EQ(listing(dir.path()), before);
        EXPECT_EQ(slurp(dir / "out.csv"), "old");
    }
}

// torvelin-snap stopped by a signal in the middle of its frames: it ends at
// once with 128 + the signal, no temporary file stays in the folder, every
// frame there is whole, and the folder is free for the next run.
TEST(ToolSafety, InterruptedSnapLeavesWholeFramesOnly) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        tv::TempDir dir, out;
        tv::writeObservations(dir.path(), tv::days(30));
        Child child({SNAP, "--data", dir.path().string(), "--out", out.path().string(), "--keys", "down*100000"},
                    dir.path());
        auto frames = [&] {
            int n = 0;
            for (const auto& e : fs::directory_iterator(out.path())) n += e.path().extension() == ".png";
            return n;
        };
        for (int i = 0; i < 20000 && frames() < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_GE(frames(), 5) << "no frames appeared";
        kill(child.pid(), sig);
        const Outcome o = child.wait(30);
        EXPECT_FALSE(o.timedOut);
        EXPECT_EQ(o.status, 128 + sig);
        const std::string signature("\x89PNG\r\n\x1a\n", 8);
        const std::string iend("\0\0\0\0IEND\xae\x42\x60\x82", 12);
        for (const auto& e : fs::directory_iterator(out.path())) {
            const std::string name = e.path().filename().string();
            ASSERT_EQ(e.path().extension(), ".png") << name << " stayed behind";
            const std::string png = slurp(e.path());
            EXPECT_TRUE(png.size() > 20 && png.compare(0, 8, signature) == 0 &&
                        png.compare(png.size() - 12, 12, iend) == 0)
                << name << " is not a whole PNG";
        }
        const tv::Command again =
            tv::shell(SNAP + " --data " + dir.path().string() + " --out " + out.path().string() + " --keys right");
        EXPECT_EQ(again.status, 0) << again.err;
    }
}

TEST(ToolSafety, FailedWritesToStandardOutputAreReported) {
    tv::TempDir dir, out;
    tv::writeObservations(dir.path(), dryDays(5));
    struct Case {
        std::vector<std::string> args;
        Stdout to;
        int status;
        std::string err;
    };
    const std::string snapArgs = "--data " + dir.path().string() + " --out " + out.path().string();
    const Case cases[] = {
        {{DATA, "--help"},
         Stdout::Full,
         2,
         "torvelin-data: cannot write to standard output: No space left on device\n"},
        {{DATA, "csv", "--help"},
         Stdout::Closed,
         2,
         "torvelin-data: cannot write to standard output: Bad file descriptor\n"},
        {{DATA, "check"},
         Stdout::Full,
         2,
         "torvelin-data check: cannot write to standard output: No space left on device\n"},
        {{DATA, "csv"}, Stdout::Closed, 2, "torvelin-data csv: cannot write to standard output: Bad file descriptor\n"},
        {{DATA, "summary"},
         Stdout::Full,
         2,
         "torvelin-data summary: cannot write to standard output: No space left on device\n"},
        {{SNAP, "--help"},
         Stdout::Full,
         1,
         "torvelin-snap: cannot write to standard output: No space left on device\n"},
        {{SNAP, "--data", dir.path().string(), "--out", out.path().string(), "--keys", "right"},
         Stdout::Full,
         1,
         "torvelin-snap: cannot write to standard output: No space left on device\n"},
        {{SNAP, "--data", dir.path().string(), "--out", out.path().string(), "--keys", "right"},
         Stdout::Closed,
         1,
         "torvelin-snap: cannot write to standard output: Bad file descriptor\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        const Outcome o = run(c.args, dir.path(), c.to);
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(o.err, c.err);
    }
    // The frame written before the line was lost is a whole PNG, with nothing
    // of the line in it (with standard output closed, a file opened next
    // could take its place).
    const std::string png = slurp(out / "frame-000.png");
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(png.find("beeps="), std::string::npos);
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

// ---- torvelin-snap: its folders and frames ------------------------------------

TEST(ToolSafety, SnapOptionsMissingDoubledOrUnusable) {
    tv::TempDir dir, out;
    tv::writeObservations(dir.path(), dryDays(5));
    spit(dir / "file", "x");
    const std::string d = dir.path().string(), o = out.path().string();
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;
        bool usage;  // a usage error shows the usage after its line
    };
    const Case cases[] = {
        {{SNAP, "--data", d, "--out", o},
         "torvelin-snap: --keys is missing (--keys '' writes the first screen only)",
         true},
        {{SNAP, "--data", d, "--out", o, "--keys", "enter", "--keys", "up"}, "torvelin-snap: --keys given twice", true},
        {{SNAP, "--data", d, "--data", d, "--keys", "up"}, "torvelin-snap: --data given twice", true},
        // An empty name is no folder: not the current one, not TORVELIN.VSs in it.
        {{SNAP, "--data", "", "--out", o, "--keys", "enter"},
         "torvelin-snap: --data takes a folder or a file, not an empty name",
         true},
        {{SNAP, "--data", d, "--out", "", "--keys", "enter"},
         "torvelin-snap: --out takes a folder, not an empty name",
         true},
        {{SNAP, "--data", d, "--out", d + "/file/sub", "--keys", "enter"},
         "torvelin-snap: --out " + d + "/file/sub: Not a directory",
         false},
        {{SNAP, "--data", d, "--out", d + "/file", "--keys", "enter"},
         "torvelin-snap: --out " + d + "/file: Not a directory",
         false},
        {{SNAP, "--data", d + "/none", "--out", o, "--keys", "enter"},
         "torvelin-snap: --data " + d + "/none: No such file or directory",
         false},
        // A file of any name is run through a link; one too short for a record is said of the file itself.
        {{SNAP, "--data", d + "/file", "--out", o, "--keys", "enter"},
         "torvelin-snap: --data " + d + "/file: holds no complete 96-byte record",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const Outcome r = run(c.args, dir.path());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.firstLine);
        if (c.usage) {
            EXPECT_NE(r.err.find("\nusage: torvelin-snap"), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err, c.firstLine + "\n") << "one line, no usage";
        }
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(fs::is_empty(out.path()));
    }
    // --keys '' is a script of no keys: the first screen only.
    const Outcome none = run({SNAP, "--data", d, "--out", o, "--keys", ""}, dir.path());
    EXPECT_EQ(none.status, 0) << none.err;
    EXPECT_EQ(none.out, "frame-000.png\tbeeps=0\nend: keys ran out\n");
}

TEST(ToolSafety, SnapKeysFromAFileWithCrlfLineEnds) {
    tv::TempDir dir, out;
    tv::writeObservations(dir.path(), dryDays(5));
    spit(dir / "keys.txt", "right\r\nenter\r\n");
    const tv::Command c = tv::shell("cd " + dir.path().string() + " && " + SNAP + " --out " + out.path().string() +
                                    " --keys \"$(cat keys.txt)\"");
    EXPECT_EQ(c.status, 0) << c.err;
    EXPECT_EQ(c.out, "frame-000.png\tbeeps=0\nframe-001.png\tbeeps=0\nframe-002.png\tbeeps=0\nend: keys ran out\n");
    // A control byte in an unknown token is shown, not sent to the terminal.
    const tv::Command bad = tv::shell(SNAP + " --data " + dir.path().string() + " --out " + out.path().string() +
                                      " --keys \"$(printf 'up \\033[2J')\"");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.substr(0, bad.err.find('\n')), "torvelin-snap: unknown key token '\\x1B[2J'");
}

TEST(ToolSafety, SnapNeverWritesThroughALinkAndRemovesOnlyItsOwnFrames) {
    tv::TempDir dir, out, elsewhere;
    tv::writeObservations(dir.path(), dryDays(5));
    const fs::path o = out.path();
    spit(elsewhere / "target", "precious");
    // What an earlier, longer run and other programs left in the folder.
    for (const char* n : {"frame-000.png", "frame-1000.png", "frame-1006.png", "frame-7.png", "frame-00012.png"})
        spit(o / n, "earlier frame");
    for (const char* n : {"frame-old.png", "frame-12.png.bak", "notes.txt", "frame-.png", "frame-1a.png"})
        spit(o / n, "not a frame of ours");
    fs::create_directory(o / "frame-999.png");
    fs::create_symlink(elsewhere / "target", o / "frame-001.png");
    fs::create_symlink(elsewhere / "target", o / "frame-002.png");

    // A run that fails before its first frame leaves the folder alone.
    tv::TempDir empty;
    const std::set<std::string> before = listing(o);
    Outcome r = run({SNAP, "--data", empty.path().string(), "--out", o.string(), "--keys", "enter"}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(listing(o), before);

    r = run({SNAP, "--data", dir.path().string(), "--out", o.string(), "--keys", "right"}, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(listing(o), (std::set<std::string>{"frame-000.png", "frame-001.png", "frame-old.png", "frame-12.png.bak",
                                                 "notes.txt", "frame-.png", "frame-1a.png", "frame-999.png/"}));
    EXPECT_EQ(slurp(elsewhere / "target"), "precious");
    EXPECT_EQ(slurp(o / "frame-001.png").substr(1, 3), "PNG");
}

// Waits until `file` exists (up to 20 s).
bool appears(const fs::path& file) {
    for (int i = 0; i < 20000; ++i) {
        if (fs::exists(file)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A --data FILE of any name is opened as it is: nothing is made in the
// temporary folder, so nothing is left there however the run ends, and a
// signal that can be caught leaves no temporary frame either.
TEST(ToolSafety, SnapOnAFileOfAnyNameLeavesNothingWhateverEndsIt) {
    tv::TempDir dir, tmp;
    tv::writeObservations(dir.path(), dryDays(30));
    fs::rename(dir / "TORVELIN.VSs", dir / "other.VSs");
    const std::string data = (dir / "other.VSs").string();
    for (int sig : {0, SIGHUP, SIGPIPE, SIGQUIT, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(sig);
        tv::TempDir out;
        // The main menu's highlight moved for ever: a frame a key.
        Child child({"/usr/bin/env", "TMPDIR=" + tmp.path().string(), SNAP, "--data", data, "--out",
                     out.path().string(), "--keys", sig ? "enter down*1000000" : "enter"},
                    dir.path());
        if (sig) {
            ASSERT_TRUE(appears(out / "frame-0000005.png"));
            kill(child.pid(), sig);
        }
        const Outcome o = child.wait(60);
        EXPECT_EQ(o.status, sig ? 128 + sig : 0) << o.err;
        EXPECT_TRUE(fs::is_empty(tmp.path()))
            << "left in the temporary folder: " << fs::directory_iterator(tmp.path())->path();
        for (const auto& e : fs::directory_iterator(out.path())) {
            const std::string n = e.path().filename().string();
            if (sig != SIGKILL) {
                EXPECT_EQ(n.rfind("frame-", 0), 0u) << n;
            }
        }
    }
}

// The frames of an earlier run go only once the first frame of the new run
// is safely written: a run that cannot write it (here beyond the file size
// limit) leaves them all.
TEST(ToolSafety, SnapKeepsEarlierFramesUntilItsFirstIsWritten) {
    tv::TempDir dir, out;
    tv::writeObservations(dir.path(), dryDays(5));
    for (const char* n : {"frame-000.png", "frame-001.png", "frame-002.png"}) spit(out / n, "earlier frame");
    const std::set<std::string> before = listing(out.path());
    const tv::Command c = tv::shell("cd " + dir.path().string() + " && sh -c 'trap \"\" XFSZ; ulimit -f 1; exec " +
                                    SNAP + " --out " + out.path().string() + " --scale 8 --keys right'");
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.err, "torvelin-snap: cannot write " + (out / "frame-000.png").string() + ": File too large\n");
    EXPECT_EQ(listing(out.path()), before);
    for (const char* n : {"frame-000.png", "frame-001.png", "frame-002.png"})
        EXPECT_EQ(slurp(out / n), "earlier frame");
    // With room, the new frames replace them all.
    const Outcome o = run({SNAP, "--out", out.path().string(), "--keys", ""}, dir.path());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(listing(out.path()), (std::set<std::string>{"frame-000.png"}));
}

// Two runs into one --out would mix their frames: the second is refused
// while the first lasts, and not after it ended, however it ended.
TEST(ToolSafety, SnapRefusesASecondRunIntoAFolderInUse) {
    tv::TempDir dir, out;
    tv::writeObservations(dir.path(), dryDays(30));
    const std::string o = out.path().string();
    Child first({SNAP, "--out", o, "--keys", "enter down*1000000"}, dir.path());
    ASSERT_TRUE(appears(out / "frame-0000002.png"));
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{SNAP, "--out", o, "--keys", "right"},
          {SNAP, "--out", o + "/.", "--screen", "listing", "--date", "1941-06-01"}}) {
        const Outcome second = run(args, dir.path());
        EXPECT_EQ(second.status, 2);
        EXPECT_EQ(second.err,
                  "torvelin-snap: --out " + args[2] + ": in use by another run (the frames of two runs would mix)\n");
        EXPECT_EQ(second.out, "");
    }
    EXPECT_FALSE(fs::exists(out / "listing-1941-06-01.png"));
    kill(first.pid(), SIGKILL);
    first.wait();
    const Outcome after = run({SNAP, "--out", o, "--keys", ""}, dir.path());
    EXPECT_EQ(after.status, 0) << after.err;
    std::set<std::string> frames;
    for (const std::string& n : listing(out.path()))
        if (n.rfind("frame-", 0) == 0) frames.insert(n);
    EXPECT_EQ(frames, (std::set<std::string>{"frame-000.png"}));
}

// A script of 1000 keys or more numbers its frames with as many digits as
// its last frame can need, so that the names sort in the order of the run.
TEST(ToolSafety, SnapFrameNumbersWideEnoughForTheScript) {
    tv::TempDir dir, out;
    tv::writeObservations(dir.path(), dryDays(5));
    const struct {
        std::string keys;
        std::string first;
    } cases[] = {
        // The stop entry ends each run at its third frame; the script could go on.
        {"enter up enter a*995", "frame-000.png"},               // frames up to 998
        {"enter up enter a*996", "frame-000.png"},               // up to 999
        {"enter up enter a*997", "frame-0000.png"},              // up to 1000
        {"enter up ahead:x*5000 enter a*996", "frame-000.png"},  // keys typed ahead are never waited for
        {"enter up enter a*9999999 b*10000000", "frame-00000000.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const Outcome r =
            run({SNAP, "--data", dir.path().string(), "--out", out.path().string(), "--keys", c.keys}, dir.path());
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out.substr(0, r.out.find('\t')), c.first);
    }
}

// ---- memory that does not grow with the input -----------------------------------

// The peak memory of one run of `args` in `dir` (standard output discarded
// through a pipe to nowhere: captured to a file and dropped).
long peakKb(const std::vector<std::string>& args, const fs::path& dir, int wantStatus) {
    const Outcome o = run(args, dir);
    EXPECT_EQ(o.status, wantStatus) << o.err;
    EXPECT_FALSE(o.timedOut);
    return o.peakKb;
}

TEST(ToolMemory, CheckStreamsItsReportWhateverItsLength) {
    tv::TempDir dir;
    // Every record of NUL bytes is about 60 lines of report: 1 MB make 60 MB.
    nulFile(dir / "small", 96 * 10);
    nulFile(dir / "large", 1'000'032);
    const long small = peakKb({DATA, "check", "small"}, dir.path(), 1);
    Child child({DATA, "check", "large"}, dir.path());
    const Outcome large = child.wait();
    EXPECT_EQ(large.status, 1);
    EXPECT_GT(large.out.size(), 50'000'000u) << "the report is whole";
    EXPECT_NE(large.out.find("checked 10417 records\n"), std::string::npos);
    EXPECT_LT(large.peakKb, small + 16 * 1024) << "peak " << large.peakKb << " KB against " << small << " KB";
}

TEST(ToolMemory, LargeFilesAreReadInBlocks) {
    tv::TempDir dir;
    nulFile(dir / "small", 1'000'000);
    nulFile(dir / "large", 48'000'000);  // 48 times as large: far beyond the margin if held whole
    const struct {
        std::vector<std::string> args;
        int status;
    } cases[] = {
        {{DATA, "check", "--max", "3"}, 1},
        {{DATA, "csv", "-o", "/dev/null"}, 1},  // NUL bytes: no date, number or flag of them
        {{DATA, "csv", "--format", "long", "--meta", "meta.json", "-o", "/dev/null"}, 1},
        {{DATA, "summary"}, 1},  // its faults counted as csv counts them
        {{DATA, "xlsx", "-o", "/dev/null"}, 1},
        {{DATA, "csv", "--dammed", "spread", "-o", "/dev/null"}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        auto args = c.args;
        args.push_back("small");
        const long small = peakKb(args, dir.path(), c.status);
        args.back() = "large";
        const long large = peakKb(args, dir.path(), c.status);
        EXPECT_LT(large, small + 16 * 1024) << "peak " << large << " KB against " << small << " KB";
    }
}

// netcdf makes the whole file in memory: within the figure its help gives,
// about 200 bytes a record (the days' values, then the file's image; never
// both whole, never copied again on the way out).
TEST(ToolMemory, NetcdfWithinItsFigureARecord) {
#if defined(__SANITIZE_ADDRESS__)
    // The library grows the file's image by realloc, which AddressSanitizer
    // makes a copy each time: the figure is the plain build's.
    GTEST_SKIP() << "the memory figure is measured without AddressSanitizer";
#endif
    tv::TempDir dir;
    nulFile(dir / "small", 96 * 1000);
    nulFile(dir / "large", 96 * 300'000);
    const Outcome small = run({DATA, "netcdf", "-o", "small.nc", "small"}, dir.path());
    if (small.err.find("built without netCDF") != std::string::npos) GTEST_SKIP() << small.err;
    EXPECT_EQ(small.status, 1) << small.err;
    const Outcome large = run({DATA, "netcdf", "-o", "large.nc", "large"}, dir.path());
    EXPECT_EQ(large.status, 1) << large.err;
    const double perRecord = (large.peakKb - small.peakKb) * 1024.0 / 299'000;
    EXPECT_LT(perRecord, 200) << large.peakKb << " KB against " << small.peakKb << " KB";
    EXPECT_GT(fs::file_size(dir / "large.nc"), 299'000u * 100u) << "the file holds every record";
}

TEST(ToolMemory, SnapHoldsAKeyScriptAsTokensAndCounts) {
    tv::TempDir dir, out;
    tv::writeObservations(dir.path(), dryDays(5));
    const std::vector<std::string> base = {SNAP, "--data", dir.path().string(), "--out", out.path().string(), "--keys"};
    auto args = base;
    args.push_back("enter up enter");  // the stop entry ends the run at its third frame
    const long small = peakKb(args, dir.path(), 0);
    args.back() = "enter up enter a*10000000 a*10000000 a*10000000 a*10000000";
    const long large = peakKb(args, dir.path(), 0);
    EXPECT_LT(large, small + 16 * 1024) << "peak " << large << " KB against " << small << " KB";
}

}  // namespace
