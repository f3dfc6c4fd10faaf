// 50 MB from a local HTTP server into a file: through the updater's transfer
// component (worker thread, a progress event on the main thread per block)
// against a bare libcurl transfer of the same URL in the same run.

#include "support/ShortPass.h"
#include "updater/core/TupCustomHTTP.h"
#include "updater/LocalHttpServer.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>

namespace {

// Byte count served to both sides and expected back from each; kv::bench::size chooses between 50
// MiB and 256 KiB, and both benchmarks compare their transfer against it and report iterations ×
// Size as bytes processed.
const int Size = kv::bench::size(50 * 1024 * 1024, 256 * 1024);

// One server serving Size bytes of 'x' at /big.bin, plus a temporary folder that holds both sides'
// output files, so both benchmarks fetch the same body from the same URL.
struct Fixture {
    kv::test::LocalHttpServer server;
    QTemporaryDir dir;
    QString url;
    Fixture()
    {
        server.serve(QStringLiteral("/big.bin"), kv::test::LocalHttpServer::Response(200, QByteArray(Size, 'x')));
        url = server.url(QStringLiteral("/big.bin"));
    }
};

Fixture& fixture()
{
    // Built on first call and shared by both benchmarks, so the server starts once per program
    // run.
    static Fixture f;
    return f;
}

// The size and SHA-1 of the file a side wrote.
QString fileDigest(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a fixed text instead of a digest, so the comparison still
    // gets a value.
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("sem ficheiro");
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    // Gives "size hex", e.g. "262144 " followed by 40 hex digits for a 256 KiB file; both sides
    // report under the same key "file".
    return QString::number(file.size()) + QLatin1Char(' ') + QString::fromLatin1(hash.result().toHex());
}

void BM_UpdaterDownload(benchmark::State& state)
{
    Fixture& f = fixture();
    const QString output = f.dir.filePath(QStringLiteral("component.uTMP"));
    for (auto _ : state) {
        // A fresh transfer object and event loop each iteration, so no state carries over between
        // runs.
        kv::updater::TupCustomHTTP http;
        // Waits as the updater does, in an event loop the end of the transfer quits.
        QEventLoop loop;
        // Stays 0 unless OnDone fires; every failure callback only quits the loop, and a StartGet
        // that returns false skips the loop, so any failure reaches the size check.
        qint64 size = 0;
        int blocks = 0;
        http.URL = f.url;
        http.OutputFileName = output;
        http.OnTransferProgress = [&](const kv::updater::TupProgress&) { ++blocks; };
        http.OnDone = [&](const QString&, const QByteArray&, qint64 s) {
            size = s;
            loop.quit();
        };
        http.OnConnectionLost = [&](const QString&, qint64, qint64) { loop.quit(); };
        http.OnNoResponse = [&] { loop.quit(); };
        http.OnHTTPError = [&](int) { loop.quit(); };
        if (http.StartGet())
            loop.exec();
        if (size != Size)
            state.SkipWithError("short transfer");
        // Overwritten each iteration, so the counter shows the progress events of the last
        // transfer.
        state.counters["blocks"] = blocks;
    }
    kv::bench::sameResult(state, QStringLiteral("file"), fileDigest(output));
    state.SetBytesProcessed(state.iterations() * Size);
}

size_t toFile(char* data, size_t size, size_t count, void* file)
{
    // libcurl treats a return different from size × count as a write error, so a short fwrite ends
    // the transfer with a failure.
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

void BM_BareCurl(benchmark::State& state)
{
    Fixture& f = fixture();
    const QByteArray output = QFile::encodeName(f.dir.filePath(QStringLiteral("bare.bin")));
    const QByteArray url = f.url.toUtf8();
    for (auto _ : state) {
        std::FILE* file = std::fopen(output.constData(), "wb");
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.constData());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, toFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 4096L);
        // On failure the handle and file are still released below before the next iteration.
        if (curl_easy_perform(curl) != CURLE_OK)
            state.SkipWithError("transfer failed");
        curl_easy_cleanup(curl);
        std::fclose(file);
    }
    kv::bench::sameResult(state, QStringLiteral("file"), fileDigest(QFile::decodeName(output)));
    state.SetBytesProcessed(state.iterations() * Size);
}

} // namespace

// Real time, because the updater's transfer runs on a worker thread that CPU time of the main
// thread would not count.
BENCHMARK(BM_UpdaterDownload)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kv::bench::iterations(5));
BENCHMARK(BM_BareCurl)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kv::bench::iterations(5));

int main(int argc, char** argv)
{
    // Created before any benchmark runs: the updater side waits in a QEventLoop on the main
    // thread.
    QCoreApplication app(argc, argv);
    if (!kv::bench::initialize(argc, argv))
        return 1;
    kv::bench::run();
    benchmark::Shutdown();
    return kv::bench::finish();
}
