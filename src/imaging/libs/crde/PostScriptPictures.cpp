#include "imaging/libs/crde/PostScriptPictures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <ghostscript/iapi.h>
#include <ghostscript/ierrors.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace kv::imaging::crde {
namespace {

int timeoutMs()
{
    bool ok = false;
    const int fromEnvironment = qEnvironmentVariableIntValue("KV_IMAGING_POSTSCRIPT_MS", &ok);
    return ok && fromEnvironment > 0 ? fromEnvironment : kPostScriptTimeoutMs;
}

// What a printer driver writes before the PostScript of a job printed to a
// file, which the interpreter passes over: end-of-job marks (Ctrl-D), the
// printer's reset (ESC E), the job language's universal exit and its lines
// ("@PJL ..."), blank space. The offset of the PostScript after them; -1 when
// what follows is not PostScript.
qsizetype afterPrinterJob(const QByteArray& text)
{
    qsizetype at = 0;
    const auto skipLine = [&text, &at] {
        while (at < text.size() && text[at] != '\n' && text[at] != '\r')
            ++at;
    };
    while (at < text.size()) {
        const QByteArrayView rest = QByteArrayView(text).sliced(at);
        if (rest.startsWith("%!PS"))
            return at;
        if (rest.startsWith("\x1b%-12345X") || rest.startsWith("@PJL"))
            skipLine();
        else if (rest.startsWith("\x1b"
                                 "E"))
            at += 2;
        else if (text[at] == '\x04' || std::isspace(uchar(text[at])))
            ++at;
        else
            return -1;
    }
    return -1;
}

// Where the PostScript text of the file lies: a DOS EPS binary header points
// to it and gives its length; a printer driver's job may come before it.
// Empty when the file holds none.
struct PostScriptText {
    qint64 start = -1;
    qint64 end = -1;
    bool printerJob = false;
};

PostScriptText postScriptText(QFile& file)
{
    if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
        return {};
    if (!file.seek(0))
        return {};
    const QByteArray head = file.read(4096);
    if (head.size() >= 12 && quint8(head[0]) == 0xC5 && quint8(head[1]) == 0xD0 && quint8(head[2]) == 0xD3
        && quint8(head[3]) == 0xC6) {
        const auto* p = reinterpret_cast<const unsigned char*>(head.constData());
        const quint32 offset = quint32(p[4]) | quint32(p[5]) << 8 | quint32(p[6]) << 16 | quint32(p[7]) << 24;
        const quint32 length = quint32(p[8]) | quint32(p[9]) << 8 | quint32(p[10]) << 16 | quint32(p[11]) << 24;
        // A header pointing past the file's end: an EPS file with nothing of
        // it left, damaged.
        if (offset >= file.size())
            return {file.size(), file.size(), false};
        return {qint64(offset), std::min<qint64>(file.size(), qint64(offset) + length), false};
    }
    const qsizetype start = afterPrinterJob(head);
    if (start < 0)
        return {};
    return {start, file.size(), start > 0};
}

// The text with its lines ended by line feeds: the structuring comments may
// end their lines with a carriage return, a line feed or both.
QByteArray withLineFeeds(QByteArray text)
{
    text.replace("\r\n", "\n");
    text.replace('\r', '\n');
    return text;
}

// The first 64 KB of the PostScript text, its lines ended by line feeds.
QByteArray postScriptHead(const QString& path)
{
    QFile file(path);
    const PostScriptText text = postScriptText(file);
    if (text.start < 0 || !file.seek(text.start))
        return {};
    return withLineFeeds(file.read(std::min<qint64>(64 * 1024, text.end - text.start)));
}

// The last 64 KB of the PostScript text, its lines ended by line feeds.
QByteArray postScriptTail(const QString& path)
{
    QFile file(path);
    const PostScriptText text = postScriptText(file);
    const qint64 start = std::max<qint64>(text.start, text.end - 64 * 1024);
    if (text.start < 0 || !file.seek(start))
        return {};
    return withLineFeeds(file.read(text.end - start));
}

// Whether the interpreter takes the file for an encapsulated picture, which
// it shows even when it ends without showing its page: its PostScript, from
// the file's start or where a DOS EPS header points, opens with the
// structuring conventions' first line naming "EPSF".
bool encapsulatedForTheInterpreter(const QString& path)
{
    QFile file(path);
    const PostScriptText text = postScriptText(file);
    if (text.start < 0 || text.printerJob || !file.seek(text.start))
        return false;
    const QByteArray first = file.read(23);
    return first.startsWith("%!PS-Adobe-") && first.contains("EPSF");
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

// One picture for the renderer: where to read and write, and its limits.
struct Job {
    QByteArray input;
    QByteArray output;
    QByteArray noFolder;
    // The page: the area shown ("W H X Y": its size and lower left corner in
    // points).
    QByteArray page;
    rlim_t cpuSeconds = 0;
    rlim_t fileBytes = 0;
    // The last page rendered: 2 for an encapsulated picture, whose second
    // page is rendered only to be found; 1 for any other document.
    rlim_t lastPage = 1;
};

// Renders one picture in the renderer process; true when the interpreter
// ended without an error.
bool render(const Job& job)
{
    // The safe mode lets a picture write in the temporary folder: the
    // interpreter is given one that does not exist (and keeps its band lists
    // in memory), so the only file it can write is the page, and that only up
    // to the size of one.
    setenv("TMPDIR", job.noFolder.constData(), 1);
    setenv("TEMP", job.noFolder.constData(), 1);
    // The soft limits, which the renderer may raise again for the next
    // picture: its CPU time counts from what the pictures before took.
    rusage used{};
    getrusage(RUSAGE_SELF, &used);
    rlimit cpu{};
    getrlimit(RLIMIT_CPU, &cpu);
    cpu.rlim_cur = std::min(cpu.rlim_max, rlim_t(used.ru_utime.tv_sec + used.ru_stime.tv_sec + 1) + job.cpuSeconds);
    setrlimit(RLIMIT_CPU, &cpu);
    rlimit fileBytes{};
    getrlimit(RLIMIT_FSIZE, &fileBytes);
    fileBytes.rlim_cur = std::min(fileBytes.rlim_max, job.fileBytes);
    setrlimit(RLIMIT_FSIZE, &fileBytes);
    void* instance = nullptr;
    if (gsapi_new_instance(&instance, nullptr) < 0)
        return false;
    gsapi_set_stdio(instance, discardInput, discardOutput, discardOutput);
    gsapi_set_arg_encoding(instance, GS_ARG_ENCODING_UTF8);
    const QByteArray outputArg = "-sOutputFile=" + job.output;
    // An encapsulated picture is one page: its second one, when there is
    // one, is rendered only to be found, and the rest are skipped. Of any
    // other document the picture is its first page.
    const QByteArray lastPageArg = "-dLastPage=" + QByteArray::number(quint64(job.lastPage));
    std::vector<QByteArray> args = {"kavorimetas",
                                    "-dSAFER",
                                    "-dBATCH",
                                    "-dNOPAUSE",
                                    "-dQUIET",
                                    "-dNOPROMPT",
                                    "-sDEVICE=ppmraw",
                                    "-r72",
                                    "-dFirstPage=1",
                                    lastPageArg,
                                    "-sBandListStorage=memory",
                                    "-dTextAlphaBits=4",
                                    "-dGraphicsAlphaBits=4",
                                    outputArg};
    // A page of another size than the box would be written whole, past the
    // one page's bytes the file may have: the page is the box, fixed, and
    // each page starts moved by the box's lower left corner (set at every
    // page and every change of the page device the document asks). The
    // interpreter's own cropping of an encapsulated picture is not asked
    // for: it knows no box given at the end.
    const QList<QByteArray> page = job.page.split(' ');
    args.push_back("-dDEVICEWIDTHPOINTS=" + page.value(0));
    args.push_back("-dDEVICEHEIGHTPOINTS=" + page.value(1));
    args.emplace_back("-dFIXEDMEDIA");
    args.emplace_back("-c");
    args.push_back("<< /BeginPage { pop " + QByteArray::number(-page.value(2).toDouble()) + " "
                   + QByteArray::number(-page.value(3).toDouble()) + " translate } bind >> setpagedevice");
    args.emplace_back("-f");
    args.push_back(job.input);
    std::vector<char*> argv;
    for (QByteArray& arg : args)
        argv.push_back(arg.data());
    int code = gsapi_init_with_args(instance, int(argv.size()), argv.data());
    const int exitCode = gsapi_exit(instance);
    if (code == 0 || code == gs_error_Quit)
        code = exitCode;
    gsapi_delete_instance(instance);
    return code == 0;
}

// Moves `size` bytes by `step` (a send or a receive of what is left from an
// offset), again after an interruption; false when the socket ends first.
template <class Step>
bool moveAll(std::size_t size, Step step)
{
    for (std::size_t done = 0; done < size;) {
        const ssize_t moved = step(done);
        if (moved < 0 && errno == EINTR)
            continue;
        if (moved <= 0)
            return false;
        done += std::size_t(moved);
    }
    return true;
}

bool sendAll(int fd, const char* data, std::size_t size)
{
    return moveAll(size, [&](std::size_t done) { return send(fd, data + done, size - done, MSG_NOSIGNAL); });
}

bool receiveAll(int fd, char* data, std::size_t size)
{
    return moveAll(size, [&](std::size_t done) { return recv(fd, data + done, size - done, 0); });
}

// A job on the socket: its three numbers, then the paths and the page, each
// after its length.
bool sendJob(int fd, const Job& job)
{
    QByteArray message;
    const auto number = [&message](quint64 value) { message.append(reinterpret_cast<const char*>(&value), 8); };
    number(job.cpuSeconds);
    number(job.fileBytes);
    number(job.lastPage);
    for (const QByteArray* text : {&job.input, &job.output, &job.noFolder, &job.page}) {
        number(quint64(text->size()));
        message += *text;
    }
    return sendAll(fd, message.constData(), std::size_t(message.size()));
}

bool receiveJob(int fd, Job& job)
{
    quint64 numbers[3] = {};
    if (!receiveAll(fd, reinterpret_cast<char*>(numbers), sizeof numbers))
        return false;
    job.cpuSeconds = rlim_t(numbers[0]);
    job.fileBytes = rlim_t(numbers[1]);
    job.lastPage = rlim_t(numbers[2]);
    for (QByteArray* text : {&job.input, &job.output, &job.noFolder, &job.page}) {
        quint64 size = 0;
        if (!receiveAll(fd, reinterpret_cast<char*>(&size), sizeof size) || size > 64 * 1024)
            return false;
        text->resize(qsizetype(size));
        if (!receiveAll(fd, text->data(), std::size_t(size)))
            return false;
    }
    return true;
}

// The renderer: closes what it inherited but its socket (a descriptor of the
// program's, such as a pipe to another program, must not stay open in it),
// then renders picture after picture, answering each with one byte, until
// the program closes the socket.
[[noreturn]] void serve(int socket, rlim_t memory)
{
    const auto closeRange = [](unsigned first, unsigned last) {
        if (first <= last && syscall(SYS_close_range, first, last, 0) != 0)
            for (unsigned fd = first; fd <= std::min(last, 65535U); ++fd)
                close(int(fd));
    };
    closeRange(3, unsigned(socket) - 1);
    closeRange(unsigned(socket) + 1, ~0U);
    signal(SIGXFSZ, SIG_DFL);
    signal(SIGXCPU, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    if (memory > 0) {
        // Counted from the program's own address space, which includes what
        // the sanitizer reserves up front in its builds.
        rlimit limit{memory, memory};
        setrlimit(RLIMIT_AS, &limit);
    }
    Job job;
    while (receiveJob(socket, job)) {
        const char answer = render(job) ? 0 : 1;
        if (!sendAll(socket, &answer, 1))
            break;
    }
    // No exit handlers: they belong to the program's copy of itself.
    _exit(0);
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

// The process the pictures are rendered in, started with the first one and
// kept for the next: a process started for each picture spent more than the
// interpreter's own time on its start (every page of memory it wrote was
// new to it, copied from the program's or given by the system) and
// nothing kept from one picture serves the next, since each has an
// interpreter of its own. A picture that runs past its time, or ends the
// process by a limit or a crash, ends the renderer too; the next picture
// starts a new one.
class Renderer {
public:
    static Renderer& instance()
    {
        static Renderer renderer;
        return renderer;
    }
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    ForeignResult run(const Job& job, int milliseconds)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        int status = 0;
        if (m_pid > 0 && waitpid(m_pid, &status, WNOHANG) == m_pid)
            forget(); // gone since the last picture, by no fault of this one
        if (m_pid <= 0 && !start())
            return ForeignResult::OutOfMemory;
        if (!sendJob(m_socket, job))
            return ended();
        pollfd answer{m_socket, POLLIN, 0};
        int ready = 0;
        QElapsedTimer clock;
        clock.start();
        do
            ready = poll(&answer, 1, int(std::max<qint64>(0, milliseconds - clock.elapsed())));
        while (ready < 0 && errno == EINTR);
        if (ready == 0) {
            stop();
            return ForeignResult::TimedOut;
        }
        char rendered = 1;
        if (!receiveAll(m_socket, &rendered, 1))
            return ended();
        return rendered == 0 ? ForeignResult::Ok : ForeignResult::Corrupt;
    }

private:
    Renderer() = default;
    ~Renderer()
    {
        // The renderer ends when its socket closes.
        if (m_socket >= 0)
            close(m_socket);
    }

    bool start()
    {
        int ends[2] = {-1, -1};
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        const rlim_t program = addressSpace();
        const pid_t child = fork();
        if (child < 0) {
            close(ends[0]);
            close(ends[1]);
            return false;
        }
        if (child == 0) {
            close(ends[0]);
            serve(ends[1], program > 0 ? program + kPostScriptMemoryBytes : 0);
        }
        close(ends[1]);
        m_pid = child;
        m_socket = ends[0];
        return true;
    }

    // The renderer is gone: past its CPU time the picture took too long,
    // otherwise (a limit, a crash) it was no picture to be read.
    ForeignResult ended()
    {
        int status = 0;
        const pid_t pid = m_pid;
        forget();
        if (waitpid(pid, &status, 0) == pid && WIFSIGNALED(status) && WTERMSIG(status) == SIGXCPU)
            return ForeignResult::TimedOut;
        return ForeignResult::Corrupt;
    }

    void stop()
    {
        const pid_t pid = m_pid;
        forget();
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
    }

    void forget()
    {
        close(m_socket);
        m_socket = -1;
        m_pid = -1;
    }

    std::mutex m_mutex;
    pid_t m_pid = -1;
    int m_socket = -1;
};

} // namespace

namespace {

// The numbers after a comment's keyword at the start of a line, the first
// such line of `text` (the last with `last`); empty when there is none.
QStringList commentFields(const QByteArray& text, const char* keyword, bool last = false)
{
    const QRegularExpression comment(
        QStringLiteral("^%1[ \\t]*(.*)$").arg(QRegularExpression::escape(QLatin1String(keyword))),
        QRegularExpression::MultilineOption);
    QRegularExpressionMatch match;
    QRegularExpressionMatchIterator lines = comment.globalMatch(QString::fromLatin1(text));
    while (lines.hasNext()) {
        match = lines.next();
        if (!last)
            break;
    }
    return match.hasMatch() ? match.captured(1).trimmed().split(QRegularExpression(QStringLiteral("[ \\t]+")))
                            : QStringList();
}

// Four finite numbers of a box's fields, the box they make.
bool boxOf(const QStringList& fields, QRectF& box)
{
    if (fields.size() < 4)
        return false;
    double corner[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        corner[i] = fields[i].toDouble(&ok);
        if (!ok || !std::isfinite(corner[i]))
            return false;
    }
    box = QRectF(QPointF(corner[0], corner[1]), QPointF(corner[2], corner[3])).normalized();
    return true;
}

// The page a document without a bounding box is shown at: the first medium
// "%%DocumentMedia:" names (name, width, height, ...), else A4.
QRectF mediaOf(const QByteArray& head)
{
    const QStringList medium = commentFields(head, "%%DocumentMedia:");
    // The name may hold blanks only in parentheses, which groff and others
    // do not write: the width and height are its next two fields.
    if (medium.size() >= 3) {
        bool wide = false;
        bool high = false;
        const double width = medium[1].toDouble(&wide);
        const double height = medium[2].toDouble(&high);
        if (wide && high && std::isfinite(width) && std::isfinite(height) && width >= 1 && height >= 1)
            return {0, 0, width, height};
    }
    return {0, 0, 595, 842};
}

} // namespace

bool isPostScript(const QString& path)
{
    QFile file(path);
    return postScriptText(file).start >= 0;
}

bool postScriptBoundingBox(const QString& path, QRectF& box)
{
    const QByteArray head = postScriptHead(path);
    if (!head.startsWith("%!PS"))
        return false;
    // A box "(atend)" is given again in the trailer, the file's last lines.
    QStringList fields = commentFields(head, "%%BoundingBox:");
    if (fields.value(0) == QLatin1String("(atend)"))
        fields = commentFields(postScriptTail(path), "%%BoundingBox:", true);
    return boxOf(fields, box);
}

bool postScriptArea(const QString& path, QRectF& area)
{
    if (postScriptBoundingBox(path, area))
        return true;
    const QByteArray head = postScriptHead(path);
    if (!head.startsWith("%!PS"))
        return false;
    area = mediaOf(head);
    return true;
}

ForeignResult readPostScriptPicture(const QString& path, QImage& out)
{
    out = QImage();
    QRectF box;
    if (!postScriptArea(path, box))
        return ForeignResult::Corrupt;
    if (!pictureSizeAllowed(qint64(std::ceil(box.width())), qint64(std::ceil(box.height()))))
        return ForeignResult::TooLarge;
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return ForeignResult::OutOfMemory;
    const QString pagePath = scratch.filePath(QStringLiteral("page.ppm"));
    // An encapsulated picture with its box is one page; of any other
    // document the picture is its first page.
    QRectF given;
    const bool encapsulated = encapsulatedForTheInterpreter(path) && postScriptBoundingBox(path, given);
    const QByteArray pageBox = QByteArray::number(std::ceil(box.width())) + ' '
                               + QByteArray::number(std::ceil(box.height())) + ' ' + QByteArray::number(box.left())
                               + ' ' + QByteArray::number(box.top());
    // Whether the file is whole is the interpreter's to say: a file it
    // cannot draw (an error, or a document that never shows its page) is
    // damaged, whatever wrote it.
    const Job job{QFile::encodeName(path),
                  QFile::encodeName(pagePath),
                  QFile::encodeName(scratch.filePath(QStringLiteral("none"))),
                  pageBox,
                  rlim_t(timeoutMs() / 1000 + 2),
                  rlim_t(pageBytes(box)),
                  encapsulated ? rlim_t(2) : rlim_t(1)};
    const ForeignResult rendered = Renderer::instance().run(job, timeoutMs());
    if (rendered != ForeignResult::Ok)
        return rendered;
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
