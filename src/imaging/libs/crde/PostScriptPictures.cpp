#include "imaging/libs/crde/PostScriptPictures.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define KV_UNDER_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KV_UNDER_ADDRESS_SANITIZER 1
#endif
#endif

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

[[noreturn]] void renderInChild(const QByteArray& input, const QByteArray& output, const QByteArray& scratch)
{
    // The safe mode lets the interpreter write in the temporary folder: it
    // gets one of its own, removed afterwards, so a picture cannot leave
    // files in the system's.
    setenv("TMPDIR", scratch.constData(), 1);
    setenv("TEMP", scratch.constData(), 1);
    const rlim_t seconds = rlim_t(timeoutMs() / 1000 + 2);
    rlimit cpu{seconds, seconds};
    setrlimit(RLIMIT_CPU, &cpu);
#ifndef KV_UNDER_ADDRESS_SANITIZER
    // The sanitizer reserves its shadow memory up front: a cap would stop it.
    rlimit memory{rlim_t(2) << 30, rlim_t(2) << 30};
    setrlimit(RLIMIT_AS, &memory);
#endif
    void* instance = nullptr;
    if (gsapi_new_instance(&instance, nullptr) < 0)
        _exit(3);
    gsapi_set_stdio(instance, discardInput, discardOutput, discardOutput);
    gsapi_set_arg_encoding(instance, GS_ARG_ENCODING_UTF8);
    const QByteArray outputArg = "-sOutputFile=" + output;
    const char* args[] = {"kavorimetas",
                          "-dSAFER",
                          "-dBATCH",
                          "-dNOPAUSE",
                          "-dQUIET",
                          "-dNOPROMPT",
                          "-sDEVICE=ppmraw",
                          "-r72",
                          "-dEPSCrop",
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
    const QByteArray output = QFile::encodeName(scratch.filePath(QStringLiteral("page.ppm")));
    const pid_t child = fork();
    if (child < 0)
        return ForeignResult::OutOfMemory;
    if (child == 0)
        renderInChild(input, output, QFile::encodeName(scratch.path()));
    int status = 0;
    if (!waitWithin(child, timeoutMs(), status))
        return ForeignResult::TimedOut;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
        return ForeignResult::TimedOut;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ForeignResult::Corrupt;
    QImage page(QString::fromLocal8Bit(output), "PPM");
    if (page.isNull())
        return ForeignResult::Corrupt;
    if (!pictureSizeAllowed(page.width(), page.height()))
        return ForeignResult::TooLarge;
    out = page.convertToFormat(QImage::Format_RGB32);
    return ForeignResult::Ok;
}

} // namespace kv::imaging::crde
