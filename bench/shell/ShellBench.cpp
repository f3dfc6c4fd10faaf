// The main program's start, from a new process to its main window logged in
// to the demo company (SQLite), against the same start with the same main
// window (menus, toolbar pages, calendar) that never activates, so that no
// database opens and nobody logs in: the difference is the workstation files,
// the four databases' opening, the version check and the login. Beside it,
// two starts of a bare Qt main window: a program that links Qt Widgets alone,
// and this program in a child mode, which loads every library the main
// program loads. All offscreen, each in a process of its own, in the same run.
// The demo installation is made once and brought to the program's version by
// a first start that is not timed. Ends with the ratios, the CPU time of one
// start and the time of the activation that logs in.
#include "shell/BareWindow.h"
#include "support/NoDialogs.h"
#include "support/ShortPass.h"

#include "platform/db/HeapPolicy.h"
#include "platform/install/Installation.h"
#include "platform/text/QtTranslations.h"
#include "platform/ui/ModalActivation.h"
#include "platform/ui/ProgramStyle.h"
#include "program/MainProgram.h"
#include "program/ProgramUnits.h"
#include "schema/InstallationBuilder.h"
#include "shell/CredentialsLibrary.h"
#include "shell/forms/MainWindow.h"
#include "shell/forms/SplashWindow.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QScreen>
#include <QWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr const char* ChildOption = "--kv-child=";
constexpr int ChildTimeoutMs = 30000;

std::string g_self;
std::map<std::string, double> g_seconds;
// CPU seconds of each timed child process, by benchmark and by run of it
// (a repetition, or one of the runs that size it).
std::map<std::string, std::vector<std::vector<double>>> g_cpu;
// The activation that logs in, timed inside each child: the child appends its
// milliseconds to the file named here.
constexpr const char* ActivationFileVariable = "KV_SHELL_BENCH_ACTIVATION_FILE";

// Sees the main window's first activation before the window does: `swallow`
// keeps it from the window (no workstation files, no database, no login) and
// only places the window as its activation would; otherwise it times the
// activation the window goes through.
class ActivationWatch : public QObject {
public:
    ActivationWatch(QMainWindow& window, bool swallow) : m_window(window), m_swallow(swallow)
    {
        window.installEventFilter(this);
        m_clock.start();
    }
    bool activated() const { return m_activated; }
    double msSinceActivation() const { return (m_clock.nsecsElapsed() - m_started) / 1e6; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != &m_window || event->type() != QEvent::WindowActivate || m_activated)
            return false;
        m_activated = true;
        m_started = m_clock.nsecsElapsed();
        if (!m_swallow)
            return false;
        if (const QScreen* s = m_window.screen()) {
            const QMargins frame = m_window.windowHandle() ? m_window.windowHandle()->frameMargins() : QMargins();
            m_window.setGeometry(s->geometry().x() + frame.left(), s->geometry().y() + frame.top(),
                                 s->geometry().width() - frame.left() - frame.right(),
                                 s->geometry().height() - 30 - frame.top() - frame.bottom());
        }
        return true;
    }

private:
    QElapsedTimer m_clock;
    QMainWindow& m_window;
    bool m_swallow;
    bool m_activated = false;
    qint64 m_started = 0;
};

// Child: the main program's start as `kavorimetas` makes it (the same steps,
// the program's own composition) until its first activation has logged in.
// A message box asked for ends it at once with its text: nobody is there to
// answer, and a start past one would be no start.
class PrintingSink : public kv::notify::MessageSink {
public:
    void beep() override {}
    void error(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void information(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
};

int startProgram(int argc, char** argv, bool login)
{
    // The allocator policy `kavorimetas` starts with, before anything allocates.
    kv::db::keepFreedHeap();
    QApplication application(argc, argv);
    kv::text::QtTranslations::install();
    kv::ui::ModalActivation::install();
    kv::ui::ProgramStyle::install();
    kv::program::assembleUnits();
    kv::bench::NoDialogs::install();
    auto splash = std::make_unique<kv::shell::SplashWindow>();
    splash->show();
    splash->repaint();
    QApplication::processEvents();
    QApplication::setApplicationDisplayName(QStringLiteral("Kavorimetas"));
    const kv::shell::GeneralCredentials credentials =
        kv::shell::CredentialsLibrary::load({QStringLiteral(KV_PALVEXWORKS_LIBRARY)});
    if (!credentials.ok()) {
        std::fprintf(stderr, "%s\n", qPrintable(credentials.error));
        return 1;
    }
    const kv::install::Installation installation;
    PrintingSink messages;
    kv::program::MainProgram program(installation, messages, credentials);
    kv::shell::MainWindow& FACFMENU = program.mainWindow();
    splash.reset();
    bool ended = false;
    QObject::connect(&FACFMENU, &kv::shell::MainWindow::programEnded, [&ended] { ended = true; });
    ActivationWatch watch(FACFMENU, !login);
    FACFMENU.show();
    FACFMENU.activateWindow();
    QElapsedTimer timer;
    timer.start();
    const auto reached = [&] { return login ? FACFMENU.loggedIn() : watch.activated(); };
    while (!reached() && !ended && timer.elapsed() < ChildTimeoutMs)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (login && reached()) {
        const QByteArray file = qgetenv(ActivationFileVariable);
        if (!file.isEmpty()) {
            if (FILE* out = std::fopen(file.constData(), "a")) {
                std::fprintf(out, "%.3f\n", watch.msSinceActivation());
                std::fclose(out);
            }
        }
    }
    // Leaving at once: the time to tear the windows down is not the start's.
    std::fflush(nullptr);
    std::_Exit(reached() ? 0 : 1);
}

// Runs a program to its end; false when it failed. The timed runs keep
// quiet; a failing first start says why.
bool run(const std::string& program, const char* mode, bool quiet = true, double* cpuSeconds = nullptr)
{
    const std::string option = mode ? std::string(ChildOption) + mode : std::string();
    std::string path = program;
    char* argv[] = {path.data(), mode ? const_cast<char*>(option.c_str()) : nullptr, nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid)
        return false;
    if (cpuSeconds)
        *cpuSeconds =
            usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void timeStart(benchmark::State& state, const char* name, const std::string& program, const char* mode)
{
    double cpu = 0;
    std::vector<double>& starts = g_cpu[name].emplace_back();
    for (auto _ : state) {
        double one = 0;
        if (!run(program, mode, true, &one)) {
            state.SkipWithError("o processo não chegou à janela");
            return;
        }
        cpu += one;
        starts.push_back(one);
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}

void BM_MainProgramStart(benchmark::State& state) { timeStart(state, "BM_MainProgramStart", g_self, "program"); }

void BM_BareMainWindowStart(benchmark::State& state) { timeStart(state, "BM_BareMainWindowStart", g_self, "window"); }

void BM_BareQtWindowStart(benchmark::State& state)
{
    timeStart(state, "BM_BareQtWindowStart", KV_BARE_WINDOW_PROGRAM, nullptr);
}

void BM_BareQtWindowWithProgramLibraries(benchmark::State& state)
{
    timeStart(state, "BM_BareQtWindowWithProgramLibraries", g_self, "bare");
}

// Each repetition long enough for about seven starts, however many
// repetitions there are: the start's CPU is the median of a repetition.
const double StartsTime = kv::bench::repetitionMinTime(0.6);

BENCHMARK(BM_BareQtWindowStart)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(StartsTime);
BENCHMARK(BM_BareQtWindowWithProgramLibraries)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(StartsTime);
BENCHMARK(BM_BareMainWindowStart)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(StartsTime);
BENCHMARK(BM_MainProgramStart)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(StartsTime);

// Keeps the wall time of each benchmark for the closing ratios.
class RatioReporter : public kv::bench::CheckingReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With repetitions, the fastest, as scripts/bench sums them up.
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const auto [it, added] = g_seconds.emplace(run.run_name.function_name, run.GetAdjustedRealTime());
            if (!added)
                it->second = std::min(it->second, run.GetAdjustedRealTime());
        }
        CheckingReporter::ReportRuns(runs);
    }
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

// The median CPU seconds of each run of a benchmark long enough to be a
// repetition: runs of a few starts only size the others.
std::vector<double> repetitionMedians(const char* name)
{
    constexpr std::size_t FewStarts = 5;
    std::vector<double> medians;
    for (const std::vector<double>& run : g_cpu[name])
        if (run.size() >= FewStarts)
            medians.push_back(median(run));
    return medians;
}

} // namespace

int main(int argc, char** argv)
{
    g_self = argv[0];
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], ChildOption, std::strlen(ChildOption)) != 0)
            continue;
        const char* mode = argv[i] + std::strlen(ChildOption);
        if (std::strcmp(mode, "program") == 0 || std::strcmp(mode, "window") == 0)
            return startProgram(1, argv, std::strcmp(mode, "program") == 0);
        return showBareWindow(1, argv);
    }

    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir folder;
    const QString root = folder.filePath(QStringLiteral("demo"));
    {
        int qtArgc = 1;
        QCoreApplication core(qtArgc, argv);
        kv::schema::InstallationOptions options;
        options.workstation = QStringLiteral("DEMO");
        options.demo = true;
        kv::schema::InstallationBuilder(options).create(root);
    }
    setenv("PALVEXWORKS_ROOT", root.toLocal8Bit().constData(), 1);
    // The first start brings the new database to the program's version.
    if (!run(g_self, "program", false)) {
        std::fprintf(stderr, "O programa não entrou na instalação de demonstração.\n");
        return 1;
    }

    const QString activationFile = folder.filePath(QStringLiteral("activation.txt"));
    setenv(ActivationFileVariable, activationFile.toLocal8Bit().constData(), 1);

    if (!kv::bench::initialize(argc, argv))
        return 1;
    RatioReporter reporter;
    kv::bench::run(reporter);
    benchmark::Shutdown();
    const double program = g_seconds["BM_MainProgramStart"];
    for (const char* baseline :
         {"BM_BareMainWindowStart", "BM_BareQtWindowStart", "BM_BareQtWindowWithProgramLibraries"}) {
        if (g_seconds[baseline] > 0 && program > 0)
            std::printf("BM_MainProgramStart / %s: %.2fx%s\n", baseline, program / g_seconds[baseline],
                        std::strcmp(baseline, "BM_BareMainWindowStart") == 0 ? " (objectivo: no máximo 1.5x)" : "");
    }
    // The median start of the run whose median is lowest: a start that fell on
    // a moment the machine was busy elsewhere moves a median no more than a
    // quick one, and a slow spell of the machine (see "State of the goals" in
    // docs/PERFORMANCE.md) only ever raises a whole run's, as for the ratios.
    const auto cpuMs = [](const char* name) {
        const std::vector<double> medians = repetitionMedians(name);
        if (!medians.empty())
            return *std::min_element(medians.begin(), medians.end()) * 1000;
        std::vector<double> all;
        for (const std::vector<double>& run : g_cpu[name])
            all.insert(all.end(), run.begin(), run.end());
        return all.empty() ? 0.0 : median(all) * 1000;
    };
    if (cpuMs("BM_MainProgramStart") > 0) {
        std::printf("CPU de um arranque: programa %.1f ms, mesma janela sem base de dados %.1f ms (objectivo: no "
                    "máximo 100 ms)\n",
                    cpuMs("BM_MainProgramStart"), cpuMs("BM_BareMainWindowStart"));
        std::printf("CPU de um arranque do programa, mediana de cada repetição (ms):");
        for (const double ms : repetitionMedians("BM_MainProgramStart"))
            std::printf(" %.1f", ms * 1000);
        std::printf("\n");
        std::printf("KV_GOAL|start CPU of one process, ms (limit 100 ms)|%.1f|100|ms|1\n",
                    cpuMs("BM_MainProgramStart"));
    }
    // The activation that logs in (workstation files, the four databases
    // opened, the version check, rights and login row), timed in each child.
    double sum = 0;
    int count = 0;
    if (FILE* in = std::fopen(activationFile.toLocal8Bit().constData(), "r")) {
        double ms = 0;
        while (std::fscanf(in, "%lf", &ms) == 1) {
            sum += ms;
            ++count;
        }
        std::fclose(in);
    }
    if (count > 0 && program > 0 && g_seconds["BM_BareMainWindowStart"] > 0)
        std::printf("activação com o login (ficheiros do posto, as quatro bases de dados, a verificação da versão): "
                    "%.1f ms em média; diferença entre os arranques %.1f ms\n",
                    sum / count, program - g_seconds["BM_BareMainWindowStart"]);
    return kv::bench::finish();
}
