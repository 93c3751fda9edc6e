#include <gtest/gtest.h>

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <pwd.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/EntityFactory.h"
#include "core/TabrinoDoc.h"
#include "objects/Utility.h"
#include "platform/TextCodec.h"
#include "tests/support/DieAtCall.h"
#include "tests/support/EndedProcess.h"
#include "tests/support/OtherUser.h"
#include "tests/support/ScopedProgramFolder.h"
#include "tests/support/TestEntity.h"

namespace fs = std::filesystem;

namespace {

class FakePrompt : public CDocumentPrompt {
public:
    void ShowMessage(const CString &text) override { messages.push_back(text); }
    int AskYesNoCancel(const CString &text) override {
        questions.push_back(text);
        return answer;
    }
    int AskYesNo(const CString &text) override {
        yesNoQuestions.push_back(text);
        return yesNoAnswer;
    }
    BOOL AskSavePath(const CString &, CString &path) override {
        ++pathQuestions;
        path = savePath;
        return !savePath.IsEmpty();
    }

    std::vector<CString> messages;
    std::vector<CString> questions;
    std::vector<CString> yesNoQuestions;
    int answer = IDCANCEL;
    int yesNoAnswer = IDNO;
    CString savePath;
    int pathQuestions = 0;
};

std::string Bytes(const std::wstring &text) {
    return platform::WideToUtf16Le(text);
}

std::string ReadFile(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path &p, const std::string &bytes) {
    std::ofstream out(p, std::ios::binary);
    out << bytes;
}

// What a child process said (its body's result) and how it ended (waitpid's status).
struct ChildOutcome {
    std::string said;
    int status = 0;
    bool EndedNormally() const { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// Runs body in a child process, which ends when body returns.
ChildOutcome InChild(const std::function<std::string()> &body) {
    ChildOutcome outcome;
    int out[2];
    if (::pipe(out) != 0)
        return {"no pipe", -1};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(out[0]);
        const std::string said = body();
        (void)!::write(out[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(out[1]);
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        outcome.said.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    ::waitpid(child, &outcome.status, 0);
    return outcome;
}

// A line of the test type at whole pixels: inches with six decimals, as a file holds them.
std::wstring ObjectLine(const wchar_t *payload, int group = 0) {
    TestEntity obj;
    obj.SetRect(96, 48, 192, 144);
    obj.SetGroup(group);
    obj.payload = payload;
    return obj.ToLine().str();
}

class Document : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEntityType(L"test", &TestEntity::CreateFromLine);
        g_screenDpi = 96;
        std::string tmpl = (fs::temp_directory_path() / "tabrino-doc-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        doc.SetPrompt(&prompt);
    }
    void TearDown() override {
        RegisterEntityType(L"test", nullptr);
        fs::remove_all(dir);
    }

    CString PathOf(const char *name) const { return CString((dir / name).string()); }

    TestEntity *AddObject(int side, const wchar_t *payload, int group = 0) {
        auto *obj = new TestEntity;
        obj->SetRect(96, 48, 192, 144);
        obj->payload = payload;
        obj->SetGroup(group);
        doc.GetSide(side).Add(obj);
        return obj;
    }

    CString Payloads(int side) {
        CString s;
        CDiagramEntityContainer &c = doc.GetSide(side);
        for (int i = 0; i < c.GetSize(); ++i) {
            if (i)
                s += L"|";
            s += static_cast<TestEntity *>(c.GetAt(i))->payload;
        }
        return s;
    }

    // Why the user nobody cannot make links in a shared sticky folder of the test's (as the
    // system's temporary folder): that needs root, and a way for nobody into the test's folder.
    // Empty when it can; the folder is then `shared`.
    std::string WhyNobodyCannotPlantLinks() {
        if (::geteuid() != 0)
            return "needs root to make a link as the user nobody";
        ::chmod(dir.c_str(), 0755);
        reach = std::make_unique<support::FolderForOtherUser>(dir.string());
        if (!reach->WhyNot().empty())
            return "the user nobody cannot reach the test's folder: " + reach->WhyNot();
        shared = dir / "shared";
        fs::create_directory(shared);
        ::chmod(shared.c_str(), 01777);
        return std::string();
    }

    // A link to target made by the user nobody, in a child process.
    bool PlantLinkAsNobody(const fs::path &target, const fs::path &link) {
        const support::User nobody = support::Nobody();
        return InChild([&]() -> std::string {
                   return support::BecomeUser(nobody) &&
                                  ::symlink(target.c_str(), reach->Reach(link.string()).c_str()) == 0
                              ? "made"
                              : "";
               }).said == "made";
    }

    fs::path dir;
    FakePrompt prompt;
    CTabrinoDoc doc;
    fs::path shared;
    std::unique_ptr<support::FolderForOtherUser> reach;
};

// The file is byte for byte: UTF-16LE without byte-order mark, CR LF after every line,
// a point as decimal separator whatever the process locale says.
TEST_F(Document, WriterIsByteExactUnderACommaLocale) {
    // A comma locale for this process only: the system one if present, else one built here.
    const char *previous = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = previous ? previous : "C";
    bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    if (!comma) {
        const fs::path locales = dir / "locales";
        fs::create_directories(locales);
        const std::string cmd =
            "localedef -c -i de_DE -f UTF-8 " + (locales / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
        [[maybe_unused]] const int rc = std::system(cmd.c_str()); // warnings give a non-zero status
        ::setenv("LOCPATH", locales.c_str(), 1);
        comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    }
    if (comma) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", 1.5);
        EXPECT_EQ(std::string(buf), "1,5"); // the locale really writes commas
    }

    doc.GetSide(0).SetPaperSize(CSize(295, 378));
    TestEntity *obj = AddObject(0, L"a,b");
    obj->SetRect(48, 24, 144, 120);
    obj->SetTitle(L"t:1");
    obj->SetGroup(2);
    AddObject(1, L"back side is not written");

    const CString path = PathOf("label.LID");
    const BOOL saved_ok = doc.OnSaveDocument(path);
    std::setlocale(LC_NUMERIC, saved.c_str());
    ::unsetenv("LOCPATH");
    ASSERT_TRUE(saved_ok);

    const std::string expected =
        Bytes(L"Tabrino_Format_Version:1.00\r\n"
              L"paper:295,378;\r\n"
              L"test:0.500000,0.250000,1.500000,1.250000,t\\colon1,,2,a\\commab;\r\n");
    EXPECT_EQ(ReadFile(fs::path(path.ToUtf8())), expected);
    if (!comma)
        GTEST_SKIP() << "no comma locale could be made; the point was checked under C only";
}

TEST_F(Document, SavedFileReadsBackWithTheSameObjectsAndOrder) {
    doc.GetSide(0).SetPaperSize(CSize(400, 300));
    AddObject(0, L"first", 4);
    AddObject(0, std::wstring(100000, L'x').c_str()); // one long line, written whole
    AddObject(0, L"𝄞 한글 | # : ; , \\ end", 4);
    const CString path = PathOf("a.LID");
    ASSERT_TRUE(doc.OnSaveDocument(path));

    CTabrinoDoc other(&prompt);
    ASSERT_TRUE(other.OnOpenDocument(path));
    CDiagramEntityContainer &s = other.GetSide(0);
    ASSERT_EQ(s.GetSize(), 3);
    EXPECT_EQ(static_cast<TestEntity *>(s.GetAt(0))->payload, CString(L"first"));
    EXPECT_EQ(static_cast<TestEntity *>(s.GetAt(1))->payload.GetLength(), 100000);
    EXPECT_EQ(static_cast<TestEntity *>(s.GetAt(2))->payload, CString(L"𝄞 한글 | # : ; , \\ end"));
    EXPECT_EQ(s.GetAt(2)->GetGroup(), 4);
    EXPECT_EQ(s.GetAt(0)->GetRect(), CRect(96, 48, 192, 144));
    EXPECT_EQ(s.GetPaperSize(), CSize(400, 300));
    EXPECT_EQ(other.GetSide(1).GetSize(), 0);
    EXPECT_EQ(other.GetPathName(), path);
    EXPECT_EQ(other.GetTitle(), CString(L"a.LID"));
    EXPECT_TRUE(prompt.messages.empty());
}

struct ReadCase {
    const char *what;
    std::wstring text;
    CSize paper0, paper1; // the sides start at 500 x 600 and 700 x 800
    const wchar_t *side0, *side1;
    bool paperMessage;
    int unreadLines = 0; // told once, after the paper message
};

// The one message after an open that left lines out: how many, and what a save then does.
bool TellsUnreadLines(const CString &message, int count) {
    return message.Find(FormatString(L"%d줄을 읽지 못해", count)) >= 0 &&
           message.Find(L"저장하면 화면에 보이는 내용만 저장됩니다.") >= 0;
}

class Reader : public Document, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(Reader, Table) {
    const ReadCase &c = GetParam();
    doc.GetSide(0).SetPaperSize(CSize(500, 600));
    doc.GetSide(1).SetPaperSize(CSize(700, 800));
    AddObject(0, L"old");
    doc.GetSide(0).SetModified(FALSE);

    const CString path = PathOf("read.LID");
    WriteFile(fs::path(path.ToUtf8()), Bytes(c.text));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.GetSide(0).GetPaperSize(), c.paper0);
    EXPECT_EQ(doc.GetSide(1).GetPaperSize(), c.paper1);
    EXPECT_EQ(Payloads(0), CString(c.side0));
    EXPECT_EQ(Payloads(1), CString(c.side1));
    ASSERT_EQ(prompt.messages.size(), size_t(c.paperMessage) + size_t(c.unreadLines > 0));
    if (c.paperMessage) {
        EXPECT_EQ(prompt.messages[0], CString(L"용지 크기를 알 수 없습니다."));
    }
    if (c.unreadLines > 0) {
        EXPECT_TRUE(TellsUnreadLines(prompt.messages.back(), c.unreadLines))
            << prompt.messages.back().ToUtf8();
    }
    EXPECT_FALSE(doc.GetSide(0).IsModified());
    EXPECT_FALSE(doc.GetSide(1).IsModified());
}

const std::wstring A = ObjectLine(L"a"), B = ObjectLine(L"b"), C = ObjectLine(L"c"), D = ObjectLine(L"d"),
                   E = ObjectLine(L"e");

INSTANTIATE_TEST_SUITE_P(
    Files, Reader,
    ::testing::Values(
        ReadCase{"plain",
                 L"Tabrino_Format_Version:1.00\r\npaper:300,400;\r\n" + A + L"\r\n" + B + L"\r\n",
                 {300, 400},
                 {700, 800},
                 L"a|b",
                 L"",
                 false},
        ReadCase{"header ignored",
                 L"anything at all\r\npaper:300,400;\r\n" + A + L"\r\n",
                 {300, 400},
                 {700, 800},
                 L"a",
                 L"",
                 false},
        ReadCase{"no paper line",
                 L"H\r\nsomething else\r\n" + A + L"\r\n",
                 {500, 600},
                 {700, 800},
                 L"a",
                 L"",
                 true,
                 1},
        ReadCase{"malformed paper line keeps the paper without a word",
                 L"H\r\npaper:1;\r\n" + A + L"\r\n",
                 {500, 600},
                 {700, 800},
                 L"a",
                 L"",
                 false},
        ReadCase{"paper of zero", L"H\r\npaper:0,0;\r\n" + A + L"\r\n", {0, 0}, {700, 800}, L"a", L"", false},
        ReadCase{"huge paper",
                 L"H\r\npaper:99999999999,-4;\r\n",
                 {core::kMaxPaperPixels, 0},
                 {700, 800},
                 L"",
                 L"",
                 false},
        ReadCase{"header only", L"H\r\n", {500, 600}, {700, 800}, L"", L"", true},
        ReadCase{"empty line ends the load",
                 L"H\r\npaper:1,2;\r\n" + A + L"\r\n\r\n" + B + L"\r\n" + C + L"\r\n",
                 {1, 2},
                 {700, 800},
                 L"a",
                 L"",
                 false,
                 2},
        ReadCase{"extra paper lines",
                 L"H\r\npaper:1,2;\r\n" + A + L"\r\npaper:3,4;\r\n" + B + L"\r\npaper:5,6;\r\n" + C +
                     L"\r\npaper:7,8;\r\n" + D + L"\r\npaper:9,10;\r\n" + E + L"\r\n",
                 {5, 6},
                 {9, 10},
                 L"a|b",
                 L"c|d|e",
                 false},
        ReadCase{"LF line ends and no final line end",
                 L"H\npaper:1,2;\n" + A + L"\n" + B,
                 {1, 2},
                 {700, 800},
                 L"a|b",
                 L"",
                 false},
        ReadCase{"unknown and malformed lines dropped",
                 L"H\r\npaper:1,2;\r\nwidget:1,2,3,4,,,0;\r\ntest:1,2;\r\ntest:inf,0,1,1,,,0,x;\r\n" + A +
                     L"\r\n",
                 {1, 2},
                 {700, 800},
                 L"a",
                 L"",
                 false,
                 3},
        ReadCase{"no paper line and a line of no type",
                 L"H\r\n" + A + L"\r\nno type\r\n" + B + L"\r\n",
                 {500, 600},
                 {700, 800},
                 L"b",
                 L"",
                 true,
                 2},
        ReadCase{"surrogate pairs",
                 L"H\r\npaper:1,2;\r\n" + ObjectLine(L"𝄞😀") + L"\r\n",
                 {1, 2},
                 {700, 800},
                 L"𝄞😀",
                 L"",
                 false}),
    [](const ::testing::TestParamInfo<ReadCase> &info) {
        std::string n = info.param.what;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST_F(Document, DamagedUtf16NeverCrashesAndKeepsWhatIsReadable) {
    std::string bytes = Bytes(L"H\r\npaper:1,2;\r\n" + A + L"\r\n");
    std::string lone = Bytes(L"test:1,1,2,2,,,0,x");
    lone += std::string("\x00\xD8", 2); // a high surrogate with nothing after it
    lone += Bytes(L"y;\r\n");
    bytes += lone;
    bytes += Bytes(L"\xDC00") + Bytes(L"\r\n"); // a lone low surrogate line
    bytes += std::string(1, 'Z');               // odd byte count
    const CString path = PathOf("damaged.LID");
    WriteFile(fs::path(path.ToUtf8()), bytes);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(doc.GetSide(0).GetSize(), 2);
    EXPECT_EQ(Payloads(0), CString(L"a|x\xFFFDy"));
}

// The lines of a file are those of its text: its bytes decoded (a surrogate pair is one
// character, a lone half or an odd last byte U+FFFD), its NULs left out, then split where a
// line ends at LF or at CR together with the character after it. Each case puts its bytes
// between a line of "a" and the end of the file.
struct LineBytesCase {
    const char *what;
    std::string bytes;
    const wchar_t *payloads;
    int unreadLines;
};

class LineBytes : public Document, public ::testing::WithParamInterface<LineBytesCase> {};

std::string Unit(unsigned u) {
    return std::string{static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
}
// A line of the test type whose payload is given as bytes, without its line end.
std::string PayloadLine(const std::string &payload) {
    std::wstring head = ObjectLine(L"");
    head.pop_back(); // the ";"
    return Bytes(head) + payload + Bytes(L";");
}
const std::string kNul = Unit(0), kCr = Unit(L'\r'), kLf = Unit(L'\n'), kHigh = Unit(0xD834),
                  kLow = Unit(0xDD1E);

TEST_P(LineBytes, ReadAsTheTextTheyDecodeTo) {
    const LineBytesCase &c = GetParam();
    const CString path = PathOf("bytes.LID");
    WriteFile(fs::path(path.ToUtf8()), Bytes(L"H\r\npaper:1,2;\r\n" + A) + c.bytes);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(Payloads(0), CString(c.payloads));
    if (c.unreadLines > 0) {
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_TRUE(TellsUnreadLines(prompt.messages[0], c.unreadLines)) << prompt.messages[0].ToUtf8();
    } else {
        EXPECT_TRUE(prompt.messages.empty());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, LineBytes, ::testing::Values(
    LineBytesCase{"a CR takes the whole surrogate pair after it", kCr + kHigh + kLow + Bytes(B), L"a|b", 0},
    LineBytesCase{"a NUL after a CR is no character", kCr + kNul + Unit('X') + Bytes(B), L"a|b", 0},
    LineBytesCase{"NULs between the line ends count for nothing", kCr + kLf + kNul + kNul + Bytes(B) + kNul + kCr + kLf, L"a|b", 0},
    LineBytesCase{"a NUL between the halves of a pair leaves two halves", kCr + kLf + PayloadLine(kHigh + kNul + kLow), L"a|\xFFFD\xFFFD", 0},
    LineBytesCase{"a pair in a line is one character", kCr + kLf + PayloadLine(kHigh + kLow), L"a|\U0001D11E", 0},
    LineBytesCase{"an odd last byte is the character a CR takes", kCr + "Z", L"a", 0},
    LineBytesCase{"CR CR LF ends the read at an empty line", kCr + kCr + kLf + Bytes(B) + kCr + kLf, L"a", 1},
    LineBytesCase{"halves out of order and before a line end stand alone", kCr + kLf + PayloadLine(kLow + kHigh) + kCr + kLf + Bytes(B), L"a|\xFFFD\xFFFD|b", 0}),
    [](const ::testing::TestParamInfo<LineBytesCase> &info) {
        std::string n = info.param.what;
        for (char &ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });
// clang-format on

TEST_F(Document, GroupIdsAfterLoadingMovePastTheFile) {
    const CString path = PathOf("groups.LID");
    WriteFile(fs::path(path.ToUtf8()), Bytes(L"H\r\npaper:1,2;\r\n" + ObjectLine(L"a", 5000) + L"\r\n" +
                                             ObjectLine(L"b", 5000) + L"\r\n"));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_GT(GetNewGroupId(), 5000);
}

TEST_F(Document, EmptyFileOpensAsAnEmptyLabel) {
    doc.GetSide(0).SetPaperSize(CSize(10, 20));
    AddObject(0, L"old");
    AddObject(1, L"old back");
    doc.GetSide(0).SetModified(FALSE);
    doc.GetSide(1).SetModified(FALSE);
    const CString path = PathOf("empty.LID");
    WriteFile(fs::path(path.ToUtf8()), "");
    ASSERT_TRUE(doc.OnOpenDocument(path));
    EXPECT_EQ(doc.GetSide(0).GetSize(), 0);
    EXPECT_EQ(doc.GetSide(1).GetSize(), 0);
    EXPECT_EQ(doc.GetSide(0).GetPaperSize(), CSize(10, 20));
    EXPECT_EQ(doc.GetPathName(), path);
    EXPECT_TRUE(prompt.messages.empty());
}

struct ExtensionCase {
    const char *name;
    bool opens;
};

class Extension : public Document, public ::testing::WithParamInterface<ExtensionCase> {};

TEST_P(Extension, OnlyTheLastThreeLettersCount) {
    const CString path = PathOf(GetParam().name);
    WriteFile(fs::path(path.ToUtf8()), Bytes(L"H\r\npaper:1,2;\r\n"));
    EXPECT_EQ(doc.OnOpenDocument(path), GetParam().opens) << GetParam().name;
    if (!GetParam().opens) {
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0], CString(L"Unknown File Type."));
        EXPECT_TRUE(doc.GetPathName().IsEmpty());
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, Extension,
    ::testing::Values(
        ExtensionCase{"a.LID", true},
        ExtensionCase{"a.lid", true},
        ExtensionCase{"a.LiD", true},
        ExtensionCase{"aLID", true},
        ExtensionCase{"a.txt", false},
        ExtensionCase{"a.LIDX", false},
        ExtensionCase{"ID", false},
        ExtensionCase{"a.LI", false}));
// clang-format on

// Failed loads: nothing the user had changes, and the message says in the interface's words
// which file could not be read and why (the bound of a label file with its size).
TEST_F(Document, FailedLoadLeavesEverythingAsItWasAndSaysWhy) {
    doc.GetSide(0).SetPaperSize(CSize(10, 20));
    AddObject(0, L"mine");
    const CString mine = PathOf("mine.LID");
    ASSERT_TRUE(doc.OnSaveDocument(mine));
    AddObject(0, L"unsaved"); // side 0 modified again
    prompt.answer = IDNO;

    const bool root = ::geteuid() == 0;
    const struct Case {
        const char *name;
        std::function<void(const std::string &)> make;
        const wchar_t *why;
    } cases[] = {
        {"missing.LID", [](const std::string &) {}, L"파일이나 폴더가 없습니다"},
        {"folder.LID", [](const std::string &p) { fs::create_directories(p); },
         L"일반 파일이 아닙니다(폴더, 파이프, 장치 같은 것입니다)"},
        {"fifo.LID", [](const std::string &p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         L"일반 파일이 아닙니다(폴더, 파이프, 장치 같은 것입니다)"},
        {"large.LID",
         [](const std::string &p) {
             std::ofstream(p, std::ios::binary) << "x";
             fs::resize_file(p, core::kMaxLabelFileBytes + 1); // sparse: takes no disk
         },
         L"파일이 너무 큽니다(64 MB까지 읽습니다)"},
        // Root reads whatever the mode says.
        {"locked.LID",
         [](const std::string &p) {
             std::ofstream(p, std::ios::binary) << "x";
             fs::permissions(p, fs::perms::none);
         },
         root ? nullptr : L"접근 권한이 없습니다"},
    };
    for (const Case &c : cases) {
        if (!c.why)
            continue;
        SCOPED_TRACE(c.name);
        const CString bad = PathOf(c.name);
        c.make(bad.ToUtf8());
        prompt.messages.clear();
        EXPECT_FALSE(doc.OnOpenDocument(bad));
        EXPECT_EQ(Payloads(0), CString(L"mine|unsaved"));
        EXPECT_EQ(doc.GetPathName(), mine);
        EXPECT_EQ(doc.GetTitle(), CString(L"mine.LID"));
        EXPECT_TRUE(doc.GetSide(0).IsModified());
        EXPECT_FALSE(doc.IsModified());
        EXPECT_EQ(doc.GetSide(0).GetPaperSize(), CSize(10, 20));
        ASSERT_EQ(prompt.messages.size(), 1u);
        EXPECT_EQ(prompt.messages[0], L"문서를 열지 못했습니다.\n" + bad + L": " + c.why);
    }
}

TEST_F(Document, FailedSaveKeepsFlagsAndThePathAndTellsTheUser) {
    AddObject(0, L"a");
    const CString nowhere = PathOf("no/such/folder/x.LID");
    EXPECT_FALSE(doc.OnSaveDocument(nowhere));
    EXPECT_TRUE(doc.GetSide(0).IsModified());
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0], L"문서를 저장하지 못했습니다.\n" + nowhere + L": 파일이나 폴더가 없습니다");

    // A folder in the way of the target: the rename fails and the folder is untouched.
    const CString folder = PathOf("folder.LID");
    fs::create_directories(fs::path(folder.ToUtf8()) / "inside");
    EXPECT_FALSE(doc.OnSaveDocument(folder));
    EXPECT_TRUE(fs::is_directory(fs::path(folder.ToUtf8()) / "inside"));
    EXPECT_TRUE(doc.GetSide(0).IsModified());
}

// Where the process has a file size limit (ulimit -f) below the label's size, the save fails
// with its reason in words and the program goes on (the limit's signal, which ends a process by
// default, does not end it): the old file stays whole, nothing is left beside it, and the label
// is still to be saved. Through a rename, and in place (a label with a second name). In a
// child process, which takes the signal as a process does by default.
TEST_F(Document, ASaveOverTheFileSizeLimitFailsInWordsAndTheProgramRunsOn) {
    for (const bool secondName : {false, true}) {
        SCOPED_TRACE(secondName ? "in place" : "through a rename");
        const fs::path folder = dir / (secondName ? "in place" : "rename");
        fs::create_directory(folder);
        const CString path((folder / "keep.LID").string());
        doc.GetSide(0).Clear();
        AddObject(0, L"small");
        ASSERT_TRUE(doc.OnSaveDocument(path));
        const std::string before = ReadFile(path.ToUtf8());
        if (secondName)
            fs::create_hard_link(path.ToUtf8(), folder / "second.LID");
        AddObject(0, std::wstring(20000, L'y').c_str());

        const ChildOutcome saving = InChild([&] {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit noCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &noCore);
            const rlimit small{4096, RLIM_INFINITY};
            ::setrlimit(RLIMIT_FSIZE, &small);
            prompt.messages.clear();
            std::string said = doc.OnSaveDocument(path) ? "saved" : "";
            for (const CString &message : prompt.messages)
                said += message.ToUtf8();
            if (!doc.GetSide(0).IsModified())
                said += " (no longer to be saved)";
            return said;
        });
        EXPECT_TRUE(saving.EndedNormally()) << "ended by signal " << WTERMSIG(saving.status);
        EXPECT_EQ(saving.said,
                  "문서를 저장하지 못했습니다.\n" + path.ToUtf8() +
                      ": 이 프로그램의 파일 크기 제한(ulimit -f, 4 KB)을 넘는 파일은 쓸 수 없습니다");
        EXPECT_EQ(ReadFile(path.ToUtf8()), before);
        EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
                  secondName ? 2 : 1);
    }
}

TEST_F(Document, SaveKeepsThePermissionsOfTheFileItReplaces) {
    const CString path = PathOf("perm.LID");
    WriteFile(fs::path(path.ToUtf8()), "old");
    fs::permissions(fs::path(path.ToUtf8()),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    AddObject(0, L"a");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    EXPECT_EQ(fs::status(fs::path(path.ToUtf8())).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A read-only label is replaced only when its owner agrees to it, and stays read-only; another
// user's read-only label is refused with a message, since replacing it would make it the
// saver's. Saved by the user nobody in a child process: root may write every file.
TEST_F(Document, AReadOnlyLabelIsReplacedOnlyWhenItsOwnerAgrees) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to save as the user nobody";
    const passwd *pw = ::getpwnam("nobody");
    ASSERT_NE(pw, nullptr);
    const uid_t nobody = pw->pw_uid;
    const gid_t nogroup = pw->pw_gid;
    ASSERT_EQ(::chmod(dir.c_str(), 0777), 0);
    const support::FolderForOtherUser reach(dir.string());
    if (!reach.WhyNot().empty())
        GTEST_SKIP() << "the user nobody cannot reach the test's folder: " << reach.WhyNot();
    const std::string old = Bytes(L"H\r\npaper:1,2;\r\n");
    const struct Case {
        const char *name;
        uid_t owner;
        int answer;
        const char *outcome; // saved, asked, told, still modified
    } cases[] = {
        {"mine.LID", nobody, IDNO, "0 1 0 1"},
        {"agreed.LID", nobody, IDYES, "1 1 0 0"},
        {"theirs.LID", 0, IDYES, "0 0 1 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CString path = PathOf(c.name);
        const std::string file = path.ToUtf8();
        WriteFile(file, old);
        ASSERT_EQ(::chown(file.c_str(), c.owner, c.owner ? nogroup : 0), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);

        const ChildOutcome saving = InChild([&]() -> std::string {
            if (!support::BecomeUser({nobody, nogroup}))
                return "could not become the user nobody";
            prompt.yesNoAnswer = c.answer;
            AddObject(0, L"new");
            const BOOL saved = doc.OnSaveDocument(CString(reach.Reach(path.ToUtf8())));
            CString said =
                FormatString(L"%d %d %d %d\n", saved, static_cast<int>(prompt.yesNoQuestions.size()),
                             static_cast<int>(prompt.messages.size()), doc.GetSide(0).IsModified());
            for (const CString &q : prompt.yesNoQuestions)
                said += q + L"\n";
            for (const CString &m : prompt.messages)
                said += m + L"\n";
            return said.ToUtf8();
        });
        ASSERT_TRUE(saving.EndedNormally()) << saving.said;
        const std::string &said = saving.said;

        EXPECT_EQ(said.substr(0, said.find('\n')), c.outcome) << said;
        const bool saved = c.outcome[0] == '1', asked = c.outcome[2] == '1', told = c.outcome[4] == '1';
        const std::string question =
            std::string(c.name) +
            " 파일은 읽기 전용입니다.\n바꾸어 저장하시겠습니까? 저장한 뒤에도 읽기 전용으로 남습니다.";
        const std::string refusal =
            std::string(c.name) +
            " 파일은 다른 사용자의 읽기 전용 파일이라 저장할 수 없습니다.\n다른 이름으로 저장하십시오.";
        EXPECT_EQ(said.find(question) != std::string::npos, asked) << said;
        EXPECT_EQ(said.find(refusal) != std::string::npos, told) << said;
        EXPECT_EQ(ReadFile(file) != old, saved);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        EXPECT_EQ(st.st_uid, c.owner);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

// The save question, for each side that may be modified and each answer.
struct PromptCase {
    int modifiedSide; // -1: none
    int answer;
    bool hasPath;
    bool pathWritable;
    BOOL result;
    bool asked;
    bool written;
};

class SavePrompt : public Document, public ::testing::WithParamInterface<PromptCase> {};

TEST_P(SavePrompt, NewDocumentMatrix) {
    const PromptCase &c = GetParam();
    AddObject(0, L"front");
    AddObject(1, L"back");
    doc.GetSide(0).SetModified(FALSE);
    doc.GetSide(1).SetModified(FALSE);
    if (c.modifiedSide >= 0)
        doc.GetSide(c.modifiedSide).SetModified(TRUE);
    const CString target = c.pathWritable ? PathOf("target.LID") : PathOf("missing/target.LID");
    if (c.hasPath)
        doc.SetPathName(target);
    else
        prompt.savePath = target;
    prompt.answer = c.answer;

    EXPECT_EQ(doc.OnNewDocument(), c.result);
    EXPECT_EQ(!prompt.questions.empty(), c.asked);
    if (c.asked) {
        const CString name = c.hasPath ? CString(L"target.LID") : CString(L"Untitled.LID");
        EXPECT_EQ(prompt.questions[0], CString(L"Save changes to ") + name);
    }
    EXPECT_EQ(prompt.pathQuestions, (c.answer == IDYES && !c.hasPath) ? 1 : 0);
    EXPECT_EQ(fs::exists(fs::path(target.ToUtf8())), c.written);
    EXPECT_FALSE(doc.IsModified());
    if (c.result) {
        EXPECT_EQ(doc.GetSide(0).GetSize(), 0);
        EXPECT_EQ(doc.GetSide(1).GetSize(), 0);
        EXPECT_TRUE(doc.GetPathName().IsEmpty());
        EXPECT_EQ(doc.GetTitle(), CString(L"Untitled"));
    } else {
        EXPECT_EQ(Payloads(0), CString(L"front"));
        EXPECT_EQ(Payloads(1), CString(L"back"));
        if (c.modifiedSide >= 0) {
            EXPECT_TRUE(doc.GetSide(c.modifiedSide).IsModified());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Matrix, SavePrompt,
                         ::testing::Values(PromptCase{-1, IDCANCEL, true, true, TRUE, false, false},
                                           PromptCase{0, IDCANCEL, true, true, FALSE, true, false},
                                           PromptCase{0, IDNO, true, true, TRUE, true, false},
                                           PromptCase{0, IDYES, true, true, TRUE, true, true},
                                           PromptCase{0, IDYES, true, false, FALSE, true, false},
                                           PromptCase{0, IDYES, false, true, TRUE, true, true},
                                           PromptCase{0, IDYES, false, false, FALSE, true, false},
                                           PromptCase{1, IDCANCEL, true, true, FALSE, true, false},
                                           PromptCase{1, IDNO, false, true, TRUE, true, false},
                                           PromptCase{1, IDYES, true, true, TRUE, true, true}));

// The save question names the file the label is in, or, for a label that has none, the file a
// save would propose for it: never a name made of both.
TEST_F(Document, TheSaveQuestionNamesTheLabelsOwnFile) {
    // clang-format off
    const struct { const char *path; const wchar_t *title; const wchar_t *named; } cases[] = {
        {"ship_copy.LID", nullptr,          L"ship_copy.LID"},
        {"lower.lid",     nullptr,          L"lower.lid"},
        {nullptr,         L"Untitled",      L"Untitled.LID"},
        {nullptr,         L"",              L"Untitled.LID"},
        {nullptr,         L"given",         L"given.LID"},
        {nullptr,         L"given.lid",     L"given.lid"},
    };
    // clang-format on
    for (const auto &c : cases) {
        SCOPED_TRACE(c.named);
        if (c.path)
            doc.SetPathName(PathOf(c.path));
        else {
            doc.ClearPathName();
            doc.SetTitle(c.title);
        }
        AddObject(0, L"changed");
        prompt.questions.clear();
        prompt.answer = IDCANCEL;
        EXPECT_FALSE(doc.SaveModifiedSides());
        ASSERT_EQ(prompt.questions.size(), 1u);
        EXPECT_EQ(prompt.questions[0], CString(L"Save changes to ") + c.named);
    }
}

TEST_F(Document, SaveAsCancelledSavesNothing) {
    AddObject(0, L"a");
    prompt.answer = IDYES;
    prompt.savePath = CString(); // the user cancels the file dialog
    EXPECT_FALSE(doc.OnNewDocument());
    EXPECT_EQ(prompt.pathQuestions, 1);
    EXPECT_EQ(Payloads(0), CString(L"a"));
}

// Every save under which the document takes a file's name is told (Save, Save As, the save
// question's Yes); a copy, a cancelled choice and a failed write are not.
TEST_F(Document, SavesUnderANameAreTold) {
    std::vector<CString> told;
    doc.SetSavedHandler([&](const CString &path) { told.push_back(path); });
    AddObject(0, L"a");
    prompt.savePath = PathOf("as.LID");
    ASSERT_TRUE(doc.DoSave(CString()));
    ASSERT_TRUE(doc.DoFileSave());
    ASSERT_TRUE(doc.DoSave(PathOf("copy.LID"), FALSE));
    prompt.savePath = CString();
    EXPECT_FALSE(doc.DoSave(CString()));
    EXPECT_FALSE(doc.DoSave(CString((dir / "missing" / "x.LID").string())));
    doc.ClearPathName();
    AddObject(0, L"b");
    prompt.answer = IDYES;
    prompt.savePath = PathOf("asked.LID");
    EXPECT_TRUE(doc.SaveModifiedSides());
    EXPECT_EQ(told, (std::vector<CString>{PathOf("as.LID"), PathOf("as.LID"), PathOf("asked.LID")}));
}

TEST_F(Document, CloseAsksForTheSidesThenForTheDocument) {
    EXPECT_TRUE(doc.CanCloseFrame());
    EXPECT_TRUE(prompt.questions.empty());
    AddObject(1, L"back");
    prompt.answer = IDCANCEL;
    EXPECT_FALSE(doc.CanCloseFrame());
    prompt.answer = IDNO;
    EXPECT_TRUE(doc.CanCloseFrame());
    EXPECT_EQ(prompt.questions.size(), 2u);
}

TEST_F(Document, SavingClearsOnlyTheFrontSideFlag) {
    AddObject(0, L"a");
    AddObject(1, L"b");
    ASSERT_TRUE(doc.OnSaveDocument(PathOf("f.LID")));
    EXPECT_FALSE(doc.GetSide(0).IsModified());
    EXPECT_TRUE(doc.GetSide(1).IsModified());
}

TEST(PaperString, WritesOnlyWhatItRead) {
    int w = -1, h = -1;
    EXPECT_FALSE(ParsePaperString(L"paper:12;", &w, &h));
    EXPECT_FALSE(ParsePaperString(L"papers:1,2;", &w, &h));
    EXPECT_EQ(w, -1);
    EXPECT_EQ(h, -1);
    EXPECT_TRUE(ParsePaperString(L"paper: 12 , 34 ;", &w, &h));
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 34);
}

// The line's keyword picks the one reader asked: a line of no known type makes no object of
// any type on the way to being dropped.
TEST(Factory, TheKeywordPicksTheOnlyReaderAsked) {
    static std::vector<CString> asked;
    struct Reader {
        static CDiagramEntity *Text(const CString &) {
            asked.push_back(L"text");
            return nullptr;
        }
        static CDiagramEntity *Rect(const CString &) {
            asked.push_back(L"rect");
            return new CDiagramEntity;
        }
        static CDiagramEntity *Extra(const CString &) {
            asked.push_back(L"extra");
            return new CDiagramEntity;
        }
    };
    RegisterEntityType(L"extra", &Reader::Extra);
    RegisterEntityType(L"rect", &Reader::Rect);
    RegisterEntityType(L"text", &Reader::Text);
    const struct {
        const wchar_t *line;
        std::vector<CString> asked;
        bool made;
    } cases[] = {
        {L"rect:0,0,1,1,,,0;", {L"rect"}, true},
        {L" extra :0,0,1,1,,,0;", {L"extra"}, true}, // blanks around the keyword, as the readers trim them
        {L"text:0,0,1,1,,,0;", {L"text"}, false},
        {L"qrcode:0,0,1,1,,,0;", {}, false}, // known keyword, nothing registered
        {L"widget:0,0,1,1,,,0;", {}, false},
        {L"anything", {}, false},
        {L"\xFFFD\xFFFD:rect:1", {}, false},
        {L"", {}, false},
    };
    for (const auto &c : cases) {
        asked.clear();
        std::unique_ptr<CDiagramEntity> obj(CreateEntityFromString(c.line));
        EXPECT_EQ(obj != nullptr, c.made) << CString(c.line).ToUtf8();
        EXPECT_EQ(asked, c.asked) << CString(c.line).ToUtf8();
    }
    for (const wchar_t *k : {L"text", L"rect", L"extra"})
        RegisterEntityType(k, nullptr);
}

// Every line of the file goes through the document's WriteLine, whole and without its line
// end; the archive gets CR LF after each.
TEST_F(Document, EveryLineIsWrittenThroughWriteLine) {
    struct Recording : CTabrinoDoc {
        std::vector<std::wstring> lines;
        void WriteLine(CArchive &archive, CString line) override {
            lines.push_back(line.str());
            CTabrinoDoc::WriteLine(archive, line);
        }
    } recording;
    recording.GetSide(0).SetPaperSize(CSize(295, 378));
    for (const wchar_t *payload : {L"a", L"b"}) {
        auto *obj = new TestEntity;
        obj->SetRect(96, 48, 192, 144);
        obj->payload = payload;
        recording.GetSide(0).Add(obj);
    }
    const std::string bytes = recording.StoreToBytes();
    const std::vector<std::wstring> expected = {L"Tabrino_Format_Version:1.00", L"paper:295,378;", A, B};
    EXPECT_EQ(recording.lines, expected);
    std::wstring whole;
    for (const std::wstring &line : expected)
        whole += line + L"\r\n";
    EXPECT_EQ(bytes, Bytes(whole));
}

// A file that is not what this program writes opens with what could be read, and the user is
// told once how many lines were left out and that a save writes only what is shown.
TEST_F(Document, ADamagedFileSaysWhatWasLeftOut) {
    const std::wstring good =
        L"Tabrino_Format_Version:1.00\r\npaper:300,400;\r\n" + A + L"\r\n" + B + L"\r\n";
    const std::string utf16 = Bytes(good);
    std::string narrow;
    for (wchar_t c : good)
        narrow += static_cast<char>(c);
    std::string bigEndian;
    for (size_t i = 0; i + 1 < utf16.size(); i += 2)
        bigEndian += std::string{utf16[i + 1], utf16[i]};
    const std::string cutInB = utf16.substr(0, utf16.find(Bytes(B)) + 10); // B's keyword and a bit
    struct Case {
        const char *what;
        std::string bytes;
        const wchar_t *shown;
        int unread;       // 0: no message
        bool noUtf16Text; // then that is the one message: its paper line is no news of its own
    } cases[] = {
        {"whole", utf16, L"a|b", 0, false},
        {"UTF-8", narrow, L"", 4, true},
        {"UTF-16BE", bigEndian, L"", 4, true},
        {"a one-byte file", std::string("x"), L"", 1, true},
        {"cut inside its last line", cutInB, L"a", 1, false},
        {"cut inside a character", utf16 + "Z", L"a|b", 1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prompt.messages.clear();
        const CString path = PathOf("damaged.LID");
        WriteFile(fs::path(path.ToUtf8()), c.bytes);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        EXPECT_EQ(Payloads(0), CString(c.shown));
        EXPECT_EQ(doc.GetPathName(), path);
        ASSERT_EQ(prompt.messages.size(), size_t(c.unread > 0));
        if (c.unread == 0)
            continue;
        const CString &told = prompt.messages.back();
        EXPECT_TRUE(TellsUnreadLines(told, c.unread)) << told.ToUtf8();
        EXPECT_EQ(told.Find(L"UTF-16LE") >= 0, c.noUtf16Text) << told.ToUtf8();
    }
}

// A text keeps no NUL: one inside a file's line is dropped as it is read, one given to an
// object is dropped as it enters, and the text then stays the same through every save.
TEST_F(Document, ANulNeverEntersAText) {
    TestEntity given;
    given.SetData(CString(std::wstring(L"a\0b", 3)));
    given.SetTitle(CString(std::wstring(L"t\0u", 3)));
    given.SetName(CString(std::wstring(L"n\0m", 3)));
    EXPECT_EQ(given.GetData(), CString(L"ab"));
    EXPECT_EQ(given.GetTitle(), CString(L"tu"));
    EXPECT_EQ(given.GetName(), CString(L"nm"));

    std::wstring line = ObjectLine(L"x\1y");
    line.replace(line.find(L"\1"), 1, std::wstring(1, L'\0'));
    line.insert(line.find(L",,0,"), std::wstring(L"ti\0tle", 7));
    const CString path = PathOf("nul.LID");
    WriteFile(fs::path(path.ToUtf8()), Bytes(L"H\r\npaper:1,2;\r\n" + line + L"\r\n"));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        ASSERT_EQ(doc.GetSide(0).GetSize(), 1);
        EXPECT_EQ(Payloads(0), CString(L"xy"));
        EXPECT_EQ(doc.GetSide(0).GetAt(0)->GetTitle(), CString(L"title"));
        EXPECT_TRUE(prompt.messages.empty());
        ASSERT_TRUE(doc.OnSaveDocument(path));
    }
}

} // namespace

namespace {

// ---- saving and opening around the process ----------------------------------------------

TEST_F(Document, AFileThatIsNoRegularFileIsRefusedWithoutBlocking) {
    AddObject(0, L"kept");
    doc.GetSide(0).SetModified(FALSE); // no save question before opening
    const CString fifo = PathOf("pipe.LID");
    ASSERT_EQ(::mkfifo(fifo.ToUtf8().c_str(), 0600), 0);
    // A blocking open of a FIFO with no writer would hang here.
    EXPECT_FALSE(doc.OnOpenDocument(fifo));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(Payloads(0), CString(L"kept"));

    prompt.messages.clear();
    EXPECT_FALSE(doc.OnOpenDocument(CString(L"/dev/null.LID"))); // missing, but never a device
    const fs::path folder = dir / "folder.LID";
    fs::create_directory(folder);
    EXPECT_FALSE(doc.OnOpenDocument(CString(folder.string())));
    EXPECT_EQ(prompt.messages.size(), 2u);
    EXPECT_EQ(Payloads(0), CString(L"kept"));
}

TEST_F(Document, SavingThroughALinkReplacesItsTargetAndKeepsTheLink) {
    const fs::path real = dir / "real.LID";
    WriteFile(real, Bytes(L"H\r\npaper:1,2;\r\n"));
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    const fs::path link = dir / "link.LID";
    fs::create_symlink(real, link);
    AddObject(0, L"through the link");
    ASSERT_TRUE(doc.OnSaveDocument(CString(link.string())));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_NE(ReadFile(real).find(Bytes(L"through the link")), std::string::npos);
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(Document, ANewFileGetsTheUsualModeUnderTheUmaskWhichStaysAsItWas) {
    const mode_t old = ::umask(027);
    AddObject(0, L"a");
    const CString path = PathOf("new.LID");
    const bool saved = doc.OnSaveDocument(path);
    const mode_t after = ::umask(old);
    ASSERT_TRUE(saved);
    EXPECT_EQ(after, 027u);
    struct stat st {};
    ASSERT_EQ(::stat(path.ToUtf8().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Whether a label is read-only is for its mode to say, whoever saves it: root, who may write
// every file, is asked as an ordinary owner is. Saved by the user who runs the tests.
TEST_F(Document, TheReadOnlyQuestionIsAskedWhoeverSaves) {
    const std::string old = Bytes(L"H\r\npaper:1,2;\r\n");
    for (const int answer : {IDNO, IDYES}) {
        const char *name = answer == IDYES ? "agreed.LID" : "kept.LID";
        SCOPED_TRACE(name);
        prompt.yesNoQuestions.clear();
        prompt.yesNoAnswer = answer;
        const CString path = PathOf(name);
        const std::string file = path.ToUtf8();
        WriteFile(file, old);
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        AddObject(0, L"new");

        EXPECT_EQ(doc.OnSaveDocument(path), answer == IDYES);
        ASSERT_EQ(prompt.yesNoQuestions.size(), 1u);
        EXPECT_EQ(
            prompt.yesNoQuestions[0],
            CString(name) +
                L" 파일은 읽기 전용입니다.\n바꾸어 저장하시겠습니까? 저장한 뒤에도 읽기 전용으로 남습니다.");
        EXPECT_TRUE(prompt.messages.empty());
        EXPECT_EQ(ReadFile(file) == old, answer != IDYES);
        EXPECT_EQ(doc.GetSide(0).IsModified(), answer != IDYES);
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0444u);
    }
}

// A link that another user made in a shared sticky folder (as the system's temporary folder)
// may point at any file of the user's: a save does not follow it, tells the user, naming the
// link, and writes nothing. The user's own link there is followed. The other user's link is
// made by the user nobody in a child process.
TEST_F(Document, ASaveDoesNotFollowALinkAnotherUserMadeInASharedFolder) {
    if (const std::string why = WhyNobodyCannotPlantLinks(); !why.empty())
        GTEST_SKIP() << why;
    const fs::path mine = dir / "mine.LID";
    const std::string old = Bytes(L"H\r\npaper:1,2;\r\n");
    WriteFile(mine, old);
    const fs::path planted = shared / "label.LID";
    ASSERT_TRUE(PlantLinkAsNobody(mine, planted));
    const fs::path own = shared / "own.LID";
    fs::create_symlink(mine, own);

    AddObject(0, L"new");
    EXPECT_FALSE(doc.OnSaveDocument(CString(planted.string())));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(
        prompt.messages[0],
        CString(planted.string()) +
            L" 링크는 다른 사용자가 누구나 쓸 수 있는 공유 폴더에 만든 것이어서, 그 링크를 따라 저장하지 "
            L"않았습니다. 링크가 가리키는 파일은 그대로입니다.\n다른 이름으로 저장하십시오.");
    EXPECT_EQ(ReadFile(mine), old);
    EXPECT_TRUE(doc.GetSide(0).IsModified());
    EXPECT_TRUE(doc.GetPathName().IsEmpty());
    EXPECT_TRUE(fs::is_symlink(planted));

    EXPECT_TRUE(doc.OnSaveDocument(CString(own.string())));
    EXPECT_NE(ReadFile(mine).find(Bytes(L"new")), std::string::npos);
    EXPECT_TRUE(fs::is_symlink(own));
    EXPECT_EQ(prompt.messages.size(), 1u);
}

// A folder link that another user made in a shared sticky folder leads wherever that user
// chose: the open does not follow it to read a label, as the save would not follow it to write
// one. It says so, naming the link, and the label shown stays. The user's own folder link there
// is followed. The other user's link is made by the user nobody in a child process.
TEST_F(Document, AnOpenDoesNotFollowAFolderLinkAnotherUserMadeInASharedFolder) {
    if (const std::string why = WhyNobodyCannotPlantLinks(); !why.empty())
        GTEST_SKIP() << why;
    const fs::path theirs = dir / "theirs";
    fs::create_directory(theirs);
    WriteFile(theirs / "label.LID", Bytes(L"H\r\npaper:1,2;\r\n" + ObjectLine(L"planted") + L"\r\n"));
    const fs::path planted = shared / "d";
    ASSERT_TRUE(PlantLinkAsNobody(theirs, planted));
    AddObject(0, L"shown");
    doc.GetSide(0).SetModified(FALSE);

    const CString throughPlanted((planted / "label.LID").string());
    EXPECT_FALSE(doc.OnOpenDocument(throughPlanted));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0], L"문서를 열지 못했습니다.\n" + throughPlanted +
                                      L": 다른 사용자가 누구나 쓸 수 있는 공유 폴더에 만든 링크라 따라가지 "
                                      L"않았습니다: " +
                                      CString(planted.string()));
    EXPECT_EQ(Payloads(0), L"shown");

    const fs::path own = shared / "own";
    fs::create_directory_symlink(theirs, own);
    EXPECT_TRUE(doc.OnOpenDocument(CString((own / "label.LID").string())));
    EXPECT_EQ(Payloads(0), L"planted");
    EXPECT_EQ(prompt.messages.size(), 1u);
}

// A save that writes the label in place (it has a second name) and is killed half-way, here
// once it has written the new lines over the old ones and before it cut the file to their
// length, leaves the label damaged and the whole old label aside. The next open tells that in
// its one message, naming the copy by its full path, and deletes or restores nothing. The copy
// of a save that still runs is no news.
TEST_F(Document, AnOpenNamesTheCopyThatAKilledSaveLeft) {
    const support::ScopedProgramFolder home; // where a copy would go that its folder refused
    ASSERT_TRUE(home.Made());
    for (int i = 0; i < 400; ++i)
        AddObject(0, std::wstring(100, L'o').c_str());
    const CString path = PathOf("label.LID");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const std::string file = path.ToUtf8();
    const std::string old = ReadFile(file);
    fs::create_hard_link(file, dir / "second.LID");
    doc.GetSide(0).Clear();
    for (int i = 0; i < 5; ++i)
        AddObject(0, L"new");

    const pid_t saver = ::fork();
    if (saver == 0) {
        if (!support::DieAtCall({SYS_ftruncate}))
            ::_exit(2);
        doc.OnSaveDocument(path);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(saver, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "no seccomp filter here to kill the save half-way";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSYS) << status;
    std::vector<fs::path> copies;
    for (const auto &e : fs::directory_iterator(dir))
        if (e.path().extension() == ".orig")
            copies.push_back(e.path());
    ASSERT_EQ(copies.size(), 1u);
    const std::string copy = copies[0].string();
    EXPECT_EQ(copy, file + "." + std::to_string(saver) + copy.substr(copy.find('-', file.size())));
    EXPECT_EQ(ReadFile(copy), old);
    EXPECT_NE(ReadFile(file), old);

    doc.GetSide(0).SetModified(FALSE); // no save question before opening
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(prompt.messages.size(), 1u);
    const CString &told = prompt.messages[0];
    // What the read made of the cut label, then the copy.
    EXPECT_EQ(told.Find(L"이 파일에서 "), 0) << told.ToUtf8();
    EXPECT_NE(
        told.Find(L"저장하면 화면에 보이는 내용만 저장됩니다.\n\n이 레이블을 저장하던 중 저장이 중단된 적이 "
                  L"있어, 파일이 끝까지 저장되지 않았을 수 있습니다. 중단된 저장 전의 레이블이 다음 사본에 "
                  L"그대로 있습니다:\n" +
                  CString(copy) + L"\n사본은 지우거나 되돌리지 않았습니다."),
        -1)
        << told.ToUtf8();
    EXPECT_EQ(ReadFile(copy), old);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);

    // A label whose copy aside belongs to a save that runs, then has ended.
    const pid_t running = ::fork();
    if (running == 0) {
        ::pause();
        ::_exit(0);
    }
    const CString other = PathOf("other.LID");
    WriteFile(other.ToUtf8(), old);
    const std::string otherCopy = other.ToUtf8() + "." + std::to_string(running) + "-0123456789abcdef.orig";
    WriteFile(otherCopy, old);
    prompt.messages.clear();
    EXPECT_TRUE(doc.OnOpenDocument(other));
    EXPECT_TRUE(prompt.messages.empty()) << prompt.messages[0].ToUtf8();
    ::kill(running, SIGKILL);
    ::waitpid(running, nullptr, 0);
    EXPECT_TRUE(doc.OnOpenDocument(other));
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].Find(L"이 레이블을 저장하던 중 저장이 중단된 적이 있어"), 0)
        << prompt.messages[0].ToUtf8();
    EXPECT_NE(prompt.messages[0].Find(L"있습니다:\n" + CString(otherCopy) + L"\n"), -1);
}

// A folder that holds many copies aside of the label (2,001 here, as a script or another user
// could put there): the open names the first five by path and says how many more there are,
// so its message stays a few lines. A file of that name that another user put there (root
// only can make one here) is not the user's backup: it is neither named nor counted.
TEST_F(Document, AnOpenNamesAFewOfTheUsersCopiesAndCountsTheRest) {
    const support::ScopedProgramFolder home;
    ASSERT_TRUE(home.Made());
    AddObject(0, L"label");
    const CString path = PathOf("label.LID");
    ASSERT_TRUE(doc.OnSaveDocument(path));
    const std::string gone = std::to_string(support::EndedProcess());
    auto copy = [&](int n) {
        char random[17];
        std::snprintf(random, sizeof random, "%016x", n);
        return path.ToUtf8() + "." + gone + "-" + random + ".orig";
    };
    const std::string planted = copy(0); // first of all by path
    WriteFile(planted, "planted");
    if (::geteuid() != 0 || ::chown(planted.c_str(), support::Nobody().uid, support::Nobody().gid) != 0)
        fs::remove(planted);
    for (int n = 1; n <= 2001; ++n)
        WriteFile(copy(n), "old");

    doc.GetSide(0).SetModified(FALSE);
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_EQ(prompt.messages.size(), 1u);
    CString named;
    for (int n = 1; n <= 5; ++n)
        named += CString(copy(n)) + L"\n";
    EXPECT_EQ(prompt.messages[0],
              L"이 레이블을 저장하던 중 저장이 중단된 적이 있어, 파일이 끝까지 저장되지 않았을 수 있습니다. "
              L"중단된 저장 전의 레이블이 다음 사본에 그대로 있습니다:\n" +
                  named +
                  L"… 외 1996개\n사본은 지우거나 되돌리지 않았습니다. 사본을 열려면 이름이 .LID로 끝나게 "
                  L"바꾸십시오.");
}

// File types compare A-Z only: no process locale changes which endings are labels.
TEST_F(Document, TheFileTypeDoesNotDependOnTheLocale) {
    AddObject(0, L"x");
    const CString lower = PathOf("lower.lid");
    ASSERT_TRUE(doc.OnSaveDocument(lower));
    const std::string before = std::setlocale(LC_ALL, nullptr);
    for (const char *name : {"tr_TR.UTF-8", "C.UTF-8"}) {
        if (!std::setlocale(LC_ALL, name))
            continue;
        SCOPED_TRACE(name);
        CString s = L"é.lid";
        EXPECT_EQ(s.MakeUpper(), CString(L"é.LID"));
        EXPECT_EQ(CString(L"I").MakeLower(), CString(L"i"));
        CTabrinoDoc other(&prompt);
        EXPECT_TRUE(other.OnOpenDocument(lower));
    }
    std::setlocale(LC_ALL, before.c_str());
}

} // namespace
