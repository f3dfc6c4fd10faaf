/*
 * Tests how the imaging binding finds and loads its libraries, and how it reports their failures
 * through exceptions, error codes and the message callback. Every test drives a fake library from
 * the build's fake-library folder and steers it through control entries that the fake exports,
 * such as the result to give, whether to raise, and call counters. The Binding helper builds one
 * ImagingLibraries per test, with its settings in a temporary folder and its shown messages
 * collected, so each test can check what the user would have seen.
 */
#include "ImagingFixtures.h"

#include "imaging/core/ImagingLibraries.h"
#include "imaging/dib/ImagingSettings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kv::imaging;

namespace {

// Folder holding the fake library, as given by the build; it serves as the program folder or as a
// library folder.
const QString kFakeDir = QStringLiteral(KV_FAKE_LIBRARY_DIR);

// libs is declared last, so it is destroyed before the temporary settings folder and the shown
// list it writes into.
struct Binding {
    QTemporaryDir settings;
    QStringList shown;
    std::unique_ptr<ImagingLibraries> libs;

    explicit Binding(const QString& programFolder, const QStringList& folders = {})
    {
        // Points the binding's settings at this binding's own temporary folder, so what it writes
        // there stays within the test.
        qputenv("KAVORIMETAS_IMAGING_SETTINGS", settings.path().toUtf8());
        ImagingLibraries::Options options;
        options.programFolder = programFolder;
        options.libraryFolders = folders;
        options.appName = QStringLiteral("Kavorimetas");
        // Collects every message the binding would show, in order, so a test can check both the
        // text and the number of messages.
        options.showMessage = [this](const QString& text) { shown << text; };
        libs = std::make_unique<ImagingLibraries>(options);
    }

    // Looks up a control entry the fake library exports; it returns null if the entry is absent,
    // which callers check where it matters.
    template <class Fn>
    Fn* fake(const char* name)
    {
        return kv::test::fakeEntry<Fn>(*libs, name);
    }
};

// Writes `size` filler bytes; only the length matters to the size checks in the tests below.
QString writeFile(const QTemporaryDir& dir, const QString& name, int size)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(QByteArray(size, 'x'));
    return path;
}

} // namespace

TEST(ImagingBinding, FindsTheLibraryInEachSearchedPlace)
{
    QTemporaryDir bare;
    // The copy lacks the .so extension, so this folder can only match the name without its
    // extension.
    QFile::copy(kFakeDir + "/libCRDE2001.so", bare.filePath("libCRDE2001"));
    struct Case {
        const char* name;
        QString program;
        QStringList folders;
        QString expected;
    };
    // The first case shows the program folder is searched before the library folders. The second
    // shows that a name with its extension in a later library folder is found before the bare name
    // in an earlier one. The bare copy is taken only when nothing else matches.
    const Case cases[] = {
        {"program folder first", kFakeDir, {bare.path()}, kFakeDir + "/libCRDE2001.so"},
        {"a library folder", QString(), {bare.path(), kFakeDir}, kFakeDir + "/libCRDE2001.so"},
        {"name without its extension", QString(), {bare.path()}, bare.filePath("libCRDE2001")},
    };
    for (const Case& c : cases) {
        Binding binding(c.program, c.folders);
        void* entry = binding.libs->getImagingProc("fileinfo");
        ASSERT_NE(entry, nullptr) << c.name;
        // fileHolding tells which library file the returned entry lives in, which tells the cases
        // apart.
        EXPECT_EQ(kv::test::fileHolding(entry), c.expected) << c.name;
    }
}

TEST(ImagingBinding, MissingLibraryGivesTheLoadText)
{
    QTemporaryDir empty;
    Binding binding(empty.path(), {empty.path()});
    try {
        binding.libs->getImagingProc("fileinfo");
        FAIL();
    } catch (const ErrorInvalid& error) {
        // The imaging library's load failure is thrown. The effects library's failure below
        // returns null and goes to the message callback, once.
        EXPECT_EQ(error.text(), "Can't load CRDE2001.DLL. Make sure its located in the application's searchpath.");
    }
    EXPECT_EQ(binding.libs->getEffectsProc("ReduceDib"), nullptr);
    EXPECT_EQ(binding.shown,
              QStringList("Can't load ISP2000.DLL. Make sure its located in the application's searchpath."));
}

TEST(ImagingBinding, RefusesFilesUnderThirtyBytes)
{
    Binding binding(kFakeDir);
    QTemporaryDir dir;
    auto* setResult = binding.fake<void(std::int16_t)>("fake_set_result");
    auto* calls = binding.fake<int()>("fake_calls");
    ASSERT_TRUE(setResult && calls);
    // A result of 1 makes the fake library's read succeed; the call counter shows whether the
    // binding reached the library at all.
    setResult(1);
    const int before = calls();
    DibHandle out = nullptr;
    // 29 bytes are refused before the library is called, so the counter stays at `before`; 30
    // bytes reach it.
    EXPECT_FALSE(
        binding.libs->readPicture(ReaderKind::Bmp, writeFile(dir, "a.bmp", 29), 24, false, 0, out, nullptr, nullptr));
    EXPECT_EQ(calls(), before);
    EXPECT_TRUE(
        binding.libs->readPicture(ReaderKind::Bmp, writeFile(dir, "b.bmp", 30), 24, false, 0, out, nullptr, nullptr));
    EXPECT_EQ(calls(), before + 1);
    dibFree(out);
    EXPECT_THROW(ImagingLibraries::checkImageFile(dir.filePath("none.bmp")), ErrorInvalid);
}

TEST(ImagingBinding, ErrorCodesReadTheLibrarysTexts)
{
    Binding binding(kFakeDir);
    // Loads the library first, so that the texts for the codes can be read from it.
    binding.libs->getImagingProc("fileinfo");
    const std::pair<std::int16_t, QString> cases[] = {
        {-1, "Unknown error in imaging Dll"}, {-5, "resource 65531"}, {-7, "resource 65529"}};
    for (const auto& [code, text] : cases) {
        binding.libs->setImagingError(code);
        EXPECT_EQ(binding.libs->lastErrorCode(), code);
        EXPECT_EQ(binding.libs->lastErrorText(), text);
    }
}

TEST(ImagingBinding, OnlyAFailedJpegReadReleasesTheLibrary)
{
    Binding binding(kFakeDir);
    QTemporaryDir dir;
    const QString file = writeFile(dir, "p.jpg", 40);
    // Result -4 makes every read fail, so the reads below differ only by their kind.
    binding.fake<void(std::int16_t)>("fake_set_result")(-4);
    // A control whose annotations the library holds: releasing the library
    // ends them.
    int control = 0;
    binding.libs->initAnnotation(&control, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    auto* destroyed = binding.fake<int()>("fake_destroyed_annotations");
    const int start = destroyed();
    DibHandle out = nullptr;
    // A failed BMP read keeps the library loaded: no annotation is destroyed and the control is
    // still held.
    EXPECT_FALSE(binding.libs->readPicture(ReaderKind::Bmp, file, 24, false, 0, out, nullptr, nullptr));
    EXPECT_EQ(destroyed(), start);
    EXPECT_TRUE(binding.libs->holdsAnnotation(&control));
    // The JPEG read fails the same way, but this time the library is released, which destroys the
    // held annotation once.
    EXPECT_FALSE(binding.libs->readPicture(ReaderKind::Jpeg, file, 24, false, 0, out, nullptr, nullptr));
    EXPECT_EQ(destroyed(), start + 1);
    EXPECT_FALSE(binding.libs->holdsAnnotation(&control));
    EXPECT_EQ(binding.libs->lastErrorText(), "resource 65532"); // read before the release
    EXPECT_NE(binding.libs->getImagingProc("fileinfo"), nullptr); // loaded again
}

TEST(ImagingBinding, AnExceptionInsideTheLibraryIsCaughtThere)
{
    Binding binding(kFakeDir);
    QTemporaryDir dir;
    binding.fake<void(bool)>("fake_set_throw")(true);
    DibHandle out = nullptr;
    // A read's failure is its caller's to tell: the binding leaves its code.
    EXPECT_FALSE(
        binding.libs->readPicture(ReaderKind::Bmp, writeFile(dir, "p.bmp", 40), 24, false, 0, out, nullptr, nullptr));
    EXPECT_EQ(binding.libs->lastErrorCode(), kv::imaging::abi::kLibraryFault);
    EXPECT_TRUE(binding.libs->lastErrorText().startsWith("An exception error occured in the imagelib dll."));
    EXPECT_TRUE(binding.shown.isEmpty());
    // acquire fails without a message as well; `shown` is checked as still one message long only
    // after selectSource.
    EXPECT_FALSE(binding.libs->acquire(nullptr, 24, false, out, nullptr, nullptr));
    // A call whose failure no caller tells shows the binding's message.
    EXPECT_FALSE(binding.libs->selectSource(nullptr));
    ASSERT_EQ(binding.shown.size(), 1);
    EXPECT_TRUE(binding.shown[0].startsWith("An exception error occured in the imagelib dll."));
    binding.fake<void(bool)>("fake_set_throw")(false);
    // The scanner is free again after the library raised: the next
    // acquisition reaches the library and brings its page.
    binding.fake<void(std::int16_t)>("fake_set_result")(1);
    auto* calls = binding.fake<int()>("fake_calls");
    const int before = calls();
    // Succeeding and adding one call after the earlier raise shows that the running-acquisition
    // guard was released when the library raised.
    EXPECT_TRUE(binding.libs->acquire(nullptr, 24, false, out, nullptr, nullptr));
    EXPECT_EQ(calls(), before + 1);
    dibFree(out);
}

// Every read that fails leaves the code of its own failure, never the one
// a call before it left.
TEST(ImagingBinding, AFailedReadLeavesItsOwnCode)
{
    Binding binding(kFakeDir);
    QTemporaryDir dir;
    auto* setThrow = binding.fake<void(bool)>("fake_set_throw");
    struct Case {
        const char* name;
        ReaderKind kind;
        int size;
        bool raises;
        std::int16_t code;
    };
    const Case cases[] = {
        {"the library raises", ReaderKind::Bmp, 40, true, kv::imaging::abi::kLibraryFault},
        {"the library has no such reader", ReaderKind::Png, 40, false, kv::imaging::abi::kNoReaderOnThisSystem},
        {"too short for a picture", ReaderKind::Bmp, 20, false, kv::imaging::abi::kCorruptPicture},
    };
    for (const Case& c : cases) {
        // A cancelled code is left beforehand, so a read that left no code of its own would show
        // it instead of the expected one.
        binding.libs->setImagingError(kv::imaging::abi::kCancelled);
        setThrow(c.raises);
        DibHandle out = nullptr;
        const QString file = writeFile(dir, QStringLiteral("p%1.bmp").arg(c.size), c.size);
        EXPECT_FALSE(binding.libs->readPicture(c.kind, file, 24, false, 0, out, nullptr, nullptr)) << c.name;
        EXPECT_EQ(binding.libs->lastErrorCode(), c.code) << c.name;
    }
    // Turns raising off again in the fake library.
    setThrow(false);
    EXPECT_TRUE(binding.shown.isEmpty());
}

namespace {
// A function pointer handed to the fake library cannot capture, so the re-entrant call reaches the
// binding and returns its answer through these globals.
ImagingLibraries* g_reentered = nullptr;
// This starts true, so the test fails unless the inner call was actually made and refused.
bool g_secondAnswer = true;
} // namespace

TEST(ImagingBinding, ASecondAcquisitionIsRefusedWhileOneRuns)
{
    Binding binding(kFakeDir);
    g_reentered = binding.libs.get();
    binding.fake<void(std::int16_t)>("fake_set_result")(1);
    // The fake library calls this back while the outer acquisition is still inside it.
    binding.fake<void(void (*)())>("fake_set_reentry")([] {
        DibHandle inner = nullptr;
        g_secondAnswer = g_reentered->acquire(nullptr, 24, false, inner, nullptr, nullptr);
    });
    DibHandle out = nullptr;
    EXPECT_TRUE(binding.libs->acquire(nullptr, 24, false, out, nullptr, nullptr));
    EXPECT_FALSE(g_secondAnswer);
    dibFree(out);
    // Clears the callback, so later acquisitions do not re-enter.
    binding.fake<void(void (*)())>("fake_set_reentry")(nullptr);
}

TEST(ImagingBinding, NamesAMissingAnnotationEntry)
{
    Binding binding(kFakeDir);
    try {
        // The fake library exports no MouseMon entry, so the lookup fails and is thrown with the
        // entry's name.
        binding.libs->mouseMon(nullptr, 0x200, 1, 2);
        FAIL();
    } catch (const ErrorInvalid& error) {
        EXPECT_EQ(error.text(), "Error. Could not get a procaddress for MouseMon. This could berelated to a dll "
                                "name or version missmatch of CRDE2001.DLL");
    }
}

TEST(ImagingBinding, TiffCompressionNamesAndProgramName)
{
    const std::pair<std::int16_t, const char*> cases[] = {{1, "NONE"},      {2, "CCITT3"}, {3, "FAXCCITT3"},
                                                          {4, "FAXCCITT4"}, {5, "LZW"},    {-32763, "PACKBITS"},
                                                          {6, "UNKNOWN"}};
    // Code 6 has no name of its own and falls to UNKNOWN.
    for (auto [code, name] : cases)
        EXPECT_EQ(ImagingLibraries::tiffCompressionName(code), name) << code;
    Binding binding(kFakeDir);
    // Building the binding has written the app name in lower case; the raw file check below also
    // fixes its layout, with the key right after the section line.
    EXPECT_EQ(iniValue(twainSettingsFile(), "Imaging Twain", "App Name"), "kavorimetas");
    QFile ini(twainSettingsFile());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("[Imaging Twain]\nApp Name=kavorimetas"));
}
