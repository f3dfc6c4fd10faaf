/*
 * Runs one HTTP GET through a libcurl that is loaded at run time, or reads a "file" URL with
 * QFile, on a worker thread, writing the body either to the output file or to memory. StartGet
 * copies the component's settings into a shared Transfer, and the worker's work method drives
 * libcurl. The header, write and progress callbacks fill that Transfer, raise the header and
 * progress events, and ask the main thread for credentials when a 401 or 407 arrives. When the
 * worker ends, complete turns the outcome into at most one of the done, output-failed,
 * connection-lost, no-response or HTTP-error events, or into OnStopped if a header handler halted
 * the transfer. Only one transfer runs at a time: StartGet sets m_busy, and complete or the abort
 * path clears it.
 */
#include "updater/core/TupCustomHTTP.h"

#include "updater/core/CurlApi.h"
#include "updater/core/UpdaterUtils.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>

#include <cmath>

namespace kv::updater {

namespace {

// Memory streams are pre-sized to the announced length, up to this much.
constexpr qint64 MaxPresize = 4 * 1024 * 1024;

} // namespace

// Everything one transfer reads and writes; the worker owns it until the
// completion step takes it on the main thread.
struct TupCustomHTTP::Transfer {
    // The settings as they were at StartGet.
    QString url, outputFileName, user, password, accept, agent, caFile;
    unsigned internetOptions = 0, cacheOptions = 0;
    int bufferSize = 4096;
    TupHTTPProxy proxy;
    TupOutputFileAttributes attributes;
    TransferTimeouts timeouts;
    // Each flag records whether its handler existed at StartGet; an event whose handler was unset
    // then is skipped for the whole transfer, even if a handler is set later.
    bool wantsHeaders = false, wantsProgress = false, wantsAuth = false, wantsProxyAuth = false;

    // Stays -1 while no HTTP response has been seen; complete maps -1 to the no-response event.
    int status = -1;
    QString contentType;
    qint64 contentLength = 0;
    // Differs from contentLength > 0: "Content-Length: 0" counts as known. openOutput uses it to
    // decide whether a failed file open ends the transfer or falls back to memory.
    bool lengthKnown = false;
    qint64 bytesRead = 0;
    QByteArray memory;
    bool useMemory = false;
    std::unique_ptr<QFile> file;
    bool outputFileOpen = false;
    bool outputFailed = false;
    // Goes false only when OnHeaderInfo declines; complete then raises no outcome event, only
    // OnStopped.
    bool keepGoing = true; // Continue
    bool success = false;
    QElapsedTimer clock;

    // HTTP response of the final request.
    QString rawHeaders;
    QHash<QByteArray, QByteArray> headers;
    bool headersDone = false;
    // Set when a 401 or 407 arrives and the matching handler exists. While it is set, body bytes
    // are swallowed and the loop in work asks for credentials.
    bool authPending = false;
    bool aborted = false;
    TupCustomThread* thread = nullptr;
    TupCustomHTTP* owner = nullptr;
    CURL* curl = nullptr;
    const CurlApi* api = nullptr;
    // Why no response came when it was not the server's doing.
    QString failure;

    QString header(const char* name) const { return QString::fromLatin1(headers.value(name)); }
    bool stopRequested() const { return thread->IsTerminated(); }
    bool openOutput();
    bool write(const char* data, qint64 size);
    void progress();
    bool headersArrived();
    bool headerStep();
};

// Only a 200 or 206 with a file name writes to disk; any other status goes to memory, so a 404
// error page never truncates the target. A false return makes onWrite return 0, which ends the
// libcurl transfer with a write error.
bool TupCustomHTTP::Transfer::openOutput()
{
    if ((status == 200 || status == 206) && !outputFileName.isEmpty()) {
        auto out = std::make_unique<QFile>(outputFileName);
        // An existing read-only target gets its owner write bit back first, so the truncating open
        // can succeed.
        if (out->exists() && !(out->permissions() & QFileDevice::WriteOwner))
            out->setPermissions(out->permissions() | QFileDevice::WriteOwner);
        if (out->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            file = std::move(out);
            outputFileOpen = true;
            return true;
        }
        outputFailed = true;
        // With a length announced the transfer ends without data; otherwise it
        // goes into memory and nothing is written.
        if (lengthKnown)
            return false;
    }
    useMemory = true;
    // The reservation is capped: a 10 MB announcement reserves 4 MB, and append grows the buffer
    // past that as needed.
    if (contentLength > 0)
        memory.reserve(qsizetype(std::min(contentLength, MaxPresize)));
    return true;
}

// Returns false only on a short file write. onWrite then returns 0, libcurl stops, and readFailed
// in work makes the transfer unsuccessful.
bool TupCustomHTTP::Transfer::write(const char* data, qint64 size)
{
    if (file) {
        if (file->write(data, size) != size)
            return false;
    } else {
        memory.append(data, qsizetype(size));
    }
    bytesRead += size;
    progress();
    return true;
}

// Worked example: 1000 bytes announced, 250 read, 4 s elapsed gives llround(1000/250*4) - 4 = 12 s
// left. ElapsedTime is whole seconds, so during the first second TransferRate is the total KB
// read, undivided.
void TupCustomHTTP::Transfer::progress()
{
    if (!wantsProgress)
        return;
    TupProgress p;
    p.ContentType = contentType;
    p.TotalSize = contentLength;
    p.BytesRead = bytesRead;
    p.PercentsDone = Percent(bytesRead, contentLength);
    p.ElapsedTime = clock.elapsed() / 1000;
    // Without an announced length there is nothing to estimate from.
    if (contentLength > 0 && bytesRead > 0)
        p.EstimatedTimeLeft =
            std::llround(double(contentLength) / double(bytesRead) * double(p.ElapsedTime)) - p.ElapsedTime;
    p.TransferRate = double(bytesRead) / 1024.0;
    if (p.ElapsedTime != 0)
        p.TransferRate /= double(p.ElapsedTime);
    // One event per block; the worker does not wait for each to be shown.
    TupCustomHTTP* component = owner;
    // The lambda holds its own copy of p, so later blocks cannot change what the handler sees.
    thread->Post([component, p] {
        if (component->OnTransferProgress)
            component->OnTransferProgress(p);
    });
}

// The final response's headers are in: its status, type and length; the
// header event, which may stop the transfer; then the output.
bool TupCustomHTTP::Transfer::headersArrived()
{
    headersDone = true;
    long code = 0;
    api->curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
    // A response code of 0 means libcurl got no status line; this is kept as -1.
    status = code > 0 ? int(code) : -1;
    // Without a handler, a 401 or 407 goes on as an ordinary response; its body goes to memory and
    // complete reports it as an HTTP error.
    if ((status == 401 && wantsAuth) || (status == 407 && wantsProxyAuth)) {
        authPending = true;
        return true;
    }
    return headerStep();
}

// A Content-Length such as " 1234 " trims to 1234; a non-numeric value gives 0 while lengthKnown
// stays true. Synchronize runs the handler on the main thread and returns only after it ran, so go
// holds the handler's answer.
bool TupCustomHTTP::Transfer::headerStep()
{
    if (stopRequested())
        return false;
    contentType = header("content-type");
    lengthKnown = headers.contains("content-length");
    contentLength = lengthKnown ? header("content-length").trimmed().toLongLong() : 0;
    if (wantsHeaders) {
        TupHeaderInfo info;
        info.StatusCode = status;
        info.RawHeaders = rawHeaders;
        info.ContentType = contentType;
        info.ContentLanguage = header("content-language");
        info.ContentEncoding = header("content-encoding");
        info.ContentLength = contentLength;
        info.Location = header("location");
        info.ETag = header("etag");
        info.Date = ParseHTTPDate(header("date"));
        info.LastModified = ParseHTTPDate(header("last-modified"));
        info.Expires = ParseHTTPDate(header("expires"));
        TupCustomHTTP* component = owner;
        bool go = true;
        thread->Synchronize([component, &info, &go] {
            if (component->OnHeaderInfo)
                component->OnHeaderInfo(info, go);
        });
        keepGoing = go;
        if (!keepGoing)
            return false;
    }
    if (stopRequested())
        return false;
    // Counting restarts here, so bytes seen before this response's headers are not counted.
    bytesRead = 0;
    return openOutput();
}

namespace {

// The URL as it is asked for: its extra part (from the first "?" or "#")
// encoded, so that a blank or an accent in a query reaches the server as
// the update servers have always received it.
QByteArray requestURL(const QString& url)
{
    qsizetype mark = url.indexOf(QLatin1Char('?'));
    const qsizetype fragment = url.indexOf(QLatin1Char('#'));
    if (mark < 0 || (fragment >= 0 && fragment < mark))
        mark = fragment;
    return (mark < 0 ? url : url.left(mark) + EncodeURLExtra(url.mid(mark))).toUtf8();
}

// libcurl calls this once per header line, including the status line of every response: redirects,
// interim responses and challenges. Names are lowercased and the first of any repeated header
// wins. Returning anything other than size * count would make libcurl abort.
size_t onHeader(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<TupCustomHTTP::Transfer*>(user);
    const QByteArray line(data, qsizetype(size * count));
    if (line.startsWith("HTTP/")) { // a new response: only the final one counts
        t.rawHeaders.clear();
        t.headers.clear();
    }
    t.rawHeaders += QString::fromLatin1(line);
    const int colon = int(line.indexOf(':'));
    if (colon > 0) {
        const QByteArray name = line.left(colon).trimmed().toLower();
        if (!t.headers.contains(name))
            t.headers.insert(name, line.mid(colon + 1).trimmed());
    }
    return size * count;
}

// Header completion is noticed on the first body block; responses with no body are handled after
// curl_easy_perform in work. Returning 0 makes libcurl fail with a write error.
size_t onWrite(char* data, size_t size, size_t count, void* user)
{
    auto& t = *static_cast<TupCustomHTTP::Transfer*>(user);
    const size_t bytes = size * count;
    if (t.stopRequested())
        return 0;
    if (!t.headersDone && !t.headersArrived())
        return 0;
    if (t.authPending)
        return bytes; // the body of a challenge is not the file
    if (!t.write(data, qint64(bytes)))
        return 0;
    return bytes;
}

int onXfer(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto& t = *static_cast<TupCustomHTTP::Transfer*>(user);
    // libcurl calls this at least once a second while no data comes.
    t.thread->FlushPosted();
    // A nonzero return makes libcurl abort the transfer with a callback error.
    return t.stopRequested() ? 1 : 0;
}

} // namespace

TupCustomHTTP::TupCustomHTTP() = default;

TupCustomHTTP::~TupCustomHTTP() { stopEvents(); }

void TupCustomHTTP::stopEvents()
{
    m_thread.setOwnerDestroying();
    if (m_thread.IsExecuting())
        m_thread.Stop(true);
}

QString TupCustomHTTP::URLHostName() const { return kv::updater::URLHostName(URL); }

QString TupCustomHTTP::URLFileName() const { return kv::updater::URLFileName(URL); }

// For `Basic realm="files"` the text after `="` is `files"`, and dropping the last character gives
// `files`; a value without `="` is returned whole.
QString TupCustomHTTP::realmOf(const QString& value)
{
    const int pair = value.indexOf(QLatin1String("=\""));
    if (pair < 0)
        return value;
    const QString rest = value.mid(pair + 2);
    return rest.left(rest.size() - 1);
}

// Returns false while a transfer is running. The settings are copied, so changing properties later
// does not affect this transfer. A buffer size under 255 becomes 255, and libcurl then gets it
// clamped to the 1024 to 524288 range.
bool TupCustomHTTP::StartGet()
{
    if (m_busy)
        return false;
    m_busy = true;
    auto t = std::make_shared<Transfer>();
    t->url = WithScheme(URL);
    t->outputFileName = OutputFileName;
    t->user = HTTPUsername;
    t->password = HTTPPassword;
    t->accept = AcceptTypes;
    t->agent = UserAgent;
    t->caFile = CAFile;
    t->internetOptions = InternetOptions;
    t->cacheOptions = TransferCacheOptions;
    t->bufferSize = std::max(TransferBufferSize, 255);
    t->proxy = Proxy;
    t->attributes = OutputFileAttributes;
    t->timeouts = Timeouts;
    t->wantsHeaders = bool(OnHeaderInfo);
    t->wantsProgress = bool(OnTransferProgress);
    t->wantsAuth = bool(OnAuthorizationRequest);
    t->wantsProxyAuth = bool(OnProxyAuthenticationRequest);
    t->thread = &m_thread;
    t->owner = this;
    // Both callbacks hold the shared Transfer, which keeps it alive until complete has run on the
    // main thread.
    m_thread.SetOnExecute([this, t](TupCustomThread&) { work(t); });
    m_thread.SetOnTerminate([this, t](TupCustomThread&) { complete(t); });
    return m_thread.Start();
}

void TupCustomHTTP::AbortTransfer()
{
    if (m_thread.IsExecuting())
        m_thread.Stop(false);
}

// Steps run in this order: load libcurl, parse the URL, either copy a file URL or set up libcurl,
// run the request loop with credential retries, and judge the result. An early return before any
// response leaves status at -1, which becomes the no-response event; failure text is set only when
// libcurl cannot be loaded.
void TupCustomHTTP::work(const std::shared_ptr<Transfer>& shared)
{
    Transfer& t = *shared;
    t.status = -1;
    t.keepGoing = true;
    t.clock.start();
    // complete returns at once for an aborted transfer, so m_busy must be cleared here.
    auto abort = [&] {
        // Handles closed, the file left as it is; no completion step.
        t.aborted = true;
        if (t.file)
            t.file->close();
        m_busy = false;
        if (TupEventThread* worker = TupCustomThread::currentWorker())
            worker->Kill();
    };

    // A "file" URL too is parsed by libcurl.
    t.api = CurlApi::get();
    if (!t.api) {
        t.failure = CurlApi::loadError();
        return;
    }
    const CurlApi& api = *t.api;
    auto cracked = CrackURL(t.url);
    if (!cracked)
        return; // no response from a URL that names nothing
    if (t.stopRequested())
        return abort();

    // A missing or unreadable local file is reported as status 404. When a known length makes
    // openOutput fail, status stays 200 with outputFailed set, so complete raises OnOutputFailed.
    if (cracked->scheme.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
        QFile source(cracked->path);
        if (!source.open(QIODevice::ReadOnly)) {
            t.status = 404;
            return;
        }
        t.status = 200;
        t.contentLength = source.size();
        t.lengthKnown = true;
        if (t.stopRequested())
            return abort();
        if (!t.openOutput())
            return;
        QByteArray block(t.bufferSize, Qt::Uninitialized);
        for (;;) {
            if (t.stopRequested())
                return abort();
            const qint64 got = source.read(block.data(), block.size());
            // The copy ends at end of file (0), a read error (-1) or a failed write; the length
            // comparison then decides success.
            if (got <= 0 || !t.write(block.constData(), got))
                break;
        }
        t.success = t.bytesRead == t.contentLength;
        return;
    }

    CURL* curl = api.curl_easy_init();
    if (!curl)
        return;
    t.curl = curl;
    const QByteArray url = requestURL(t.url);
    api.curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    // Stops libcurl from using signals for its timeouts, which matters because it runs on a worker
    // thread.
    api.curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const QByteArray agent = t.agent.toUtf8();
    api.curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
    api.curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, long(std::clamp(t.bufferSize, 1024, 512 * 1024)));
    api.curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
    api.curl_easy_setopt(curl, CURLOPT_HEADERDATA, &t);
    api.curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onWrite);
    api.curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    api.curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onXfer);
    api.curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    // Without this, libcurl never calls onXfer, and a stop request would be noticed only when data
    // arrives.
    api.curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    api.curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, t.timeouts.connectSeconds);
    api.curl_easy_setopt(curl, CURLOPT_TIMEOUT, t.timeouts.totalSeconds);
    api.curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, t.timeouts.lowSpeedBytesPerSecond);
    api.curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, t.timeouts.lowSpeedSeconds);
    // Only http and https are allowed, including on redirects; file URLs were handled above.
    api.curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    api.curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, (t.internetOptions & ioNoAutoRedirect) ? 0L : 1L);
    api.curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, (t.internetOptions & ioKeepConnection) ? 0L : 1L);
    if (!(t.internetOptions & ioNoCookies))
        api.curl_easy_setopt(curl, CURLOPT_COOKIEFILE, "");
    if (t.internetOptions & ioIgnoreCertificateInvalid)
        api.curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    if (t.internetOptions & ioIgnoreUnknownCertificateAuthority)
        api.curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
    const QByteArray caFile = t.caFile.toUtf8();
    if (!caFile.isEmpty())
        api.curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.constData());

    curl_slist* headers = nullptr;
    const QByteArray accept = "Accept: " + t.accept.toUtf8();
    headers = api.curl_slist_append(headers, accept.constData());
    // Only these two cache flags have any effect on the request.
    if (t.cacheOptions & (coAlwaysReload | coPragmaNoCache)) {
        headers = api.curl_slist_append(headers, "Cache-Control: no-cache");
        headers = api.curl_slist_append(headers, "Pragma: no-cache");
    }
    api.curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

    // The proxy is passed as "host:port", and the bypass list's semicolons become the commas that
    // CURLOPT_NOPROXY expects. An empty CURLOPT_PROXY turns proxies off, including any taken from
    // the environment; other access types keep libcurl's default.
    const QByteArray proxy = t.proxy.ProxyServer.toUtf8() + ':' + QByteArray::number(t.proxy.ProxyPort);
    QByteArray bypass = t.proxy.ProxyBypass.toUtf8();
    bypass.replace(';', ',');
    if (t.proxy.accessType == TupHTTPProxy::atDirect) {
        api.curl_easy_setopt(curl, CURLOPT_PROXY, "");
    } else if (t.proxy.accessType == TupHTTPProxy::atUseProxy) {
        api.curl_easy_setopt(curl, CURLOPT_PROXY, proxy.constData());
        if (!bypass.isEmpty())
            api.curl_easy_setopt(curl, CURLOPT_NOPROXY, bypass.constData());
    }
    QByteArray proxyUser, proxyPassword;
    auto setProxyCredentials = [&] {
        proxyUser = t.proxy.ProxyUsername.toUtf8();
        proxyPassword = t.proxy.ProxyPassword.toUtf8();
        // Proxy credentials are set only when both the name and the password are non-empty.
        if (t.proxy.accessType != TupHTTPProxy::atDirect && !proxyUser.isEmpty() && !proxyPassword.isEmpty()) {
            api.curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxyUser.constData());
            api.curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxyPassword.constData());
        }
    };
    setProxyCredentials();

    QByteArray user, password;
    auto setCredentials = [&] {
        if (t.internetOptions & ioNoAuthentication)
            return;
        // A user name in the URL wins over HTTPUsername, and then the URL's password is used too,
        // even if it is empty. Only Basic authentication is offered.
        user = (cracked->user.isEmpty() ? t.user : cracked->user).toUtf8();
        password = (cracked->user.isEmpty() ? t.password : cracked->password).toUtf8();
        if (!user.isEmpty()) {
            api.curl_easy_setopt(curl, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC));
            api.curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
            api.curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        }
    };
    setCredentials();

    CURLcode result = CURLE_OK;
    // Each pass runs one request; another pass follows only when a challenge handler sets
    // tryAgain.
    for (;;) {
        if (t.stopRequested())
            break;
        t.headersDone = t.authPending = false;
        t.rawHeaders.clear();
        t.headers.clear();
        result = api.curl_easy_perform(curl);
        // A response with no body never reaches onWrite, so its headers are processed here. A code
        // of 0 means there was no response at all.
        if (!t.headersDone && !t.stopRequested() && t.keepGoing) {
            long code = 0;
            api.curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &code);
            if (code > 0 && !t.headersArrived())
                break;
        }
        if (!t.authPending)
            break;
        bool tryAgain = false;
        TupCustomHTTP* component = this;
        // The handler may change HTTPUsername and HTTPPassword, which are copied back into t while
        // still on the main thread. Clearing cracked->user lets these new names win over any in
        // the URL.
        if (t.status == 401) {
            const QString realm =
                t.headers.contains("www-authenticate") ? realmOf(t.header("www-authenticate")) : QString();
            t.thread->Synchronize([component, &realm, &tryAgain, &t] {
                if (component->OnAuthorizationRequest)
                    component->OnAuthorizationRequest(realm, tryAgain);
                t.user = component->HTTPUsername;
                t.password = component->HTTPPassword;
            });
            cracked->user.clear();
            setCredentials();
        } else {
            // This handler edits t.proxy's user name and password directly through references.
            t.thread->Synchronize([component, &tryAgain, &t] {
                if (component->OnProxyAuthenticationRequest)
                    component->OnProxyAuthenticationRequest(t.proxy.ProxyUsername, t.proxy.ProxyPassword, tryAgain);
            });
            setProxyCredentials();
        }
        if (!tryAgain) {
            // The challenge stands as the answer.
            t.authPending = false;
            // This raises the header event and opens memory output for the challenge response,
            // whose body was already swallowed; complete then reports the 401 or 407 as an HTTP
            // error.
            t.headerStep();
            break;
        }
    }
    api.curl_slist_free_all(headers);
    api.curl_easy_cleanup(curl);
    t.curl = nullptr;

    // A stop that came during curl_easy_perform ends the transfer without a completion step.
    if (t.stopRequested())
        return abort();
    // After OnHeaderInfo declines, libcurl's write error is expected, so it counts as a failed
    // read only while keepGoing holds.
    const bool readFailed = result != CURLE_OK && t.keepGoing;
    t.success = (t.status == 200 || t.status == 206) && !readFailed && !t.outputFailed;
    // If 1000 bytes were announced and only 600 arrived, success becomes false, and complete calls
    // OnConnectionLost with 600 and 1000. Without an announced length, any amount counts as
    // complete.
    if (t.success && t.contentLength != 0)
        t.success = t.bytesRead == t.contentLength;
    if (t.outputFailed && t.lengthKnown)
        t.success = true; // nothing written; reported as a failed output, not a lost connection
}

// Runs on the main thread after the worker ends. The branch order matters: an output failure is
// checked before a normal success, a 200 or 206 that did not succeed is a lost connection unless
// the output failed, -1 means no response, and anything else is an HTTP error.
void TupCustomHTTP::complete(const std::shared_ptr<Transfer>& shared)
{
    Transfer& t = *shared;
    if (t.aborted)
        return;
    if (t.file)
        t.file->close();
    m_busy = false;
    bool deleteOutput = false;
    if (t.keepGoing) {
        if (t.success && t.outputFailed) {
            if (OnOutputFailed)
                OnOutputFailed(t.outputFileName);
        } else if (t.success) {
            // After a complete download with completeReadOnly set, every write permission bit is
            // cleared from the file.
            if (t.file && t.attributes.completeReadOnly)
                t.file->setPermissions(t.file->permissions() & ~QFileDevice::WriteOwner & ~QFileDevice::WriteUser
                                       & ~QFileDevice::WriteGroup & ~QFileDevice::WriteOther);
            if (OnDone)
                OnDone(t.contentType, t.memory, t.bytesRead);
        } else if (t.status == 200 || t.status == 206) {
            if (t.outputFailed && OnOutputFailed)
                OnOutputFailed(t.outputFileName);
            else if (OnConnectionLost)
                OnConnectionLost(t.contentType, t.bytesRead, t.contentLength);
        } else if (t.status == -1) {
            m_noResponseReason = t.failure;
            if (OnNoResponse)
                OnNoResponse();
        } else {
            deleteOutput = t.outputFileOpen;
            if (OnHTTPError)
                OnHTTPError(t.status);
        }
    }
    // The memory buffer is emptied once OnDone has returned, so the handler must take what it
    // needs during the call.
    t.memory.clear();
    if (deleteOutput && t.file)
        t.file->remove();
    t.file.reset();
    // This is the only event raised when a header handler stopped the transfer.
    if (!t.keepGoing && OnStopped)
        OnStopped();
}

} // namespace kv::updater
