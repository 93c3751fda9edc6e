// Private-profile ini files with the Win32 rules, the program folder, and the COM port map.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <pwd.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/Ini.h"
#include "platform/ProgramFolder.h"
#include "platform/SerialPort.h"
#include "tests/support/FifoTrap.h"
#include "tests/support/OtherUser.h"
#include "tests/support/ScopedProgramFolder.h"

namespace {

namespace fs = std::filesystem;

class IniFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "initest.XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        path = dir + "/Test.ini";
    }
    void TearDown() override { fs::remove_all(dir); }
    void Put(const std::string &text) { std::ofstream(path, std::ios::binary) << text; }
    std::string Text() const {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A write in place keeps its copy aside in the program folder: the test's own, never the user's.
    support::ScopedProgramFolder programFolder;
    std::string dir, path;
};

TEST_F(IniFile, ReadsWithWin32Rules) {
    Put("; comment\r\nstray=1\r\n[LogLevel]\r\n  LOGLEVEL = 3 \r\nName=\"quoted value\"\r\nSingle='x'\r\n"
        "Open=\"half\r\nEmpty=\r\nEq=a=b\r\n[ Other ]\r\nLogLevel=7\r\n[loglevel]\r\nLater=9\r\n");
    struct Case {
        const char *section, *key, *value;
    } cases[] = {
        {"LogLevel", "LogLevel", "3"},
        {"loglevel", "loglevel", "3"},
        {"LogLevel", "Name", "quoted value"},
        {"LogLevel", "Single", "x"},
        {"LogLevel", "Open", "\"half"},
        {"LogLevel", "Empty", ""},
        {"LogLevel", "Eq", "a=b"},
        {"Other", "LogLevel", "7"},
        {"LogLevel", "stray", "dflt"},
        {"LogLevel", "Missing", "dflt"},
        {"Nowhere", "LogLevel", "dflt"},
        {"LogLevel", "; comment", "dflt"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(GetPrivateProfileString(c.section, c.key, "dflt", path), c.value);
    }
    EXPECT_EQ(GetPrivateProfileString("LogLevel", "Missing", "dflt", dir + "/none.ini"), "dflt");
}

TEST_F(IniFile, IntegersFromLeadingDigits) {
    Put("[N]\na=12\nb=12abc\nc=abc\nd=-5\ne= +7\nf=\ng=99999999999\nh=-99999999999\n");
    struct Case {
        const char *key;
        int value;
    } cases[] = {
        // clang-format off
        {"a", 12},
        {"b", 12},
        {"c", 0},
        {"d", -5},
        {"e", 7},
        {"f", 0},
        {"g", 2147483647},
        {"h", -2147483647 - 1},
        {"missing", 42},
        // clang-format on
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetPrivateProfileInt("N", c.key, 42, path), c.value) << c.key;
    EXPECT_EQ(GetPrivateProfileInt("N", "a", 42, dir + "/none.ini"), 42);
}

TEST_F(IniFile, WritesKeepEverythingElse) {
    Put("; keep me\r\n[A]\r\nx=1\r\n; note in A\r\nY = 2\r\n\r\n[B]\r\nz=3\r\n");
    EXPECT_TRUE(WritePrivateProfileString("a", "y", "20", path));    // replaced where it stands
    EXPECT_TRUE(WritePrivateProfileString("A", "new", "n", path));   // appended to its section
    EXPECT_TRUE(WritePrivateProfileString("C", "k", "v", path));     // a new section at the end
    EXPECT_TRUE(WritePrivateProfileString("B", "z", nullptr, path)); // a key deleted
    EXPECT_TRUE(WritePrivateProfileString("B", "gone", nullptr, path));
    EXPECT_EQ(Text(),
              "; keep me\r\n[A]\r\nx=1\r\n; note in A\r\nY=20\r\nnew=n\r\n\r\n[B]\r\n\r\n[C]\r\nk=v\r\n");
    EXPECT_TRUE(WritePrivateProfileString("A", nullptr, nullptr, path)); // a section deleted
    EXPECT_EQ(GetPrivateProfileString("A", "x", "-", path), "-");
    EXPECT_EQ(GetPrivateProfileString("C", "k", "-", path), "v");
    // No temporary file is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(dir))
        ++files;
    EXPECT_EQ(files, 1);
}

TEST_F(IniFile, WriteCreatesTheFileAndFailsCleanly) {
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "1", path));
    EXPECT_EQ(Text(), "[S]\nk=1\n");
    EXPECT_FALSE(WritePrivateProfileString("S", "k", "1", dir + "/no/such/folder/x.ini"));
    // A folder that takes no new file: the file, which the user may write, is written in
    // place (after a copy aside in the program folder), and nothing is left beside it.
    chmod(dir.c_str(), 0500);
    EXPECT_TRUE(WritePrivateProfileString("S", "k", "2", path));
    chmod(dir.c_str(), 0700);
    EXPECT_EQ(Text(), "[S]\nk=2\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// Where the process has a file size limit (ulimit -f) below the settings file's new size, the
// write fails and the program goes on: the limit's signal, which ends a process by default,
// does not end it. The file stays as it was and nothing is left beside it.
TEST_F(IniFile, AWritePastTheFileSizeLimitFailsAndTheProgramRunsOn) {
    Put("[S]\r\nk=1\r\n");
    const pid_t child = fork();
    if (child == 0) {
        signal(SIGXFSZ, SIG_DFL);
        const rlimit small{4096, RLIM_INFINITY};
        setrlimit(RLIMIT_FSIZE, &small);
        const bool written = WritePrivateProfileString("S", "big", std::string(10000, 'v').c_str(), path);
        _exit(written ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Text(), "[S]\r\nk=1\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// A FIFO in place of a settings file reads as no file, at once, and is never written over.
TEST_F(IniFile, AFifoInPlaceOfTheFileIsNeverWaitedOn) {
    support::FifoTrap fifo(path);
    EXPECT_EQ(fifo.Run([&] { return GetPrivateProfileString("PROGRAM", "RANGE", "none", path); }), "none");
    EXPECT_EQ(fifo.Run([&] { return GetPrivateProfileInt("PROGRAM", "RANGE", 7, path); }), 7);
    EXPECT_FALSE(fifo.Run([&] { return WritePrivateProfileString("PROGRAM", "RANGE", "2", path); }));
    EXPECT_TRUE(fs::is_fifo(path));
}

// A settings file that is there but cannot be read reads as defaults and is left as it is:
// written over, it would lose every setting it holds. A missing file is created, and a link
// to a file that reads is written through and stays a link.
TEST_F(IniFile, AFileThatCannotBeReadIsNeverWrittenOver) {
    const std::string settings = "[DEVICE_PORT]\r\nCOM_PORT=3\r\nBAUDRATE=19200\r\n";
    const std::string large = settings + "; " + std::string(4 * 1024 * 1024, '-') + "\r\n";
    const struct Case {
        const char *what;
        std::function<void(const std::string &)> make;
        const char *why; // the reason given, after the path
    } cases[] = {
        {"larger than any settings file", [&](const std::string &p) { std::ofstream(p) << large; },
         "파일이 너무 큽니다(4 MB까지 읽습니다)"},
        {"a folder", [](const std::string &p) { fs::create_directory(p); }, "일반 파일이 아닙니다"},
        {"a link to a folder",
         [&](const std::string &p) {
             fs::create_directory(dir + "/elsewhere");
             fs::create_symlink(dir + "/elsewhere", p);
         },
         "일반 파일이 아닙니다"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir);
        fs::create_directory(dir);
        const std::string &file = path;
        c.make(file);
        const auto kind = fs::symlink_status(file).type();
        const auto size = fs::is_regular_file(file) ? fs::file_size(file) : 0;

        EXPECT_EQ(GetPrivateProfileInt("DEVICE_PORT", "COM_PORT", 0, file), 0);
        std::string why;
        EXPECT_FALSE(platform::IniFileReadable(file, &why));
        EXPECT_EQ(why.find(file + ": " + c.why), 0u) << why;
        EXPECT_FALSE(WritePrivateProfileString("DEVICE_PORT", "COM_PORT", "0", file));
        EXPECT_FALSE(WritePrivateProfileString("PROGRAM", nullptr, nullptr, file));
        EXPECT_EQ(fs::symlink_status(file).type(), kind);
        if (size) {
            EXPECT_EQ(fs::file_size(file), size);
        }
    }

    fs::remove_all(dir);
    fs::create_directory(dir);
    EXPECT_TRUE(platform::IniFileReadable(path));
    EXPECT_TRUE(WritePrivateProfileString("DEVICE_PORT", "COM_PORT", "3", path));
    const std::string link = dir + "/link.ini";
    fs::create_symlink(path, link);
    EXPECT_TRUE(platform::IniFileReadable(link));
    EXPECT_TRUE(WritePrivateProfileString("DEVICE_PORT", "BAUDRATE", "19200", link));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Text(), "[DEVICE_PORT]\nCOM_PORT=3\nBAUDRATE=19200\n");
}

// A file the user may not read is left as it is too. Run as the user nobody, since root
// reads every file.
TEST_F(IniFile, AFileTheUserMayNotReadIsNeverWrittenOver) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to run a child as the user nobody";
    Put("[DEVICE_PORT]\nCOM_PORT=3\n");
    const passwd *pw = ::getpwnam("nobody");
    ASSERT_NE(pw, nullptr);
    ASSERT_EQ(::chown(dir.c_str(), pw->pw_uid, pw->pw_gid), 0);
    ASSERT_EQ(::chown(path.c_str(), pw->pw_uid, pw->pw_gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0200), 0);
    // The file is there for the user, only not readable: not hidden behind a private TMPDIR.
    const support::FolderForOtherUser reach(dir);
    if (!reach.WhyNot().empty())
        GTEST_SKIP() << "the user nobody cannot reach the test's folder: " << reach.WhyNot();
    const std::string reached = reach.Reach(path);
    const pid_t child = ::fork();
    if (child == 0) {
        if (!support::BecomeUser({pw->pw_uid, pw->pw_gid}))
            ::_exit(10);
        if (::access(reached.c_str(), F_OK) != 0)
            ::_exit(14);
        if (GetPrivateProfileInt("DEVICE_PORT", "COM_PORT", 0, reached) != 0)
            ::_exit(11);
        if (platform::IniFileReadable(reached))
            ::_exit(12);
        ::_exit(WritePrivateProfileString("DEVICE_PORT", "BAUDRATE", "19200", reached) ? 13 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Text(), "[DEVICE_PORT]\nCOM_PORT=3\n");
}

TEST_F(IniFile, WideFormsMatchTheNarrowOnes) {
    EXPECT_TRUE(WritePrivateProfileString(L"설정", L"이름", L"값 1", CString(path.c_str())));
    EXPECT_EQ(GetPrivateProfileString("설정", "이름", "", path), "값 1");
    EXPECT_EQ(GetPrivateProfileString(L"설정", L"이름", L"", CString(path.c_str())).str(), L"값 1");
    EXPECT_EQ(GetPrivateProfileInt(L"설정", L"없음", 5, CString(path.c_str())), 5);
}

class Env {
public:
    Env(const char *name, const char *value) : m_name(name) {
        if (const char *old = std::getenv(name))
            m_old = old;
        m_had = std::getenv(name) != nullptr;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Env() {
        if (m_had)
            setenv(m_name.c_str(), m_old.c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }

private:
    std::string m_name, m_old;
    bool m_had = false;
};

TEST_F(IniFile, ProgramFolderFromTheEnvironment) {
    {
        Env home("TABRINO_HOME", (dir + "/home/").c_str());
        EXPECT_EQ(platform::ProgramFolder(false), dir + "/home");
        EXPECT_FALSE(fs::exists(dir + "/home")) << "only looked up";
        EXPECT_EQ(platform::ProgramFile("Inkroll.ini"), dir + "/home/Inkroll.ini");
        EXPECT_TRUE(fs::is_directory(dir + "/home"));
    }
    {
        Env home("TABRINO_HOME", nullptr);
        Env config("XDG_CONFIG_HOME", (dir + "/cfg").c_str());
        EXPECT_EQ(platform::ProgramFolder(), dir + "/cfg/tabrino");
        EXPECT_TRUE(fs::is_directory(dir + "/cfg/tabrino"));
    }
    {
        Env home("TABRINO_HOME", "");
        Env config("XDG_CONFIG_HOME", nullptr);
        Env user("HOME", (dir + "/user").c_str());
        EXPECT_EQ(platform::ProgramFolder(), dir + "/user/.config/tabrino");
    }
}

TEST_F(IniFile, ComPortsMapToDevices) {
    Env home("TABRINO_HOME", dir.c_str());
    std::ofstream(dir + "/Inkroll.ini") << "[ComPorts]\ncom3=/dev/ttyUSB0\n";
    EXPECT_EQ(platform::SerialPort::DevicePath(3), "/dev/ttyUSB0");
    EXPECT_EQ(platform::SerialPort::DevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(platform::SerialPort::DevicePath(12), "/dev/ttyS11");
}

TEST(SerialPortTest, ClosedPortAnswersWithoutADescriptor) {
    platform::SerialPort port;
    EXPECT_TRUE(port.DsrReady());
    EXPECT_FALSE(port.Write("x", 1, 10));
    EXPECT_EQ(port.InputWaiting(), -1);
    port.Close(10);
    EXPECT_FALSE(port.Configure({}));
    EXPECT_FALSE(platform::SerialPort::BaudSupported(57600));
    EXPECT_TRUE(platform::SerialPort::BaudSupported(115200));
}

} // namespace
