// Device-link speed against the simulated processor, run by hand:
//   bench_link [idle-seconds]   (default 60)
// Prints one line per figure; ratios are elapsed time over the floor: frames x
// 5 ms, plus the 10 ms the link waits after each all-zero report it reads (the
// processor's pacing, as for a stored block that holds 64 zero bytes).

#include "BufDataProce.h"
#include "DataCommunication.h"
#include "FrameFields.h"
#include "Model.h"
#include "SendQueue.h"
#include "SimulatedProcessor.h"
#include "Timing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <vector>

namespace {

QElapsedTimer g_clock;

double nowMs()
{
    return g_clock.nsecsElapsed() / 1e6;
}

// Runs the event loop (the GUI thread's part: building frames) until pred holds.
bool waitFor(const std::function<bool()> &pred, int timeoutMs = 60000)
{
    const double end = nowMs() + timeoutMs;
    while (!pred()) {
        if (nowMs() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        QThread::usleep(50);
    }
    return true;
}

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_utime.tv_usec / 1e6 + u.ru_stime.tv_sec + u.ru_stime.tv_usec / 1e6;
}

// All-zero reports in the processor's replies so far, cut as it cuts them:
// 64 frame bytes a report, the last one zero-filled.
std::atomic<int> g_zeroReports{0};

void countZeroReports(bool reply, const QByteArray &frame)
{
    if (!reply)
        return;
    for (int at = 0; at < frame.size(); at += kReportDataSize) {
        const QByteArray part = frame.mid(at, kReportDataSize);
        if (part.count('\0') == part.size())
            ++g_zeroReports;
    }
}

void printRatio(const char *name, int frames, double ms, int zeroReports)
{
    const double floor = frames * double(Timing::kPassSleepMs) + zeroReports * double(Timing::kZeroReportWaitMs);
    std::printf("%-24s %4d frames %9.1f ms   floor %7.1f ms (%3d zero reports)   ratio %.2f   (goal <= 1.20)\n", name,
                frames, ms, floor, zeroReports, ms / floor);
}

// Stored presets as a processor in use holds them: no 64-byte run of zeros,
// which the link would wait 10 ms for as an empty report.
SceneBlock storedPreset(int seed)
{
    SceneBlock s = g_currentScene;
    auto *b = reinterpret_cast<uint8_t *>(&s);
    for (size_t i = 0; i < sizeof s; i += 16)
        b[i] |= uint8_t(1 + (seed + i) % 7);
    return s;
}

bool isStatus(const SimulatedProcessor::Frame &f)
{
    return f.operation == 0xA2 && f.type == 9 && f.channel == 3;
}

int statusReadsIn(const QVector<SimulatedProcessor::Frame> &log, int from)
{
    int n = 0;
    for (int i = from; i < log.size(); ++i)
        n += isStatus(log[i]) ? 1 : 0;
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    initDeviceData();
    QCoreApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
    g_clock.start();

    SimulatedProcessor sim;
    sim.setWireTap(countZeroReports);
    setHidAccess(&sim);
    for (int n = 1; n <= kPresetCount; ++n) {
        sim.setSlot(n, storedPreset(n));
        g_presetScenes[n - 1] = storedPreset(n); // sending everything writes them back
    }
    std::shared_ptr<HidDevice> device(sim.open(sim.path()));
    if (!device) {
        std::fprintf(stderr, "no simulated device\n");
        return 1;
    }
    g_deviceOpen = 1;
    g_connected = 1;
    auto *dc = new DataCommunication;
    dc->setDevice(device);

    // Moments seen in the transfer thread, as they happen.
    std::atomic<double> readBackAt{0}, allPresetsAt{0}, progressAt{0};
    std::atomic<int> lastProgress{0};
    QObject::connect(dc, &DataCommunication::reDataOver, dc, [&] { readBackAt = nowMs(); }, Qt::DirectConnection);
    QObject::connect(dc, &DataCommunication::readOutAllData, dc, [&] { allPresetsAt = nowMs(); }, Qt::DirectConnection);
    QObject::connect(
        dc, &DataCommunication::submitPersent, dc,
        [&](int p) {
            lastProgress = p;
            progressAt = nowMs();
        },
        Qt::DirectConnection);

    // Idle: the queue ran dry and the processor took only status reads since.
    const auto waitIdle = [&] {
        waitFor([&] {
            const QVector<SimulatedProcessor::Frame> log = sim.log();
            return SendQueue::size() <= 1 && log.size() >= 2 && isStatus(log.last()) && isStatus(log[log.size() - 2]);
        });
    };

    std::printf("bench_link: device link against the simulated processor (step sleep %d ms)\n", Timing::kPassSleepMs);

    // Read-back after a link: identification and 26 reads.
    const double t0 = nowMs();
    int zeroAt = g_zeroReports;
    dc->start();
    dc->startLink();
    if (!waitFor([&] { return readBackAt > 0; }))
        return 2;
    printRatio("read-back after a link", 27, readBackAt - t0, g_zeroReports - zeroAt);
    waitIdle();

    // Send everything: 111 frames.
    lastProgress = 0;
    const double t1 = nowMs();
    zeroAt = g_zeroReports;
    g_sendAllRequest = 1;
    g_bulkRequest = 1;
    if (!waitFor([&] { return lastProgress == 111; }))
        return 3;
    printRatio("send everything", 111, progressAt - t1, g_zeroReports - zeroAt);
    waitIdle();

    // Read all presets: 84 frames, from stored presets and from empty slots
    // (whose all-zero reports each cost the 10 ms wait).
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1)
            for (int n = 1; n <= kPresetCount; ++n)
                sim.setSlot(n, SceneBlock{});
        allPresetsAt = 0;
        const double t2 = nowMs();
        zeroAt = g_zeroReports;
        g_readAllPresetsRequest = 1;
        if (!waitFor([&] { return allPresetsAt > 0; }))
            return 4;
        printRatio(pass == 0 ? "read all presets" : "read all, empty slots", 84, allPresetsAt - t2,
                   g_zeroReports - zeroAt);
        waitIdle();
    }

    // Edit to frame written, at random moments of the idle cycle.
    std::mt19937 rng(7);
    std::vector<double> steps;
    for (int i = 0; i < 60; ++i) {
        const double pause = std::uniform_real_distribution<double>(0, 12)(rng);
        const double until = nowMs() + pause;
        waitFor([&] { return nowMs() >= until; });
        const int mark = sim.frameCount();
        const uint16_t gain = uint16_t(500 + i);
        const double te = nowMs();
        g_currentScene.outputs[i % 8].eq[i % 31].gain = gain;
        waitFor([&] {
            const QVector<SimulatedProcessor::Frame> log = sim.log();
            for (int k = mark; k < log.size(); ++k)
                if (log[k].operation == 0xA1 && log[k].type == 4)
                    return true;
            return false;
        });
        steps.push_back((nowMs() - te) / Timing::kPassSleepMs);
        waitIdle(); // the rename to "Custom" goes out too
    }
    std::sort(steps.begin(), steps.end());
    std::printf("%-24s n=%zu  median %.2f  p90 %.2f  max %.2f steps of %d ms   (goal <= 2 steps)\n",
                "edit to frame written", steps.size(), steps[steps.size() / 2], steps[steps.size() * 9 / 10],
                steps.back(), Timing::kPassSleepMs);

    // One idle scanner pass: a linear compare.
    {
        BufDataProce scanner;
        g_sentScene = g_currentScene;
        std::memcpy(g_sentSystemItems, g_systemItems, sizeof g_sentSystemItems);
        const int passes = 200000;
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < passes; ++i)
            scanner.scanChanges(false);
        const double nsPass = double(t.nsecsElapsed()) / passes;
        const double compared = sizeof(SceneBlock) + kSystemItemCount * kSystemItemSize;
        std::printf("%-24s %.1f ns per pass   %.2f ns per 100 bytes (%d bytes)   (goal well under 1000 ns per 100 bytes)\n",
                    "idle scanner pass", nsPass, nsPass * 100 / compared, int(compared));
    }
    waitIdle();

    // CPU of the whole process over an idle link (the simulator included).
    {
        const int mark = sim.frameCount();
        const double c0 = cpuSeconds();
        const double w0 = nowMs();
        QTimer::singleShot(idleSeconds * 1000, &app, &QCoreApplication::quit);
        app.exec();
        const double wall = (nowMs() - w0) / 1000;
        const double cpu = cpuSeconds() - c0;
        const QVector<SimulatedProcessor::Frame> log = sim.log();
        std::printf("%-24s %.0f s   %.2f %% of one core   %.0f status reads/s, others %d   (goal < 2 %%)\n",
                    "idle link CPU", wall, 100 * cpu / wall, statusReadsIn(log, mark) / wall,
                    int(log.size() - mark) - statusReadsIn(log, mark));
    }

    dc->stopAndWait();
    delete dc;
    device->close();
    setHidAccess(nullptr);
    return 0;
}
