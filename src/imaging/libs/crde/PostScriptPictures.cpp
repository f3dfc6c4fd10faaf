#include "imaging/libs/crde/PostScriptPictures.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kv::imaging::crde {
namespace {

int timeoutMs()
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("KV_IMAGING_POSTSCRIPT_MS", &ok);
    return ok && fromEnvironment > 0 ? fromEnvironment : kPostScriptTimeoutMs;
}

// The PostScript text of the file: a DOS EPS binary header points to it.
QByteArray postScriptHead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray head = file.read(30);
    if (head.size() >= 12 && quint8(head[0]) == 0xC5 && quint8(head[1]) == 0xD0 && quint8(head[2]) == 0xD3
        && quint8(head[3]) == 0xC6) {
        const auto* p = reinterpret_cast<const unsigned char*>(head.constData());
        const quint32 offset = quint32(p[4]) | quint32(p[5]) << 8 | quint32(p[6]) << 16 | quint32(p[7]) << 24;
        if (!file.seek(offset))
            return {};
        head.clear();
    }
    return head + file.read(64 * 1024 - head.size());
}

int GSDLLCALL discardInput(void*, char*, int) { return 0; }
int GSDLLCALL discardOutput(void*, const char*, int length) { return length; }

// What the interpreter may take besides the program's own address space,
// which its process starts with: a page at the pixel limit needs a fraction.
constexpr rlim_t kPostScriptMemoryBytes = rlim_t(1) << 30;

// The program's address space now, in bytes; 0 when the system does not say.
rlim_t addressSpace()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readLine().split(' ');
    return fields.isEmpty() ? 0 : rlim_t(fields[0].toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
}

// The bytes of one page of the picture's box as the interpreter writes it,
// with room for its header and for the rounding of the box to pixels, and
// short of two pages but for the smallest (their count is checked after).
qint64 pageBytes(const QRectF& box)
{
    return (qint64(std::ceil(box.width())) + 1) * (qint64(std::ceil(box.height())) + 1) * 3 + 256;
}

struct ChildLimits {
    rlim_t memory = 0; // the address space the child may reach; 0 for none
    rlim_t fileBytes = 0; // the largest file it may write
};

[[noreturn]] void renderInChild(const QByteArray& input, const QByteArray& output, const QByteArray& noFolder,
                                const ChildLimits& limits)
{
    // The safe mode lets a picture write in the temporary folder: the
    // interpreter is given one that does not exist (and keeps its band lists
    // in memory), so the only file it can write is the page, and that only up
    // to the size of one.
    setenv("TMPDIR", noFolder.constData(), 1);
    setenv("TEMP", noFolder.constData(), 1);
    const rlim_t seconds = rlim_t(timeoutMs() / 1000 + 2);
    rlimit cpu{seconds, seconds};
    setrlimit(RLIMIT_CPU, &cpu);
    rlimit fileBytes{limits.fileBytes, limits.fileBytes};
    setrlimit(RLIMIT_FSIZE, &fileBytes);
    signal(SIGXFSZ, SIG_DFL);
    if (limits.memory > 0) {
        // Counted from the program's own address space, which includes what
        // the sanitizer reserves up front in its builds.
        rlimit memory{limits.memory, limits.memory};
        setrlimit(RLIMIT_AS, &memory);
    }
    void* instance = nullptr;
    if (gsapi_new_instance(&instance, nullptr) < 0)
        _exit(3);
    gsapi_set_stdio(instance, discardInput, discardOutput, discardOutput);
    gsapi_set_arg_encoding(instance, GS_ARG_ENCODING_UTF8);
    const QByteArray outputArg = "-sOutputFile=" + output;
    // An encapsulated picture is one page: the second one, when there is
    // one, is rendered only to be found, and the rest are skipped.
    const char* args[] = {"kavorimetas",
                          "-dSAFER",
                          "-dBATCH",
                          "-dNOPAUSE",
                          "-dQUIET",
                          "-dNOPROMPT",
                          "-sDEVICE=ppmraw",
                          "-r72",
                          "-dEPSCrop",
                          "-dFirstPage=1",
                          "-dLastPage=2",
                          "-sBandListStorage=memory",
                          "-dTextAlphaBits=4",
                          "-dGraphicsAlphaBits=4",
                          outputArg.constData(),
                          "-f",
                          input.constData()};
    int code = gsapi_init_with_args(instance, int(sizeof args / sizeof *args), const_cast<char**>(args));
    const int exitCode = gsapi_exit(instance);
    if (code == 0 || code == gs_error_Quit)
        code = exitCode;
    gsapi_delete_instance(instance);
    // No exit handlers: they belong to the parent's copy of the program.
    _exit(code == 0 ? 0 : 1);
}

// The bytes of the first page of a raw PPM file: its header ("P6", width,
// height and largest value, between blanks and comment lines, then one
// blank) and its pixels; -1 when the header is not one.
qint64 firstPageBytes(QFile& file)
{
    const QByteArray head = file.peek(4096);
    if (!head.startsWith("P6"))
        return -1;
    qsizetype at = 2;
    qint64 numbers[3] = {};
    for (qint64& number : numbers) {
        while (at < head.size() && (std::isspace(uchar(head[at])) || head[at] == '#')) {
            if (head[at] == '#')
                while (at < head.size() && head[at] != '\n')
                    ++at;
            else
                ++at;
        }
        const qsizetype start = at;
        while (at < head.size() && std::isdigit(uchar(head[at])) && at - start < 9)
            ++at;
        if (at == start)
            return -1;
        number = head.mid(start, at - start).toLongLong();
    }
    const int sampleBytes = numbers[2] > 255 ? 2 : 1;
    return at + 1 + numbers[0] * numbers[1] * 3 * sampleBytes;
}

// Waits for the child until the deadline; kills it past that.
bool waitWithin(pid_t child, int milliseconds, int& status)
{
    const int pidfd = int(syscall(SYS_pidfd_open, child, 0));
    if (pidfd >= 0) {
        pollfd watch{pidfd, POLLIN, 0};
        int ready = 0;
        do
            ready = poll(&watch, 1, milliseconds);
        while (ready < 0 && errno == EINTR);
        close(pidfd);
        if (ready == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return false;
        }
        return waitpid(child, &status, 0) == child;
    }
    // Kernels without process descriptors: look every few milliseconds.
    for (int waited = 0; waited < milliseconds; waited += 2) {
        if (waitpid(child, &status, WNOHANG) == child)
            return true;
        usleep(2000);
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return false;
}

} // namespace

bool postScriptBoundingBox(const QString& path, QRectF& box)
{
    const QByteArray head = postScriptHead(path);
    if (!head.startsWith("%!PS"))
        return false;
    static const QRegularExpression comment(
        QStringLiteral(
            R"(^%%BoundingBox:[ \t]*([-+0-9.eE]+)[ \t]+([-+0-9.eE]+)[ \t]+([-+0-9.eE]+)[ \t]+([-+0-9.eE]+))"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = comment.match(QString::fromLatin1(head));
    if (!match.hasMatch())
        return false;
    const double llx = match.captured(1).toDouble();
    const double lly = match.captured(2).toDouble();
    const double urx = match.captured(3).toDouble();
    const double ury = match.captured(4).toDouble();
    if (!std::isfinite(llx) || !std::isfinite(lly) || !std::isfinite(urx) || !std::isfinite(ury))
        return false;
    box = QRectF(QPointF(llx, lly), QPointF(urx, ury)).normalized();
    return true;
}

ForeignResult readPostScriptPicture(const QString& path, QImage& out)
{
    out = QImage();
    QRectF box;
    if (!postScriptBoundingBox(path, box))
        return ForeignResult::Corrupt;
    if (!pictureSizeAllowed(qint64(std::ceil(box.width())), qint64(std::ceil(box.height()))))
        return ForeignResult::TooLarge;
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return ForeignResult::OutOfMemory;
    const QByteArray input = QFile::encodeName(path);
    const QString pagePath = scratch.filePath(QStringLiteral("page.ppm"));
    const QByteArray output = QFile::encodeName(pagePath);
    const QByteArray noFolder = QFile::encodeName(scratch.filePath(QStringLiteral("none")));
    const rlim_t program = addressSpace();
    const ChildLimits limits{program > 0 ? program + kPostScriptMemoryBytes : 0, rlim_t(pageBytes(box))};
    const pid_t child = fork();
    if (child < 0)
        return ForeignResult::OutOfMemory;
    if (child == 0)
        renderInChild(input, output, noFolder, limits);
    int status = 0;
    if (!waitWithin(child, timeoutMs(), status))
        return ForeignResult::TimedOut;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
        return ForeignResult::TimedOut;
    // Killed writing past one page, or ended with more than one: not one
    // encapsulated picture.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ForeignResult::Corrupt;
    QFile pageFile(pagePath);
    if (!pageFile.open(QIODevice::ReadOnly) || firstPageBytes(pageFile) != pageFile.size())
        return ForeignResult::Corrupt;
    QImage page;
    if (!page.load(&pageFile, "PPM"))
        return ForeignResult::Corrupt;
    if (!pictureSizeAllowed(page.width(), page.height()))
        return ForeignResult::TooLarge;
    out = page.convertToFormat(QImage::Format_RGB32);
    return ForeignResult::Ok;
}

} // namespace kv::imaging::crde
